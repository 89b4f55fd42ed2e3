// parse_number's common case in one pass: a decimal text whose digits are
// gathered into one or two 64-bit words as they are read, and its value
// rounded from one product with a 128-bit power of five (the method of
// Eisel and Lemire), for the IEEE formats up to binary128.  Everything
// else (hexadecimal, inf and nan, no digits, more digits than the words
// keep where they leave the value undecided, a value within the
// products' error of a rounding boundary) is left to parse_number's
// general steps, which agree with these wherever these decide.
//
//   read_number_fast(" 0.1", kDoubleFormat, r): true, 0x1999999999999a x 2^-56, length 4
//   read_number_fast("1.5e3x", kBinary16Format, r): true, 1500 exactly, length 5
//   read_number_fast("0x1p3", kDoubleFormat, r): false (hexadecimal)
#pragma once

#include <string_view>

#include "binary_formats.h"
#include "number_parse.h"

namespace quorvex {

// Whether the format is one that read_number_fast serves: binary16,
// bfloat16, Float, Double, the 80-bit format and binary128.
bool reads_fast(const BinaryFormat& f);

// parse_number(text, f) into `out` where this path decides it; false,
// `out` unspecified, where it does not.
bool read_number_fast(std::string_view text, const BinaryFormat& f, NumberParse& out);

}  // namespace quorvex
