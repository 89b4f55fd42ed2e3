// Every binary format's encodings in 128-bit words, binary128's 112-bit
// fraction included: the fields of an encoding, the exact value it
// denotes, and the store's leading bytes as one little-endian word.
//
// The five dialog types keep their 64-bit codecs (binary_formats.h); these
// are the same rules for any BinaryFormat:
//   unpack_wide(0x3c00, kBinary16Format) == {false, 0x0f, 0}
//   decode_wide({false, 0x0f, 0}, kBinary16Format) == 1 (0x400 x 2^-10)
//   E4M3FN 0x7e: {false, 0xf, 0x6} is finite, 1.110b x 2^8 = 448;
//         0x7f: {false, 0xf, 0x7} is its NaN
#pragma once

#include <cstdint>

#include "big_int.h"  // uint128
#include "binary_formats.h"
#include "value_store.h"

namespace quorvex {

// A value as sign and class; a Finite one is significand x 2^exponent
// exactly, with significand != 0.
struct WideValue {
  bool negative = false;
  ValueClass kind = ValueClass::Zero;
  uint128 significand = 0;
  int exponent = 0;
  friend bool operator==(const WideValue&, const WideValue&) = default;
};

// An encoding's three fields as stored.
struct WideFields {
  bool sign = false;
  std::uint32_t exponent = 0;  // the biased exponent field
  uint128 significand = 0;     // the stored significand field (with the integer bit where it is stored)
  friend bool operator==(const WideFields&, const WideFields&) = default;
};

constexpr uint128 wide_stored_mask(const BinaryFormat& f) {
  return f.stored_bits() == 128 ? ~uint128{0} : (uint128{1} << f.stored_bits()) - 1;
}
constexpr uint128 wide_integer_bit(const BinaryFormat& f) { return uint128{1} << (f.precision - 1); }
constexpr uint128 wide_quiet_bit(const BinaryFormat& f) { return uint128{1} << (f.precision - 2); }
// Bits in the whole encoding: 8, 16, 32, 64, 80 or 128.
constexpr int encoding_bits(const BinaryFormat& f) { return 1 + f.exponent_bits + f.stored_bits(); }

constexpr WideFields unpack_wide(uint128 bits, const BinaryFormat& f) {
  const int stored = f.stored_bits();
  return {(bits >> (stored + f.exponent_bits) & 1) != 0,
          static_cast<std::uint32_t>(bits >> stored) & f.max_field(), bits & wide_stored_mask(f)};
}

constexpr uint128 pack_wide(const WideFields& x, const BinaryFormat& f) {
  const int stored = f.stored_bits();
  return uint128{x.sign} << (stored + f.exponent_bits) | uint128{x.exponent} << stored |
         (x.significand & wide_stored_mask(f));
}

// Whether the fields are a NaN (every NaN, whatever its payload) or an
// infinity of the format.
constexpr bool is_nan_fields(const WideFields& x, const BinaryFormat& f) {
  if (x.exponent != f.max_field()) return false;
  const uint128 fraction = x.significand & (wide_integer_bit(f) - 1);
  if (f.specials == Specials::NanOnly) return fraction == wide_integer_bit(f) - 1;
  return x.significand != (f.explicit_integer_bit ? wide_integer_bit(f) : 0);
}
constexpr bool is_infinity_fields(const WideFields& x, const BinaryFormat& f) {
  return f.specials == Specials::Ieee && x.exponent == f.max_field() &&
         x.significand == (f.explicit_integer_bit ? wide_integer_bit(f) : 0);
}

// The value of an encoding, as decode() reads the 64-bit formats: a zero
// exponent field reads as the field 1 without the implied integer bit;
// unnormals denote m x 2^(e - bias - precision + 1); a pseudo-zero is a zero.
constexpr WideValue decode_wide(const WideFields& x, const BinaryFormat& f) {
  WideValue v;
  v.negative = x.sign;
  if (is_nan_fields(x, f)) {
    v.kind = ValueClass::NaN;
    return v;
  }
  if (is_infinity_fields(x, f)) {
    v.kind = ValueClass::Infinity;
    return v;
  }
  if (f.specials == Specials::Ieee && x.exponent == f.max_field()) {  // 80-bit pseudo-NaN, pseudo-infinity
    v.kind = ValueClass::NaN;
    return v;
  }
  const bool implied = !f.explicit_integer_bit && x.exponent != 0;
  const uint128 significand = x.significand | (implied ? wide_integer_bit(f) : 0);
  if (significand == 0) return v;
  const int field = x.exponent == 0 ? 1 : static_cast<int>(x.exponent);
  return {x.sign, ValueClass::Finite, significand, field - f.bias() - (f.precision - 1)};
}

// The encoding of a value already rounded to the format: a Finite
// significand below 2^(precision - 1) is a subnormal at the subnormal
// quantum.  A NaN encodes as the quiet NaN with an empty payload (E4M3FN:
// its one NaN); an Infinity of E4M3FN, which has none, as that NaN too.
constexpr WideFields encode_wide(const WideValue& v, const BinaryFormat& f) {
  const std::uint32_t max_field = f.max_field();
  const uint128 infinity_significand = f.explicit_integer_bit ? wide_integer_bit(f) : 0;
  switch (v.kind) {
    case ValueClass::Zero: return {v.negative, 0, 0};
    case ValueClass::Infinity:
      if (f.specials == Specials::Ieee) return {v.negative, max_field, infinity_significand};
      [[fallthrough]];
    case ValueClass::NaN:
      if (f.specials == Specials::NanOnly) return {v.negative, max_field, wide_integer_bit(f) - 1};
      return {v.negative, max_field, infinity_significand | wide_quiet_bit(f)};
    case ValueClass::Finite: break;
  }
  const bool normal = (v.significand & wide_integer_bit(f)) != 0;
  const int field = normal ? v.exponent + (f.precision - 1) + f.bias() : 0;
  return {v.negative, static_cast<std::uint32_t>(field), v.significand & wide_stored_mask(f)};
}

// The store's leading `count` bytes (count <= 16) as a little-endian word,
// and the write back; later bytes unchanged.
inline uint128 read_wide(const ValueStore& store, int count) {
  uint128 value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | store.bytes[static_cast<std::size_t>(i)];
  return value;
}
inline void write_wide(ValueStore& store, int count, uint128 value) {
  for (int i = 0; i < count; ++i) store.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace quorvex
