// The distance between two values of a type in units in the last place:
// the count of representable values from the first to the second, signed,
// positive when the second is greater.  It is the difference of the two
// values' order keys (order_key.h), so
//   +0 to -0 is 0;  0 to the smallest subnormal +1;  across zero the two
//   sides add up (Double -0x1p-1074 to 0x1p-1074 is +2);  the largest
//   finite value to infinity +1;  an integer type's distance is the exact
//   difference of the values (UInt64 0 to 18446744073709551615 is
//   +18446744073709551615).
// A NaN (or a VAX reserved operand) has no place: any distance from or to
// one is NaN.  A value between two canonical ones (an IBM unnormalized one
// below the least normalized value) counts the canonical values after the
// lower value up to the higher one: 0 to such a value is 0, such a value
// to the least normalized one 1.  Magnitudes reach 2^128 - 2^113
// (binary128 -inf to +inf) and stay below 2^128.
#pragma once

#include <optional>

#include "big_int.h"  // uint128
#include "field_text.h"
#include "type_mode.h"
#include "value_store.h"

namespace quorvex {

struct UlpDistance {
  bool nan = false;       // one of the two values is a NaN
  bool negative = false;  // the second value is below the first
  uint128 magnitude = 0;
  friend constexpr bool operator==(const UlpDistance&, const UlpDistance&) = default;
};

// The distance from the value of the key `from` to that of `to`; either
// none (a NaN) gives NaN.
constexpr UlpDistance key_distance(std::optional<uint128> from, std::optional<uint128> to) {
  if (!from || !to) return {true, false, 0};
  return *to >= *from ? UlpDistance{false, false, *to - *from} : UlpDistance{false, true, *from - *to};
}

// The distance from the value in `from` to the value in `to`, both read
// in `mode`.
UlpDistance ulp_distance(const ValueStore& from, const ValueStore& to, const TypeMode& mode);

// Whether `a` is farther than `b`: a NaN distance is the farthest of all.
constexpr bool farther(const UlpDistance& a, const UlpDistance& b) {
  if (a.nan || b.nan) return a.nan && !b.nan;
  return a.magnitude > b.magnitude;
}

// "+3", "-1", "0" and "nan", every digit of the magnitude.
FieldText ulp_distance_text(const UlpDistance& distance);

}  // namespace quorvex
