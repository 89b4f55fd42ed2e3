#include "value_store.h"

#include <bit>

namespace quorvex {

ValueStore initial_store() {
  ValueStore store;
  // exp(1.0) rounded to a Double: 2.718281828459045090795598...
  write_le(store, 8, 0x4005bf0a8b145769);
  return store;
}

std::uint64_t read_le(const ValueStore& store, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | store.bytes[i];
  return value;
}

void write_le(ValueStore& store, int count, std::uint64_t value) {
  for (int i = 0; i < count; ++i) store.bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Extended read_extended(const ValueStore& store) {
  const std::uint16_t top = static_cast<std::uint16_t>(store.bytes[8] | store.bytes[9] << 8);
  return {(top & 0x8000) != 0, static_cast<std::uint16_t>(top & 0x7fff), read_le(store, 8)};
}

void write_extended(ValueStore& store, const Extended& value) {
  write_le(store, 8, value.significand);
  const unsigned top = (value.sign ? 0x8000u : 0u) | (value.exponent & 0x7fffu);
  store.bytes[8] = static_cast<std::uint8_t>(top);
  store.bytes[9] = static_cast<std::uint8_t>(top >> 8);
}

Extended widen_double(std::uint64_t bits) {
  constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
  constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
  const bool sign = (bits >> 63) != 0;
  const int exponent = static_cast<int>(bits >> 52 & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);

  if (exponent == 0x7ff) {
    if (fraction == 0) return {sign, 0x7fff, kIntegerBit};
    return {sign, 0x7fff, kIntegerBit | kQuietBit | fraction << 11};
  }
  if (exponent == 0) {
    if (fraction == 0) return {sign, 0, 0};
    // fraction x 2^-1074: shift the leading one up to bit 63.  A value
    // m x 2^(E - 16446) with bit 63 of m set has m = fraction << s and
    // E - 16446 = -1074 - s.
    const int shift = std::countl_zero(fraction);
    return {sign, static_cast<std::uint16_t>(16446 - 1074 - shift), fraction << shift};
  }
  // The biases are 1023 and 16383.
  return {sign, static_cast<std::uint16_t>(exponent - 1023 + 16383), kIntegerBit | fraction << 11};
}

void widen_store_to_long_double(ValueStore& store) {
  write_extended(store, widen_double(read_le(store, 8)));
}

}  // namespace quorvex
