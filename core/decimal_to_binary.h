// A decimal number, digits x 10^exponent10, rounded to a binary format:
// a fast step on 128-bit products, with the exact rational arithmetic
// behind it for the inputs the products cannot decide.
//
// All three give the value rounded to nearest, ties to even, with gradual
// underflow (Zero, Finite or Infinity), for digits != 0 and
// kMinPow5 <= exponent10 <= kMaxPow5:
//   decimal_to_binary(false, 1, -1, kDoubleFormat) is 0.1 as a Double:
//   significand 0x1999999999999a, exponent -56.
#pragma once

#include <optional>

#include "big_int.h"
#include "binary_formats.h"

namespace quorvex {

BinaryValue decimal_to_binary(bool negative, uint128 digits, int exponent10, const BinaryFormat& format);

// The fast step alone: the product of the digits with a 128-bit power of
// five brackets the value between two bounds; where both bounds round to
// the same result, that is the value's result.  Exact powers (5^0 to
// 5^55) decide every input, ties included, and so does a binary fraction
// digits x 10^-k (5^k dividing the digits, k <= 27), which every tie below
// the point is.  Otherwise nothing.
std::optional<BinaryValue> decimal_to_binary_fast(bool negative, uint128 digits, int exponent10,
                                                  const BinaryFormat& format);

// The exact step alone: digits x 5^e / 1 or digits / 5^-e, rounded.
BinaryValue decimal_to_binary_exact(bool negative, uint128 digits, int exponent10, const BinaryFormat& format);

}  // namespace quorvex
