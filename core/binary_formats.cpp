#include "binary_formats.h"

#include <bit>

#include "binary_rounding.h"

namespace quorvex {

BinaryValue decode(const Extended& x, const BinaryFormat& f) {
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

Extended encode(const BinaryValue& v, const BinaryFormat& f) {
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

namespace {

// The fields of an IEEE encoding packed into one word: sign, exponent
// field, stored significand.
Extended unpack(std::uint64_t bits, const BinaryFormat& f) {
  const int stored = f.stored_bits();
  return {(bits >> (stored + f.exponent_bits) & 1) != 0,
          static_cast<std::uint16_t>(bits >> stored & f.max_field()), bits & f.stored_mask()};
}

std::uint64_t pack(const Extended& x, const BinaryFormat& f) {
  const int stored = f.stored_bits();
  return std::uint64_t{x.sign} << (stored + f.exponent_bits) | std::uint64_t{x.exponent} << stored |
         x.significand;
}

// A finite value with its leading bit moved up to bit precision - 1.
BinaryValue normalized(BinaryValue v, int precision) {
  if (v.kind != ValueClass::Finite) return v;
  const int shift = std::countl_zero(v.significand) - (64 - precision);
  v.significand <<= shift;
  v.exponent -= shift;
  return v;
}

// The exact widening from a narrower format: every value is kept; a NaN
// keeps its sign and its fraction bits (moved up) and becomes quiet.
Extended widen(const Extended& x, const BinaryFormat& from, const BinaryFormat& to) {
  const BinaryValue v = decode(x, from);
  if (v.kind != ValueClass::NaN) return encode(normalized(v, to.precision), to);
  const std::uint64_t fraction = x.significand & (from.integer_bit() - 1);
  return {x.sign, static_cast<std::uint16_t>(to.max_field()),
          to.infinity_significand() | to.quiet_bit() | fraction << (to.precision - from.precision)};
}

}  // namespace

BinaryValue decode_float(std::uint32_t bits) { return decode(unpack(bits, kFloatFormat), kFloatFormat); }
BinaryValue decode_double(std::uint64_t bits) { return decode(unpack(bits, kDoubleFormat), kDoubleFormat); }
BinaryValue decode_extended(const Extended& x) { return decode(x, kExtendedFormat); }

std::uint32_t encode_float(const BinaryValue& v) {
  return static_cast<std::uint32_t>(pack(encode(v, kFloatFormat), kFloatFormat));
}
std::uint64_t encode_double(const BinaryValue& v) { return pack(encode(v, kDoubleFormat), kDoubleFormat); }
Extended encode_extended(const BinaryValue& v) { return encode(v, kExtendedFormat); }

std::uint64_t widen_float(std::uint32_t bits) {
  return pack(widen(unpack(bits, kFloatFormat), kFloatFormat, kDoubleFormat), kDoubleFormat);
}
Extended widen_double(std::uint64_t bits) {
  return widen(unpack(bits, kDoubleFormat), kDoubleFormat, kExtendedFormat);
}

std::uint32_t float_narrowing(std::uint64_t double_bits) {
  BinaryValue v = decode_double(double_bits);
  if (v.kind == ValueClass::Finite) v = round_bits(v.negative, v.significand, v.exponent, false, kFloatFormat);
  return encode_float(v);
}

}  // namespace quorvex
