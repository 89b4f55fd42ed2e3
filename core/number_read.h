// parse_number's common case in one pass: a decimal text whose digits are
// gathered into one or two 64-bit words as they are read, and its value
// rounded from one product with a 128-bit power of five (the method of
// Eisel and Lemire), for the IEEE formats up to binary128.  Everything
// else (hexadecimal, inf and nan, no digits, more digits than the words
// keep where they leave the value undecided, a value within the
// products' error of a rounding boundary) is left to parse_number's
// general steps, which agree with these wherever these decide.
//
//   parse_number_as<kDoubleFormat>(" 0.1"): 0x1999999999999a x 2^-56, length 4
//   parse_number_as<kBinary16Format>("1.5e3x"): 1500 exactly, length 5
//   parse_number_as<kDoubleFormat>("0x1p3"): 8, through parse_number_general (hexadecimal)
#pragma once

#include <string_view>

#include "binary_formats.h"
#include "number_parse.h"

namespace quorvex {

// parse_number(text, F) for the six formats read here (binary16,
// bfloat16, Float, Double, the 80-bit format, binary128): this path where
// it decides, parse_number_general where it does not.
template <const BinaryFormat& F>
NumberParse parse_number_as(std::string_view text);

}  // namespace quorvex
