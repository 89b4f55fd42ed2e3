// Correct rounding to a binary format: of an integer with a sticky bit, and
// of an exact positive rational.
#pragma once

#include "big_int.h"
#include "binary_formats.h"
#include "wide_value.h"

namespace quorvex {

// Rounds (t + d) x 2^q to the nearest value of `format`, ties to even, with
// gradual underflow, where 0 <= d < 1 and d > 0 exactly when `sticky`; the
// result is Zero, Finite (possibly subnormal) or, beyond the largest finite
// value, what beyond_range() gives.  Without subnormals: VAX's results
// below its least normal value are zero, E8M0's its least value 2^-127 (it
// has no zero); IBM's are zero or its least normalized value, whichever is
// nearer (ties to zero).  A tie goes to the even encoding (E8M0: to the
// even exponent field).  With `sticky`, t must carry at least one bit below the
// result's last one (the bits of a significand the callers round always
// do).  `exact` tells whether nothing was rounded off.
//   round_wide(false, 0x1d0, 0, false, E4M3FN, exact) (464): a tie between
//   448 (1110b x 2^5) and 480 (1111b x 2^5, the NaN's encoding), to 448.
WideValue round_wide(bool negative, uint128 t, int q, bool sticky, const BinaryFormat& format, bool& exact);

// What a value beyond the largest finite one rounds to: the format's NaN
// where it has NaNs and no infinities (NanOnly: as the encoding S.1111.111
// would be; FNUZ), else Infinity, which for the formats with neither
// (FP6, FP4, IBM, VAX) stands for "out of range": the callers saturate or
// refuse (parse_number).
WideValue beyond_range(bool negative, const BinaryFormat& format);
// What a nonzero value below the least positive one rounds to at the
// latest: a zero, or E8M0's least value, for it has no zero.
WideValue below_range(bool negative, const BinaryFormat& format);

// The same for a format of at most 64 bits of precision that has
// infinities (Float, Double, the 80-bit format).
//   round_bits(false, 0x1000001, 0, false, kFloatFormat): 16777217 is a tie,
//   to the even 16777216, significand 0x800000, exponent 1.
BinaryValue round_bits(bool negative, uint128 t, int q, bool sticky, const BinaryFormat& format);

// Rounds numerator / denominator x 2^exponent (numerator != 0; plus a
// positive amount far below the result's last bit when `sticky`) the same
// way.  Both integers are consumed.
WideValue round_wide_ratio(bool negative, BigInt& numerator, BigInt& denominator, int exponent, bool sticky,
                           const BinaryFormat& format, bool& exact);

// The same for a format of at most 64 bits of precision.
//   round_to_format(false, 1, 10, 0, kDoubleFormat) is 0.1 as a Double:
//   significand 0x1999999999999a, exponent -56.
BinaryValue round_to_format(bool negative, BigInt numerator, BigInt denominator, int exponent,
                            const BinaryFormat& format);

}  // namespace quorvex
