// The lossless texts of a floating-point value: the shortest decimal in the
// layout of Python's repr, and the hexadecimal float as glibc's printf and
// libquadmath write it.  Both read back to the same bits.
//
//   append_repr(out, false, shortest_digits of the Double 0.1)  -> "0.1"
//   binary16 65504 -> "65500.0",  2^-24 -> "6e-08",  Double 1e16 -> "1e+16"
//   append_hex_float of the Double e       -> "0x1.5bf0a8b145769p+1"
//   the 80-bit e (0x4000 adf85458a2bb4a9b) -> "0xa.df85458a2bb4a9bp-2"
//   binary128 1                            -> "0x1p+0"
#pragma once

#include "field_text.h"
#include "shortest_digits.h"
#include "wide_value.h"

namespace quorvex {

// Appends `d` with a leading "-" when negative.  Positional when the
// decimal exponent x of the first digit (x = d.point - 1) is -4 <= x < 16,
// with at least one digit either side of the point ("0.1", "65500.0",
// "0.0001", "1234.5"); otherwise the first digit, the point and the rest
// only when there is a rest, then "e+" or "e-" and at least two exponent
// digits ("1e-05", "6.104e-05", "1e+16", "1.18973e+4932").
void append_repr(FieldText& out, bool negative, const DecimalDigits& d);

// The same from the digits as one word, in place of out's text (the
// faster: no digit string between).
void assign_repr(FieldText& out, bool negative, const ShortestDecimal& d);

// "0.0" or "-0.0".
void append_zero_repr(FieldText& out, bool negative);

// Appends the hexadecimal float of a Zero or Finite value of format f
// (other kinds append nothing), with "-" for a negative one:
//  - every format whose values are all Doubles (Float, Double, binary16,
//    bfloat16, FP8, FP6, FP4, IBM32, VAX F) as glibc's printf("%a") of the
//    value widened to a Double: "0x1.<up to 13 hex digits, trailing zeros dropped>p<exp>",
//    no point when the fraction is zero ("0x1p+0"), a Double subnormal as
//    "0x0.<digits>p-1022" ("0x0.0000000000001p-1022"), zero "0x0p+0";
//  - kExtendedFormat as glibc's printf("%La") of a long double: the first
//    hex digit is the top four bits of the 64-bit significand, then the
//    other 60 bits as 15 hex digits with trailing zeros dropped, the
//    exponent that of the first digit's last bit ("0x8p-3" for 1,
//    "0xa.df85458a2bb4a9bp-2" for e); a denormal the same way at the
//    exponent -16385 ("0x0.000000000000001p-16385", "0x7.fffffffffffffffp-16385",
//    "0x0.8p-16385"), zero "0x0p+0";
//  - kBinary128Format, and every other format (IBM64, VAX D and G), as
//    libquadmath's quadmath_snprintf("%Qa") of the value widened to a
//    binary128: "0x1.<up to 28 hex digits>p<exp>", a subnormal
//    "0x0.<digits>p-16382".
// The exponent is always signed and in decimal.
void append_hex_float(FieldText& out, const WideValue& v, const BinaryFormat& f);

}  // namespace quorvex
