// The three binary floating-point formats of the value store, each named by
// one descriptor from which every codec derives its masks, and the exact
// value that each bit pattern denotes.
#pragma once

#include <cstdint>

namespace quorvex {

// The 80-bit x87 value of bytes 0 to 9 of the store.
struct Extended {
  bool sign;
  std::uint16_t exponent;     // 15-bit biased exponent field
  std::uint64_t significand;  // 64 bits, the top one the explicit integer bit
};

// Which encodings under the all-ones exponent field are not numbers.
enum class Specials {
  Ieee,     // infinities (fraction 0) and NaNs (fraction nonzero)
  NanOnly,  // no infinities; only the all-ones fraction is a NaN, the rest
            // of that binade holds finite values (OCP FP8 E4M3FN)
};

// A format as its three defining numbers (and, rarely, its specials);
// everything else follows:
//   kDoubleFormat: precision 53, exponent field 11 bits, integer bit implied
//   -> bias and max_exponent 1023, min_exponent -1022, 52 stored
//      significand bits, quiet bit 2^51, subnormal quantum 2^-1074.
//   kFloat8E4M3FnFormat: precision 4, exponent field 4 bits, NanOnly
//   -> bias 7, max_exponent 8 (the all-ones binade is finite), largest
//      finite 1.110b x 2^8 = 448.
// The uint64_t masks below hold for formats of at most 64 stored
// significand bits; binary128's (112) are in wide_value.h.
struct BinaryFormat {
  int precision;              // significand bits, the integer bit included
  int exponent_bits;          // width of the biased exponent field
  bool explicit_integer_bit;  // the integer bit is stored, not implied
  Specials specials = Specials::Ieee;

  int exponent_bias = (1 << (exponent_bits - 1)) - 1;
  // The largest finite value is below 2^(max_exponent + 1); for IEEE
  // formats it equals the bias.  The smallest normal value is 2^min_exponent.
  int max_exponent = exponent_bias + (specials == Specials::NanOnly ? 1 : 0);
  int min_exponent = 1 - exponent_bias;

  constexpr int bias() const { return exponent_bias; }
  // The value of the last significand bit at the bottom of the range.
  constexpr int subnormal_quantum() const { return min_exponent - precision + 1; }
  // Significand bits in the encoding: 23, 52 and 64.
  constexpr int stored_bits() const { return explicit_integer_bit ? precision : precision - 1; }
  constexpr std::uint64_t stored_mask() const {
    return stored_bits() == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << stored_bits()) - 1;
  }
  constexpr unsigned max_field() const { return (1u << exponent_bits) - 1; }
  constexpr std::uint64_t integer_bit() const { return std::uint64_t{1} << (precision - 1); }
  // The stored significand of an infinity (the integer bit, where it is
  // stored), and the bit that makes a NaN quiet.
  constexpr std::uint64_t infinity_significand() const { return explicit_integer_bit ? integer_bit() : 0; }
  constexpr std::uint64_t quiet_bit() const { return std::uint64_t{1} << (precision - 2); }
  // Whether the format holds infinities (E4M3FN holds none).
  constexpr bool has_infinity() const { return specials == Specials::Ieee; }

  friend constexpr bool operator==(const BinaryFormat&, const BinaryFormat&) = default;
};

// IEEE 754 single: 24-bit significand, 8-bit exponent field: 2^-126 to 2^127.
inline constexpr BinaryFormat kFloatFormat{24, 8, false};
// IEEE 754 double: 53-bit significand, 11-bit exponent field: 2^-1022 to 2^1023.
inline constexpr BinaryFormat kDoubleFormat{53, 11, false};
// x87 extended: 64-bit significand with the integer bit stored, 15-bit
// exponent field: 2^-16382 to 2^16383.  A zero exponent field reads as
// 2^-16382 with the integer bit, so denormals and pseudo-denormals both are
// m x 2^-16445.
inline constexpr BinaryFormat kExtendedFormat{64, 15, true};

static_assert(kDoubleFormat.bias() == 1023 && kDoubleFormat.min_exponent == -1022);
static_assert(kFloatFormat.subnormal_quantum() == -149 && kDoubleFormat.quiet_bit() == std::uint64_t{1} << 51);
static_assert(kExtendedFormat.bias() == 16383 && kExtendedFormat.subnormal_quantum() == -16445);

// The formats only quorvex-cli offers (no dialog rules apply to them).
// IEEE 754 binary16: 11-bit significand, 5-bit exponent field: 2^-14 to 2^15.
inline constexpr BinaryFormat kBinary16Format{11, 5, false};
// bfloat16, binary32's top half: 8-bit significand, 8-bit exponent field.
inline constexpr BinaryFormat kBFloat16Format{8, 8, false};
// OCP FP8 E5M2: binary16's top byte, IEEE-like: 2^-14 to 2^15.
inline constexpr BinaryFormat kFloat8E5M2Format{3, 5, false};
// OCP FP8 E4M3FN: 4-bit significand, 4-bit exponent field with bias 7, no
// infinities, NaN only as S.1111.111: 2^-6 to 448.
inline constexpr BinaryFormat kFloat8E4M3FnFormat{4, 4, false, Specials::NanOnly};
// IEEE 754 binary128: 113-bit significand, 15-bit exponent field, the
// range of the 80-bit format: 2^-16382 to 2^16383.
inline constexpr BinaryFormat kBinary128Format{113, 15, false};

static_assert(kFloat8E4M3FnFormat.bias() == 7 && kFloat8E4M3FnFormat.max_exponent == 8 &&
              kFloat8E4M3FnFormat.min_exponent == -6 && !kFloat8E4M3FnFormat.has_infinity());
static_assert(kBinary16Format.subnormal_quantum() == -24 && kBinary128Format.subnormal_quantum() == -16494);

enum class ValueClass { Zero, Finite, Infinity, NaN };

// A value as sign and class; a Finite one is significand x 2^exponent
// exactly, with significand != 0.
struct BinaryValue {
  bool negative = false;
  ValueClass kind = ValueClass::Zero;
  std::uint64_t significand = 0;
  int exponent = 0;
  friend bool operator==(const BinaryValue&, const BinaryValue&) = default;
};

// The value of an encoding given as its three fields, for any format.
// Unnormals (a nonzero exponent field with the integer bit clear) denote
// m x 2^(e - bias - precision + 1) like normals; a pseudo-zero is a zero.
constexpr BinaryValue decode(const Extended& x, const BinaryFormat& f) {
  BinaryValue v;
  v.negative = x.sign;
  if (x.exponent == f.max_field()) {
    v.kind = x.significand == f.infinity_significand() ? ValueClass::Infinity : ValueClass::NaN;
    return v;
  }
  // An implied integer bit is there under every nonzero exponent field; a
  // zero field reads as the field 1 (with the integer bit clear, where it
  // is implied).
  const bool implied = !f.explicit_integer_bit && x.exponent != 0;
  const std::uint64_t significand = x.significand | (implied ? f.integer_bit() : 0);
  if (significand == 0) return v;
  const int field = x.exponent == 0 ? 1 : x.exponent;
  return {x.sign, ValueClass::Finite, significand, field - f.bias() - (f.precision - 1)};
}

// The encoding of a value rounded to the format (see round_to_format): a
// Finite significand below 2^(precision - 1) is a subnormal whose exponent
// is the subnormal quantum.  A NaN encodes as the quiet NaN with an empty
// payload.
constexpr Extended encode(const BinaryValue& v, const BinaryFormat& f) {
  const auto max_field = static_cast<std::uint16_t>(f.max_field());
  switch (v.kind) {
    case ValueClass::Zero: return {v.negative, 0, 0};
    case ValueClass::Infinity: return {v.negative, max_field, f.infinity_significand()};
    case ValueClass::NaN: return {v.negative, max_field, f.infinity_significand() | f.quiet_bit()};
    case ValueClass::Finite: break;
  }
  const bool normal = (v.significand & f.integer_bit()) != 0;
  const int field = normal ? v.exponent + (f.precision - 1) + f.bias() : 0;
  return {v.negative, static_cast<std::uint16_t>(field), v.significand & f.stored_mask()};
}

// The fields of an IEEE encoding packed into one word: sign, exponent
// field, stored significand.
constexpr Extended unpack(std::uint64_t bits, const BinaryFormat& f) {
  const int stored = f.stored_bits();
  return {(bits >> (stored + f.exponent_bits) & 1) != 0,
          static_cast<std::uint16_t>(bits >> stored & f.max_field()), bits & f.stored_mask()};
}

constexpr std::uint64_t pack(const Extended& x, const BinaryFormat& f) {
  const int stored = f.stored_bits();
  return std::uint64_t{x.sign} << (stored + f.exponent_bits) | std::uint64_t{x.exponent} << stored |
         x.significand;
}

inline BinaryValue decode_float(std::uint32_t bits) { return decode(unpack(bits, kFloatFormat), kFloatFormat); }
inline BinaryValue decode_double(std::uint64_t bits) { return decode(unpack(bits, kDoubleFormat), kDoubleFormat); }
inline BinaryValue decode_extended(const Extended& x) { return decode(x, kExtendedFormat); }

inline std::uint32_t encode_float(const BinaryValue& v) {
  return static_cast<std::uint32_t>(pack(encode(v, kFloatFormat), kFloatFormat));
}
inline std::uint64_t encode_double(const BinaryValue& v) { return pack(encode(v, kDoubleFormat), kDoubleFormat); }
inline Extended encode_extended(const BinaryValue& v) { return encode(v, kExtendedFormat); }

// The exact widenings of a Float to a Double and of a Double to the 80-bit
// format.  Subnormals become normal values; a NaN keeps its sign, its
// payload moves up under the top fraction bit, and the quiet bit is set:
//   widen_double(0x7ff0000000000001) == {false, 0x7fff, 0xc000000000000800}
std::uint64_t widen_float(std::uint32_t bits);
Extended widen_double(std::uint64_t bits);

// The narrowing the other way: a Double's bits rounded to a Float's, to
// nearest, ties to even, with gradual underflow; a NaN gives the quiet
// Float NaN of its sign.
//   0x3fb999999999999a (0.1) -> 0x3dcccccd
std::uint32_t float_narrowing(std::uint64_t double_bits);

}  // namespace quorvex
