// The canonical values of a floating format in order: each nonnegative
// one has a rank, 0, 1, 2, ... from the least (zero, where the format has
// one) up through every finite value, and, where the format has
// infinities, infinity's rank after the largest.  A step to the next value
// is a step of the rank; the rank is also how many values lie below.
//
//   binary16: rank = exponent field x 2^10 + fraction (0 is +0, 1 the least
//             subnormal, 0x7bff 65504, 0x7c00 infinity)
//   VAX F:    0 is zero, then (field - 1) x 2^23 + fraction + 1 (no
//             subnormals: rank 1 is 2^-128)
//   E8M0:     rank = exponent field (0 is 2^-127, 254 is 2^127; no zero)
//   IBM32:    0 is zero, then field x 15 x 2^20 + (F - 2^20) + 1 over the
//             normalized fractions F (rank 1 is 16^-65)
//
// A value between two canonical ones (an IBM unnormalized value below the
// least normalized one) has the rank of the one below and is not exact.
#pragma once

#include <optional>

#include "big_int.h"  // uint128
#include "binary_formats.h"
#include "wide_value.h"

namespace quorvex {

struct Rank {
  bool negative;
  uint128 magnitude;
  friend bool operator==(const Rank&, const Rank&) = default;
};

// The rank of the largest finite magnitude, and the rank after it that
// infinity takes where the format has infinities (else none).
uint128 largest_finite_rank(const BinaryFormat& f);
std::optional<uint128> infinity_rank(const BinaryFormat& f);

// The rank of a Zero, Finite or Infinity value of format f (any scaling of
// its significand; the value of any encoding of f, canonical or not), and
// whether the value is exactly that rank's; none for a NaN or a reserved
// operand.
struct RankOf {
  Rank rank;
  bool exact;
};
std::optional<RankOf> rank_of(const WideValue& v, const BinaryFormat& f);

// The canonical fields of a rank (rank <= infinity's or the largest
// finite one's): for the 80-bit format with its integer bit.
WideFields fields_of_rank(const Rank& r, const BinaryFormat& f);

// The value of a rank.
WideValue value_of_rank(const Rank& r, const BinaryFormat& f);

// The number of finite values, each sign counted (+0 and -0 as two where
// the format has -0): binary16 63488, E4M3FN 254, FNUZ 255, E8M0 255,
// float4-e2m1fn 16, IBM32 2 x (128 x 15 x 2^20) + 2.
uint128 finite_value_count(const BinaryFormat& f);

}  // namespace quorvex
