// The decimal parser: the Value field's text to the value a commit stores.
//
// None of these can fail: every text that passes the pre-check yields a
// value, however malformed.  Each conversion reads from the first character
// as far as it recognises a number and ignores the rest; character classes
// and the decimal point "." are fixed, whatever the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "binary_formats.h"  // Extended, and float_narrowing beside the widenings

namespace quorvex {

// Accepts a text with at most one exponent mark ("e" or "E"), at most two
// signs ("+" or "-") and at most one "." anywhere in it; nothing else is
// looked at:  "", "abc", "-1.5e-3" pass;  "1e5e", "1.2.3", "+1-2+3" fail.
bool pre_check(std::string_view text);

// White space, one optional sign, then decimal digits accumulated modulo
// 2^32; the two's-complement result.  No digit gives 0; nothing saturates:
//   "4294967297" -> 1,  "-2147483649" -> 2147483647,  "1e5" -> 1,  "+-5" -> 0
std::int32_t integer_conversion(std::string_view text);

// strtod-style reading without locale or hexadecimal forms, keeping only the
// first 20 significant digits (21 for the extended conversion; later digits
// are ignored, not rounded, though those before the point still scale the
// value), rounded to nearest, ties to even.  A result below the smallest
// normal value becomes a zero of the number's sign; beyond the largest
// finite value, an infinity.  NAN, INF and INFINITY in any case give the
// quiet NaN with an empty payload or an infinity.  No number gives +0.
//   "0.1" -> 0x3fb999999999999a          "9007199254740993.00001" -> 2^53
//   "1e-400" -> +0,  "-1e-400" -> -0      "1e+-5" -> 1 (the "e" is not read)
std::uint64_t double_conversion(std::string_view text);
Extended extended_conversion(std::string_view text);

// How many characters of `text` a conversion reads: the white space, the
// sign and the number or word it recognises; 0 when it finds none (and the
// conversion gives 0).  The rest of the text is what the conversion ignores:
//   integer_number_length(" -12abc") == 4      integer_number_length("+") == 0
//   decimal_number_length("1e+") == 1          decimal_number_length("-infinite") == 4
//   decimal_number_length("2.5e-3x") == 6      decimal_number_length(".") == 0
std::size_t integer_number_length(std::string_view text);
std::size_t decimal_number_length(std::string_view text);

}  // namespace quorvex
