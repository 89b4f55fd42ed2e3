#include "binary_formats.h"

#include <bit>

namespace quorvex {

namespace {

// Decodes an IEEE format with an implied integer bit.
BinaryValue decode_ieee(std::uint64_t bits, const BinaryFormat& f, int exponent_bits) {
  const int fraction_bits = f.precision - 1;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << fraction_bits) - 1);
  const int field = static_cast<int>(bits >> fraction_bits & ((1u << exponent_bits) - 1));
  BinaryValue v;
  v.negative = (bits >> (fraction_bits + exponent_bits)) != 0;
  if (field == (1 << exponent_bits) - 1) {
    v.kind = fraction == 0 ? ValueClass::Infinity : ValueClass::NaN;
  } else if (field == 0) {
    if (fraction != 0) v = {v.negative, ValueClass::Finite, fraction, f.subnormal_quantum()};
  } else {
    v = {v.negative, ValueClass::Finite, fraction | std::uint64_t{1} << fraction_bits,
         field - f.bias() - fraction_bits};
  }
  return v;
}

std::uint64_t encode_ieee(const BinaryValue& v, const BinaryFormat& f, int exponent_bits) {
  const int fraction_bits = f.precision - 1;
  const std::uint64_t max_field = (std::uint64_t{1} << exponent_bits) - 1;
  std::uint64_t field = 0;
  std::uint64_t fraction = 0;
  switch (v.kind) {
    case ValueClass::Zero: break;
    case ValueClass::Infinity: field = max_field; break;
    case ValueClass::NaN:
      field = max_field;
      fraction = std::uint64_t{1} << (fraction_bits - 1);
      break;
    case ValueClass::Finite:
      fraction = v.significand & ((std::uint64_t{1} << fraction_bits) - 1);
      if (v.significand >> fraction_bits != 0)
        field = static_cast<std::uint64_t>(v.exponent + fraction_bits + f.bias());
      break;
  }
  const std::uint64_t sign = v.negative ? std::uint64_t{1} << (fraction_bits + exponent_bits) : 0;
  return sign | field << fraction_bits | fraction;
}

}  // namespace

BinaryValue decode_float(std::uint32_t bits) { return decode_ieee(bits, kFloatFormat, 8); }
BinaryValue decode_double(std::uint64_t bits) { return decode_ieee(bits, kDoubleFormat, 11); }

BinaryValue decode_extended(const Extended& x) {
  BinaryValue v;
  v.negative = x.sign;
  if (x.exponent == 0x7fff) {
    v.kind = x.significand == std::uint64_t{1} << 63 ? ValueClass::Infinity : ValueClass::NaN;
  } else if (x.significand != 0) {
    const int field = x.exponent == 0 ? 1 : x.exponent;
    v = {x.sign, ValueClass::Finite, x.significand, field - kExtendedFormat.bias() - 63};
  }
  return v;
}

std::uint32_t encode_float(const BinaryValue& v) {
  return static_cast<std::uint32_t>(encode_ieee(v, kFloatFormat, 8));
}
std::uint64_t encode_double(const BinaryValue& v) { return encode_ieee(v, kDoubleFormat, 11); }

Extended encode_extended(const BinaryValue& v) {
  switch (v.kind) {
    case ValueClass::Zero: return {v.negative, 0, 0};
    case ValueClass::Infinity: return {v.negative, 0x7fff, std::uint64_t{1} << 63};
    case ValueClass::NaN: return {v.negative, 0x7fff, std::uint64_t{3} << 62};
    case ValueClass::Finite: break;
  }
  const bool normal = (v.significand >> 63) != 0;
  const int field = normal ? v.exponent + 63 + kExtendedFormat.bias() : 0;
  return {v.negative, static_cast<std::uint16_t>(field), v.significand};
}

namespace {

// A finite value with its leading bit moved up to bit precision - 1.
BinaryValue normalized(BinaryValue v, int precision) {
  if (v.kind != ValueClass::Finite) return v;
  const int shift = std::countl_zero(v.significand) - (64 - precision);
  v.significand <<= shift;
  v.exponent -= shift;
  return v;
}

}  // namespace

std::uint64_t widen_float(std::uint32_t bits) {
  const BinaryValue v = decode_float(bits);
  if (v.kind != ValueClass::NaN) return encode_double(normalized(v, kDoubleFormat.precision));
  const std::uint64_t sign = std::uint64_t{bits >> 31} << 63;
  const std::uint64_t payload = std::uint64_t{bits & 0x7fffff} << 29;
  return sign | std::uint64_t{0x7ff} << 52 | std::uint64_t{1} << 51 | payload;
}

Extended widen_double(std::uint64_t bits) {
  const BinaryValue v = decode_double(bits);
  if (v.kind != ValueClass::NaN) return encode_extended(normalized(v, kExtendedFormat.precision));
  const std::uint64_t payload = (bits & ((std::uint64_t{1} << 52) - 1)) << 11;
  return {v.negative, 0x7fff, std::uint64_t{3} << 62 | payload};
}

}  // namespace quorvex
