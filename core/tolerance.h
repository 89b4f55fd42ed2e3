// How far a value x of a type may lie from a value v of the same type and
// still count as v, for quorvex-cli find and cmp:
//   Absolute   |x - v| <= E
//   Relative   |x - v| <= E |v|
// in exact arithmetic.  E is read from its text as C reads a number
// (decimal, hex float, inf) but never rounded to any type: every digit
// counts, so "0.1" stands for exactly 1/10.  Equal values are always
// within; an infinity is within any tolerance only of itself, a NaN (or a
// VAX reserved operand) never.
//
//   Double v = 1, x = 1 + 2^-52 (the next Double up), |x - v| = 2^-52:
//     within "2.220446049250313e-16"?  no: the text lies below 2^-52
//       (2.220446049250313080847263336181640625e-16), though it reads
//       as 2^-52 when rounded to a Double
//     within "2.2204460492503131e-16"? yes;  within "0x1p-52"? yes
//   Double v = 100, x = 100.5: within Relative "0.005"? yes (|x - v| = 0.5)
//
// The arithmetic stays within BigInt's capacity: an E below 10^-4966 is
// below every difference of two values of any type and counts as 0; an
// Absolute E of 10^5000 or more exceeds every finite difference and counts
// as inf; a Relative E of 10^5000 or more is not taken (a hex one, with no
// powers of five to carry, of any size).
#pragma once

#include <optional>
#include <string_view>

#include "big_int.h"
#include "type_mode.h"
#include "value_store.h"
#include "wide_value.h"

namespace quorvex {

enum class ToleranceKind { Absolute, Relative };

class Tolerance {
 public:
  // E from `text`: white space, one non-negative number as parse_number
  // reads it, white space; at most kMaxIeeeText characters.  None for
  // anything else (no number, more than a number, a negative number, a
  // NaN, a text too long), and for a Relative E too large to take.
  static std::optional<Tolerance> read(std::string_view text, ToleranceKind kind);

  ToleranceKind kind() const { return kind_; }
  // Whether x lies within this tolerance of v.
  bool within(const WideValue& v, const WideValue& x) const;

 private:
  enum class Size {
    Zero,       // 0, or below every nonzero difference: only equal values are within
    Finite,     // mantissa x 2^two x 5^five
    Unbounded,  // inf, or beyond every finite difference: every finite value is within
  };
  Tolerance() = default;

  ToleranceKind kind_ = ToleranceKind::Absolute;
  Size size_ = Size::Zero;
  BigInt mantissa_;
  int two_ = 0;
  int five_ = 0;
};

// Whether two values are equal as numbers: any zeros are, an infinity is
// its own only, a NaN or a reserved operand none.
bool equal_values(const WideValue& a, const WideValue& b);

// The order keys (order_key.h) of the values of `mode` within `e`
// of the value in `store`, which is not a NaN: an interval, since the
// difference grows with the distance on either side.
//   Double 1 and Absolute "2.2204460492503131e-16" (just above 2^-52):
//   key(1) - 2 to key(1) + 1, the values 1 - 2^-52 (two steps below,
//   where the spacing is 2^-53) to 1 + 2^-52 (one step above)
struct KeyInterval {
  uint128 low, high;
  friend bool operator==(const KeyInterval&, const KeyInterval&) = default;
};
KeyInterval keys_within(const ValueStore& store, const TypeMode& mode, const Tolerance& e);

}  // namespace quorvex
