// The three binary floating-point formats of the value store, each named by
// one descriptor from which every codec derives its masks, and the exact
// value that each bit pattern denotes.
#pragma once

#include <cstdint>

#include "byte_order.h"

namespace quorvex {

// The 80-bit x87 value of bytes 0 to 9 of the store.
struct Extended {
  bool sign;
  std::uint16_t exponent;     // 15-bit biased exponent field
  std::uint64_t significand;  // 64 bits, the top one the explicit integer bit
};

// Which encodings are not finite numbers, and which are missing.
enum class Specials {
  Ieee,     // infinities (fraction 0) and NaNs (fraction nonzero) under the
            // all-ones exponent field
  NanOnly,  // no infinities; only the all-ones fraction under the all-ones
            // exponent field is a NaN, the rest of that binade holds finite
            // values (OCP FP8 E4M3FN; E8M0, whose only such encoding is 0xff)
  Fnuz,     // no infinities, no -0: the encoding with the sign bit alone set
            // (0x80) is the one NaN, every other one is finite (the FNUZ FP8)
  Finite,   // every encoding finite (OCP FP6 and FP4, IBM)
  Vax,      // no infinities or NaNs; exponent field 0 is zero with sign 0,
            // whatever the fraction, and a reserved operand with sign 1
};

// A format as its defining numbers; everything else follows:
//   kDoubleFormat: precision 53, exponent field 11 bits, integer bit implied
//   -> bias and max_exponent 1023, min_exponent -1022, 52 stored
//      significand bits, quiet bit 2^51, subnormal quantum 2^-1074.
//   kFloat8E4M3FnFormat: precision 4, exponent field 4 bits, NanOnly
//   -> bias 7, max_exponent 8 (the all-ones binade is finite), largest
//      finite 1.110b x 2^8 = 448.
// Exponents are powers of two throughout: the radix-16 IBM formats keep
// their 24 or 56 fraction bits as a binary significand whose leading one
// moves within its leading hex digit, and their exponents as multiples of
// four (see ibm_format below).
// The uint64_t masks below hold for formats of at most 64 stored
// significand bits; binary128's (112) are in wide_value.h.
struct BinaryFormat {
  int precision;              // significand bits, the integer bit included (IBM: the fraction's 24 or 56)
  int exponent_bits;          // width of the biased exponent field
  bool explicit_integer_bit;  // the leading significand bit is stored, not implied (x87, IBM)
  Specials specials = Specials::Ieee;

  // value = 1.f x 2^(field - bias) for a normal encoding (IBM: the leading
  // hex digit before the point, d.ddddd x 16^(field - bias)).
  int exponent_bias = (1 << (exponent_bits - 1)) - 1;
  // The largest finite value is below 2^(max_exponent + 1); for IEEE
  // formats it equals the bias.  The smallest normal value is 2^min_exponent.
  int max_exponent = exponent_bias + (specials == Specials::Ieee ? 0 : 1);
  int min_exponent = 1 - exponent_bias;

  int radix_bits = 1;        // log2 of the radix: 1, or 4 for IBM's 16
  bool sign_bit = true;      // E8M0 has none
  bool subnormals = true;    // exponent field 0 holds subnormals; else it is a normal
                             // exponent (E8M0, IBM) or zero (VAX)
  // The format's own definition reads the significand as a fraction below
  // 1 (IBM 0.F x 16^(E - 64), VAX 0.1F x 2^(E - 128)): its stated excess is
  // one less than the bias above.
  bool fraction_significand = false;
  ByteOrder byte_order = ByteOrder::LittleEndian;  // of the memory image
  // A text beyond the largest finite value is refused (IBM, VAX), where the
  // other formats without infinities give their NaN or saturate.
  bool refuses_overflow = false;

  constexpr int bias() const { return exponent_bias; }
  // The bias as the format's definition states it: IEEE's, IBM's 64, VAX's 128 and 1024.
  constexpr int stated_bias() const { return exponent_bias - (fraction_significand ? 1 : 0); }
  // The value of the last significand bit at the bottom of the range.
  constexpr int subnormal_quantum() const { return min_exponent - precision + radix_bits; }
  // The exponent of the least positive value: the subnormal quantum, or
  // the smallest normal value where there are no subnormals.
  constexpr int least_exponent() const { return subnormals ? subnormal_quantum() : min_exponent; }
  // Significand bits in the encoding: 23, 52 and 64.
  constexpr int stored_bits() const { return explicit_integer_bit ? precision : precision - 1; }
  // Bits of the whole encoding: 8, 16, 32, 64, 80, 128; 6 and 4 for FP6 and FP4.
  constexpr int value_bits() const { return (sign_bit ? 1 : 0) + exponent_bits + stored_bits(); }
  // Bytes of its memory image: the fewest that hold it, the value in the low bits.
  constexpr int bytes() const { return (value_bits() + 7) / 8; }
  constexpr std::uint64_t stored_mask() const {
    return stored_bits() == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << stored_bits()) - 1;
  }
  constexpr unsigned max_field() const { return (1u << exponent_bits) - 1; }
  constexpr std::uint64_t integer_bit() const { return std::uint64_t{1} << (precision - 1); }
  // The stored significand of an infinity (the integer bit, where it is
  // stored), and the bit that makes a NaN quiet.
  constexpr std::uint64_t infinity_significand() const { return explicit_integer_bit ? integer_bit() : 0; }
  constexpr std::uint64_t quiet_bit() const { return std::uint64_t{1} << (precision - 2); }
  // What the format has.  IEEE formats without a fraction bit (eXm0) have
  // infinities but no NaN encoding.
  constexpr bool has_infinities() const { return specials == Specials::Ieee; }
  constexpr bool has_nans() const {
    return specials == Specials::NanOnly || specials == Specials::Fnuz ||
           (specials == Specials::Ieee && stored_bits() > 0);
  }
  constexpr bool has_zero() const { return subnormals || specials == Specials::Vax || radix_bits != 1; }
  constexpr bool has_negative_zero() const {
    return sign_bit && has_zero() && specials != Specials::Fnuz && specials != Specials::Vax;
  }

  // The exponent of the last significand bit of a value whose leading bit
  // is 2^leading (within the format's range): the leading bit less
  // precision - 1, but not below the subnormal quantum; IBM's quantum moves
  // in steps of four binades, with the leading hex digit.
  constexpr int quantum_at(int leading) const {
    const int digit = radix_bits == 1 ? leading : leading - ((leading % radix_bits) + radix_bits) % radix_bits;
    const int quantum = digit + radix_bits - precision;
    return quantum > subnormal_quantum() ? quantum : subnormal_quantum();
  }

  friend constexpr bool operator==(const BinaryFormat&, const BinaryFormat&) = default;
};

// An IEEE-like binary format by its widths, with the implied integer bit:
// X exponent bits, Y fraction bits, its specials and bias (IEEE's
// 2^(X - 1) - 1 unless given).  ieee_like_format(5, 10) is binary16.
constexpr BinaryFormat ieee_like_format(int exponent_bits, int fraction_bits, Specials specials = Specials::Ieee,
                                        int bias = -1) {
  BinaryFormat f{fraction_bits + 1, exponent_bits, false, specials};
  if (bias >= 0) f.exponent_bias = bias;
  f.max_exponent = static_cast<int>(f.max_field()) - f.exponent_bias - (specials == Specials::Ieee ? 1 : 0);
  f.min_exponent = 1 - f.exponent_bias;
  return f;
}

// IBM System/360 hexadecimal floating point: sign, 7-bit exponent excess
// 64, a fraction of fraction_bits (24 or 56) with no hidden digit; value
// 0.F x 16^(E - 64).  The least normalized value is 16^-65 = 2^-260, the
// largest below 16^63 = 2^252.
constexpr BinaryFormat ibm_format(int fraction_bits) {
  BinaryFormat f{fraction_bits, 7, true, Specials::Finite, 65, 4 * (127 - 65) + 3, 4 * -65};
  f.radix_bits = 4;
  f.subnormals = false;
  f.fraction_significand = true;
  f.refuses_overflow = true;
  return f;
}

// VAX F, D and G: sign, exponent excess 2^(X - 1), fraction bits with the
// leading 1 hidden; value 0.1F x 2^(E - excess); no subnormals, exponent
// field 0 is zero or a reserved operand; memory in 16-bit little-endian
// words, the word with the sign first.
constexpr BinaryFormat vax_format(int exponent_bits, int fraction_bits) {
  const int bias = (1 << (exponent_bits - 1)) + 1;
  BinaryFormat f{fraction_bits + 1, exponent_bits, false, Specials::Vax, bias,
                 (1 << exponent_bits) - 1 - bias, 1 - bias};
  f.subnormals = false;
  f.fraction_significand = true;
  f.byte_order = ByteOrder::VaxWords;
  f.refuses_overflow = true;
  return f;
}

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
              kFloat8E4M3FnFormat.min_exponent == -6 && !kFloat8E4M3FnFormat.has_infinities());
static_assert(kBinary16Format.subnormal_quantum() == -24 && kBinary128Format.subnormal_quantum() == -16494);

// The FP8 variants beside the OCP pair: IEEE-like E4M3 (bias 7, largest
// 240) and E3M4 (bias 3, largest 15.5); the FNUZ ones, whose 0x80 is the
// one NaN: E4M3 bias 8 (largest 240), E5M2 bias 16 (57344), E4M3 bias 11
// (30); and the OCP MX scale E8M0: no sign, 2^(e - 127) for e = 0 to 254,
// 0xff its NaN.
inline constexpr BinaryFormat kFloat8E4M3Format = ieee_like_format(4, 3);
inline constexpr BinaryFormat kFloat8E3M4Format = ieee_like_format(3, 4);
inline constexpr BinaryFormat kFloat8E4M3FnuzFormat = ieee_like_format(4, 3, Specials::Fnuz, 8);
inline constexpr BinaryFormat kFloat8E5M2FnuzFormat = ieee_like_format(5, 2, Specials::Fnuz, 16);
inline constexpr BinaryFormat kFloat8E4M3B11FnuzFormat = ieee_like_format(4, 3, Specials::Fnuz, 11);
inline constexpr BinaryFormat kFloat8E8M0FnuFormat = [] {
  BinaryFormat f = ieee_like_format(8, 0, Specials::NanOnly, 127);
  f.sign_bit = false;
  f.subnormals = false;
  f.min_exponent = -127;  // exponent field 0 is 2^-127
  return f;
}();
// The OCP MX FP6 and FP4 element formats, every encoding finite: E2M3
// (bias 1, largest 7.5), E3M2 (bias 3, 28), E2M1 (bias 1, 6).
inline constexpr BinaryFormat kFloat6E2M3FnFormat = ieee_like_format(2, 3, Specials::Finite);
inline constexpr BinaryFormat kFloat6E3M2FnFormat = ieee_like_format(3, 2, Specials::Finite);
inline constexpr BinaryFormat kFloat4E2M1FnFormat = ieee_like_format(2, 1, Specials::Finite);
inline constexpr BinaryFormat kIbm32Format = ibm_format(24);
inline constexpr BinaryFormat kIbm64Format = ibm_format(56);
inline constexpr BinaryFormat kVaxFFormat = vax_format(8, 23);
inline constexpr BinaryFormat kVaxDFormat = vax_format(8, 55);
inline constexpr BinaryFormat kVaxGFormat = vax_format(11, 52);

static_assert(ieee_like_format(5, 10) == kBinary16Format && ieee_like_format(4, 3, Specials::NanOnly) == kFloat8E4M3FnFormat);
static_assert(kFloat8E4M3FnuzFormat.max_exponent == 7 && kFloat8E4M3FnuzFormat.subnormal_quantum() == -10);
static_assert(kFloat6E2M3FnFormat.value_bits() == 6 && kFloat4E2M1FnFormat.bytes() == 1 && kFloat8E8M0FnuFormat.value_bits() == 8);
static_assert(kIbm32Format.quantum_at(0) == -20 && kIbm32Format.quantum_at(3) == -20 && kIbm32Format.quantum_at(4) == -16 &&
              kIbm32Format.quantum_at(-1) == -24 && kIbm32Format.subnormal_quantum() == -280);
static_assert(kVaxFFormat.min_exponent == -128 && kVaxFFormat.max_exponent == 126 && kVaxFFormat.stated_bias() == 128 &&
              kVaxGFormat.min_exponent == -1024 && kIbm32Format.stated_bias() == 64);

// Reserved: a VAX reserved operand, which denotes no value.
enum class ValueClass { Zero, Finite, Infinity, NaN, Reserved };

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
    case ValueClass::NaN:
    case ValueClass::Reserved:  // (only VAX has them)
      return {v.negative, max_field, f.infinity_significand() | f.quiet_bit()};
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
