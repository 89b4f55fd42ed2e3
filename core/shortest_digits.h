// The shortest decimal that reads back to the same encoding: for any
// binary format of the value store (precision up to 113 bits), the fewest
// significant digits whose value rounds, to nearest with ties to even, to
// the given value, and among those the one closest to the exact value.
//
// For a Double this is the rule of Python's repr; the same rule serves
// binary16, bfloat16, the FP8 formats, Float, the 80-bit format and
// binary128:
//   0.1 as a Double (0x1999999999999a x 2^-56): digits "1", point 0
//   binary16 65504 (0x7ff x 2^5): digits "655", point 5 (65500 lies
//         within [65488, 65520), the midpoints to 65472 and to 2^16)
//   binary16 2^-24 (1 x 2^-24, its smallest subnormal): digits "6", point -7
//   E4M3FN 448 (0xe x 2^5): digits "45", point 3 (the interval is
//         [432, 464], 464 a tie that rounds back to the even 448; of 440,
//         450 and 460, 450 is the closest)
//
// Exact integer arithmetic throughout; no host floating point, no heap.
#pragma once

#include <array>
#include <string_view>

#include "big_int.h"  // uint128
#include "binary_formats.h"
#include "decimal_digits.h"  // DigitString

namespace quorvex {

// The most digits a shortest text needs: binary128's 36, with room.
inline constexpr int kMaxShortestDigits = 40;

// The value is exactly 0.d1 d2 ... dn x 10^point, dn != 0.
using DecimalDigits = DigitString<kMaxShortestDigits>;

// The shortest digits of the finite nonzero magnitude significand x 2^exponent,
// which must be a value of format f (a subnormal, denormal or normal
// encoding's value, in any scaling: 0x10 x 2^-4 is the same as 1 x 2^0).
// The digits read back to the same encoding: every decimal strictly between
// the midpoints to the neighbouring values does, and a midpoint itself does
// when the value's significand is even (the tie goes to it).  At the bottom
// of a binade (a power-of-two significand, above the smallest normal) the
// gap below is half the gap above.  The largest finite value needs no rule
// of its own: an IEEE format's has an odd significand, so the midpoint to
// 2^(max_exponent + 1), which rounds to Infinity, is excluded; E4M3FN's 448
// is even and keeps its tie at 464.
// Among the shortest the closest to the exact value wins; of two equally
// close, the one with the even last digit.
DecimalDigits shortest_digits(uint128 significand, int exponent, const BinaryFormat& f);

// The same digits as one integer: the value is about digits x 10^exponent,
// digits without trailing zeros (at most 36 of them), where shortest_digits
// writes them out:
//   0.1 as a Double: digits 1, exponent -1;  binary16 65504: 655, 2
struct ShortestDecimal {
  uint128 digits;
  int exponent;
  friend bool operator==(const ShortestDecimal&, const ShortestDecimal&) = default;
};
ShortestDecimal shortest_decimal(uint128 significand, int exponent, const BinaryFormat& f);

// shortest_decimal compiled for one format's constants, for those whose
// texts come in bulk: binary16, bfloat16, E5M2, E4M3FN, the 80-bit format,
// binary128, IBM and VAX (instantiated for those alone).
template <const BinaryFormat& F>
ShortestDecimal shortest_decimal_of(uint128 significand, int exponent);

// The digits of one, written out.
DecimalDigits digits_of(const ShortestDecimal& d);

// The same through the exact step alone: every division by the scale in
// BigInt arithmetic and the digits chosen in 128-bit words, where
// shortest_digits takes 64- and 128-bit steps wherever the numbers fit
// them (for testing one against the other).
DecimalDigits shortest_digits_exact(uint128 significand, int exponent, const BinaryFormat& f);

}  // namespace quorvex
