#include "binary_formats.h"

#include <bit>

#include "binary_rounding.h"

namespace quorvex {

namespace {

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
