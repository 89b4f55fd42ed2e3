// Shared helpers for tests that compare with the host's own conversions.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>

#include "value_store.h"

#if defined(__x86_64__) || defined(__i386__)
#define QUORVEX_HOST_X87 1  // the host's long double is the 80-bit format
#endif

namespace quorvex::testing_support {

inline std::uint64_t bits_of(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, 8);
  return b;
}
inline double double_of(std::uint64_t b) {
  double d;
  std::memcpy(&d, &b, 8);
  return d;
}
inline std::uint32_t bits_of(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}
inline float float_of(std::uint32_t b) {
  float f;
  std::memcpy(&f, &b, 4);
  return f;
}

inline Extended make_extended(bool sign, unsigned exponent, std::uint64_t significand) {
  return {sign, static_cast<std::uint16_t>(exponent), significand};
}

#ifdef QUORVEX_HOST_X87
inline long double host_long_double(const Extended& x) {
  ValueStore s;
  write_extended(s, x);
  long double v = 0;
  std::memcpy(&v, s.bytes.data(), 10);
  return v;
}
inline Extended extended_of(long double v) {
  ValueStore s;
  std::memcpy(s.bytes.data(), &v, 10);
  return read_extended(s);
}
#endif

// Random Double bit patterns, spread over the classes: normals of any
// exponent, the ends of the range, subnormals, zeros, infinities, NaNs.
inline std::uint64_t random_double_bits(std::mt19937_64& rng) {
  const std::uint64_t sign = (rng() & 1) << 63;
  const std::uint64_t fraction = rng() & ((std::uint64_t{1} << 52) - 1);
  switch (rng() % 10) {
    case 0: return sign | (fraction >> (rng() % 52));                      // subnormal
    case 1: return sign | std::uint64_t{1 + rng() % 40} << 52 | fraction;   // tiny normal
    case 2: return sign | std::uint64_t{0x7fe - rng() % 40} << 52 | fraction;  // huge
    case 3: return sign | std::uint64_t{0x7ff} << 52 | (rng() % 4 == 0 ? 0 : fraction | 1);
    case 4: return sign | (rng() % 2 == 0 ? 0 : std::uint64_t{1023 + rng() % 60} << 52);  // 0, 2^k
    case 5: return sign | std::uint64_t{1023 - 20 + rng() % 80} << 52 | fraction;  // near 1
    default: return sign | std::uint64_t{1 + rng() % 2046} << 52 | fraction;
  }
}

}  // namespace quorvex::testing_support
