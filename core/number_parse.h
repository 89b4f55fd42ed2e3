// Reading numbers as C's strtod and strtoull read them in the C locale,
// for the types only quorvex-cli offers: every digit counts, and the value
// is correctly rounded to any binary format up to binary128.
//
//   parse_number("0.1", kDoubleFormat): significand 0x1999999999999a,
//     exponent -56, length 3, not exact
//   parse_number(" -0x1.8p1xyz", kBinary16Format): -3, length 9, exact
//   parse_number("464", kFloat8E4M3FnFormat): 448 (a tie, to the even one)
//   parse_number("465", kFloat8E4M3FnFormat): its NaN, overflow
//   parse_number("1e-999999999", kBinary128Format): +0, underflow
//   parse_integer("-0x80", 8, true): bits 0x80;  parse_integer("256", 8, false): out of range
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "binary_formats.h"
#include "wide_value.h"

namespace quorvex {

struct NumberParse {
  WideValue value;          // the text's value rounded to the format (+0 for no number)
  std::size_t length = 0;   // characters read: white space, sign, number; 0 for no number
  bool overflow = false;    // a finite text gave Infinity (E4M3FN, FNUZ: their NaN; FP6, FP4:
                            // the largest finite value of its sign)
  bool underflow = false;   // a nonzero finite text gave a zero
  bool exact = false;       // the value equals the text's exact value
  bool special = false;     // the text was inf, infinity or nan
  bool infinity = false;    // the text was inf or infinity (where there is none: NaN or the largest value)
  // A number E8M0 cannot hold, which gave its NaN: a zero, a negative value.
  enum class NanFor : std::uint8_t { None, Zero, Negative } nan_for = NanFor::None;
  // What the text names that the format cannot hold at all, so that it is
  // refused: a value beyond IBM's and VAX's range, an infinity there, a
  // NaN where there is none (FP6, FP4, IBM, VAX).
  enum class Unheld : std::uint8_t { None, Range, Infinity, NaN } unheld = Unheld::None;
  friend bool operator==(const NumberParse&, const NumberParse&) = default;
};

// Leading white space (space, \t \n \v \f \r), an optional sign, then
// decimal digits with an optional point and an optional exponent (e or E,
// optional sign, digits), or 0x / 0X and hex digits with an optional
// point and an optional binary exponent (p or P), or inf, infinity, nan
// or nan(chars) in any case (the payload is ignored; a NaN is the quiet
// NaN with the text's sign).  A "0x" with no hex digit after it reads as
// the "0" alone, and an exponent mark without digits is not read, as in
// strtod.  The value is the exact value of all the digits rounded to
// nearest, ties to even, with gradual underflow (round_wide); beyond the
// largest finite value, rounded at the format's precision with an
// unbounded exponent, Infinity (E4M3FN, FNUZ: NaN; FP6, FP4: the largest
// finite value; IBM, VAX: refused, see Unheld).  An infinity text gives
// the same; FNUZ and VAX read -0 as +0, E8M0 zero and negative values as
// its NaN.  Any length of text, any exponent; no heap.
NumberParse parse_number(std::string_view text, const BinaryFormat& format);

// The same through the general steps alone (the scanner, then the
// rounding of up to 38 digits and, behind it, of all of them), where
// parse_number first tries the one-pass reading of number_read.cpp (for
// testing one against the other).
NumberParse parse_number_general(std::string_view text, const BinaryFormat& format);

// The two steps behind a decimal text's value, for testing one against the
// other: value = (digits + d) x 10^exponent10, d = 0, or 0 < d < 1 when
// `truncated` (digits beyond the 38 kept, not all zeros), for digits in
// [1, 10^38) and the exponents parse_number hands over (the text's
// magnitude between the format's underflow and overflow cut-offs).
struct WideRounding {
  WideValue value;
  bool exact = false;  // the value equals digits x 10^exponent10 (never when truncated)
  friend bool operator==(const WideRounding&, const WideRounding&) = default;
};
// The fast steps alone: an exact binary fraction in one word, or the
// 128-bit bracket where both of its ends round alike; otherwise nothing.
std::optional<WideRounding> decimal_to_wide_fast(bool negative, uint128 digits, int exponent10, bool truncated,
                                                 const BinaryFormat& format);
// The exact step alone, in BigInt arithmetic.
WideRounding decimal_to_wide_exact(bool negative, uint128 digits, int exponent10, bool truncated,
                                   const BinaryFormat& format);

struct IntegerParse {
  uint128 bits = 0;        // the value's two's-complement (or unsigned) pattern of `bits` bits
  std::size_t length = 0;  // characters read; 0 for no number
  bool out_of_range = false;  // the value does not fit the type (then bits is 0)
};

// Leading white space, an optional sign, then decimal digits or 0x / 0X and
// hex digits (a "0x" without hex digits reads as the "0").  `bits` is 8,
// 16, 32, 64 or 128.  Signed types hold -2^(bits-1) to 2^(bits-1) - 1, unsigned
// 0 to 2^bits - 1; "-0" is 0 for both, "-1" is out of range for unsigned.
//   parse_integer("-128", 8, true) -> 0x80;  parse_integer("0xffff", 16, false) -> 0xffff
IntegerParse parse_integer(std::string_view text, int bits, bool is_signed);

}  // namespace quorvex
