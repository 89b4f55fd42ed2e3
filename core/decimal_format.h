// The decimal formatter: the Value field's text of the stored value.
//
// Every text uses "." as the decimal point and no grouping, whatever the
// locale, and is computed exactly from the bits, whatever the host's
// floating-point types and environment.
#pragma once

#include <cstdint>

#include "field_text.h"
#include "binary_formats.h"  // Extended

namespace quorvex {

// Decimal integer rule, radix 2 to 36: a "-" only for radix 10, otherwise a
// negative v is written as its unsigned 32-bit pattern; lower-case digits.
//   format_integer(-2147483648, 10) == "-2147483648"
//   format_integer(-1, 16) == "ffffffff"
FieldText format_integer(std::int32_t v, int radix);

// The most significant digits a formatter writes: with a sign, a point and
// the widest exponent ("e-4951") the text still fits a FieldText.  The
// program asks for 6, 9, 16 and 20.
inline constexpr int kMaxFormatDigits = 26;

// Significant-digit rule on a Double's bits, with N significant digits (at
// most kMaxFormatDigits are produced).
// Unlike %g it keeps the point after whole numbers, writes at least two
// exponent digits, switches to the exponent form when the value has N or
// more integer digits or lies below the Double nearest 0.1, and spells the
// specials in capitals:
//   N = 16:  1 -> "1.",  0.05 -> "5.e-02",  1e15 -> "1.e+15",  0 -> "0.",
//            -0 -> "-0.",  infinity -> "INFINITY",  any NaN -> "NAN" / "-NAN"
//   N = 9:   the Float 0.1 widened -> "0.100000001"
FieldText format_significant_digits(std::uint64_t double_bits, int n);

// The %g conversion with precision P (0 counts as 1; at most
// kMaxFormatDigits) of an 80-bit value, as "%Lg" (P = 6) or "%-.20Lg"
// (P = 20; the left-justify flag pads to a width, and with no width given
// it adds nothing), with the specials spelt "infinity" and "nan" and a "-"
// for every value with the sign bit set:
//   e to 64 bits, P = 6 -> "2.71828";   999999.5, P = 6 -> "1e+06"
//   the Double 0.1 widened, P = 20 -> "0.10000000000000000555"
// Unnormals (integer bit clear under a nonzero exponent) show the value
// m x 2^(e - 16446) that their bits denote; a pseudo-zero shows 0.
FieldText format_long_double(const Extended& value, int precision);

}  // namespace quorvex
