// Correct rounding of an exact positive rational to a binary format.
#pragma once

#include "big_int.h"
#include "binary_formats.h"

namespace quorvex {

// Rounds numerator / denominator x 2^exponent (numerator != 0) to the
// nearest value of `format`, ties to even, with gradual underflow: the
// result is Finite (possibly subnormal) or, beyond the largest finite
// value, Infinity.  Both integers are consumed.
//   round_to_format(false, 1, 10, 0, kDoubleFormat) is 0.1 as a Double:
//   significand 0x1999999999999a, exponent -56.
BinaryValue round_to_format(bool negative, BigInt numerator, BigInt denominator, int exponent,
                            const BinaryFormat& format);

}  // namespace quorvex
