// The three binary floating-point formats of the value store, described by
// their parameters so that one rounding and one digit generator serve all
// three, and the exact value that each bit pattern denotes.
#pragma once

#include <cstdint>

#include "value_store.h"

namespace quorvex {

struct BinaryFormat {
  int precision;              // significand bits, the integer bit included
  int min_exponent;           // the smallest normal value is 2^min_exponent
  int max_exponent;           // the largest finite value is below 2^(max_exponent + 1)
  bool explicit_integer_bit;  // the integer bit is stored, not implied
  // For the parser, which flushes subnormal results: a decimal number in
  // [10^(M-1), 10^M) certainly overflows from M = overflow_magnitude on and
  // certainly flushes to zero up to M = underflow_magnitude.
  int overflow_magnitude;
  int underflow_magnitude;
  // The exponent bias equals max_exponent, and the quantum of the
  // subnormals (the value of the last significand bit at the bottom of the
  // range) is 2^(min_exponent - precision + 1).
  constexpr int bias() const { return max_exponent; }
  constexpr int subnormal_quantum() const { return min_exponent - precision + 1; }
};

// IEEE 754 single: 23 stored fraction bits plus the implied one; exponent
// field of 8 bits, bias 127, so normal exponents run -126 to 127.  The
// largest value is 3.4e38 (10^39 overflows), the smallest normal 1.2e-38
// (everything below 10^-38 is subnormal).
inline constexpr BinaryFormat kFloatFormat{24, -126, 127, false, 40, -38};
// IEEE 754 double: 52 + 1 bits; 11-bit exponent, bias 1023: -1022 to 1023.
// Largest 1.8e308 (10^309 overflows), smallest normal 2.2e-308.
inline constexpr BinaryFormat kDoubleFormat{53, -1022, 1023, false, 310, -308};
// x87 extended: 64 bits with the integer bit stored; 15-bit exponent, bias
// 16383: -16382 to 16383.  A zero exponent field reads as 2^-16382 with the
// integer bit (so denormals and pseudo-denormals both are m x 2^-16445).
// Largest 1.19e4932 (10^4933 overflows), smallest normal 3.36e-4932.
inline constexpr BinaryFormat kExtendedFormat{64, -16382, 16383, true, 4934, -4932};

enum class ValueClass { Zero, Finite, Infinity, NaN };

// A value as sign and class; a Finite one is significand x 2^exponent
// exactly, with significand != 0.
struct BinaryValue {
  bool negative = false;
  ValueClass kind = ValueClass::Zero;
  std::uint64_t significand = 0;
  int exponent = 0;
};

BinaryValue decode_float(std::uint32_t bits);
BinaryValue decode_double(std::uint64_t bits);
// Unnormals (a nonzero exponent field with the integer bit clear) denote
// m x 2^(e - 16446) like normals; a pseudo-zero is a zero.
BinaryValue decode_extended(const Extended& value);

// Encodings of a value rounded to the format (see round_to_format): a
// Finite significand below 2^(precision - 1) is a subnormal whose exponent
// is the subnormal quantum.  A NaN encodes as the quiet NaN with an empty
// payload.
std::uint32_t encode_float(const BinaryValue& value);
std::uint64_t encode_double(const BinaryValue& value);
Extended encode_extended(const BinaryValue& value);

// The exact widenings of a Float to a Double and of a Double to the 80-bit
// format.  Subnormals become normal values; a NaN keeps its sign, its
// payload moves up under the top fraction bit, and the quiet bit is set:
//   widen_double(0x7ff0000000000001) == {false, 0x7fff, 0xc000000000000800}
std::uint64_t widen_float(std::uint32_t bits);
Extended widen_double(std::uint64_t bits);

}  // namespace quorvex
