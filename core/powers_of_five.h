// The powers that scale decimal and binary exponents into each other: an
// exact estimate of log10(2^e), and 128-bit approximations of 5^q for the
// conversions' fast steps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "big_int.h"

namespace quorvex {

// floor(e x log10(2)) = floor(log10(2^e)), exactly, for |e| <= 16500 (the
// 80-bit range and its subnormals reach 2^-16445 and 2^16384):
//   floor_log10_pow2(10) == 3,  floor_log10_pow2(-1) == -1,
//   floor_log10_pow2(16383) == 4931
// 1292913986 is floor(log10(2) x 2^32); the range is checked against 30
// digits of log10(2) in powers_of_five.cpp.
inline constexpr int kMaxLog10Pow2Argument = 16500;
constexpr int floor_log10_pow2(int e) {
  return static_cast<int>((static_cast<std::int64_t>(e) * 1292913986) >> 32);
}

// floor(log10(3 x 2^e)) and floor(log10(17 x 2^e)) for the same e, the
// widths of a rounding interval at the bottom of a binade (3 quarters of
// the gap above) and of an IBM hex binade (17 thirty-seconds): the
// constants are floor(log10(n) x 2^32), and powers_of_five.cpp checks
// every e against 30 digits.
//   floor_log10_three_pow2(-2) == -1 (0.75),  floor_log10_seventeen_pow2(-5) == -1 (0.53125)
constexpr int floor_log10_three_pow2(int e) {
  return static_cast<int>((static_cast<std::int64_t>(e) * 1292913986 + 2049220185) >> 32);
}
constexpr int floor_log10_seventeen_pow2(int e) {
  return static_cast<int>((static_cast<std::int64_t>(e) * 1292913986 + 5284737876) >> 32);
}

// The exact powers that fit a 128-bit word: 10^0 to 10^38 and 5^0 to 5^55.
template <std::size_t N>
constexpr std::array<uint128, N> exact_powers(unsigned base) {
  std::array<uint128, N> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < N; ++i) p[i] = p[i - 1] * base;
  return p;
}
inline constexpr std::array<uint128, 39> kExactPowersOfTen = exact_powers<39>(10);
inline constexpr std::array<uint128, 56> kExactPowersOfFive = exact_powers<56>(5);

// 5^q for kMinPow5 <= q <= kMaxPow5 as significand x 2^exponent with a
// significand in [2^127, 2^128), rounded down by less than 3 units of its
// last place, or exact:
//   5^q in [significand, significand + 3) x 2^exponent, and
//   exact == (5^q == significand x 2^exponent)
//   approximate_pow5(1) == {5 x 2^125, -125, exact}
// The range covers the parsers' exponents (down to 10^-4952 for a 21-digit
// number near the smallest 80-bit value, 10^-5004 for 38 digits of one
// near binary128's smallest subnormal) and the digit generator's scales
// (up to 10^4980 for 30 digits of the smallest 80-bit denormal).
inline constexpr int kMinPow5 = -5004;
inline constexpr int kMaxPow5 = 4980;

struct Pow5Approximation {
  uint128 significand;
  int exponent;
  bool exact;
};

// 5^-360 to 5^360 come straight from a table (the Double and Float
// conversions and ordinary 80-bit values need no others), the rest from a
// smaller table and one more multiplication.  (Hidden: the table is in
// the same module as its readers, which then address it directly.)
inline constexpr int kNearPow5 = 360;
[[gnu::visibility("hidden")]] extern const std::array<Pow5Approximation, 2 * kNearPow5 + 1> kNearPowersOfFive;
Pow5Approximation approximate_far_pow5(int q);

inline Pow5Approximation approximate_pow5(int q) {
  if (q >= -kNearPow5 && q <= kNearPow5) return kNearPowersOfFive[static_cast<std::size_t>(q + kNearPow5)];
  return approximate_far_pow5(q);
}

// The same, read where it lies: the near table's entry itself, or `far`
// filled in.  (The hot paths read the entry's fields straight from the
// table rather than from a copy.)
inline const Pow5Approximation& approximate_pow5(int q, Pow5Approximation& far) {
  if (q >= -kNearPow5 && q <= kNearPow5) return kNearPowersOfFive[static_cast<std::size_t>(q + kNearPow5)];
  far = approximate_far_pow5(q);
  return far;
}

}  // namespace quorvex
