// A decimal number, digits x 10^exponent10, rounded to a binary format:
// a fast step on 128-bit products, with the exact rational arithmetic
// behind it for the inputs the products cannot decide.
//
// All three give the value rounded to nearest, ties to even, with gradual
// underflow (Zero, Finite or Infinity), for digits != 0 and
// kMinPow5 <= exponent10 <= kMaxPow5:
//   decimal_to_binary(false, 1, -1, kDoubleFormat) is 0.1 as a Double:
//   significand 0x1999999999999a, exponent -56.
//
// The fast step is defined here, inline, so that every Value commit runs it
// with its format's constants folded in; the exact step is out of line.
#pragma once

#include <bit>
#include <optional>

#include "big_int.h"
#include "binary_formats.h"
#include "binary_rounding.h"
#include "powers_of_five.h"

namespace quorvex {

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

namespace fast_step_detail {

struct Product256 {
  uint128 high, low;
};

inline Product256 multiply(uint128 a, uint128 b) {
  const auto a1 = static_cast<std::uint64_t>(a >> 64), a0 = static_cast<std::uint64_t>(a);
  const auto b1 = static_cast<std::uint64_t>(b >> 64), b0 = static_cast<std::uint64_t>(b);
  const uint128 p00 = uint128{a0} * b0, p01 = uint128{a0} * b1;
  const uint128 p10 = uint128{a1} * b0, p11 = uint128{a1} * b1;
  const uint128 middle = (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
  const uint128 high = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
  return {high, middle << 64 | static_cast<std::uint64_t>(p00)};
}

// Near or past the ends of the range (gradual underflow, overflow): both
// bounds t and t + 3 through the general rounding, which must agree.
inline bool round_bracket(bool negative, uint128 t, int q, bool sticky, bool exact, const BinaryFormat& f,
                          BinaryValue& out) {
  out = round_bits(negative, t, q, sticky, f);
  if (exact) return true;
  return t <= ~uint128{0} - 3 && round_bits(negative, t + 3, q, sticky, f) == out;
}

/* The rounding of (t + d) x 2^q for t = top x 2^64 + below in [2^126,
   2^128), with `sticky` for any bits beyond and 0 <= d < 3 units of
   below's last place (d = 0 when `exact`), in 64-bit arithmetic; false
   when the two bounds may round differently.  s = bitlen(top) - p of top's
   bits lie below the significand: for Float and Double the round bit is in
   top, and the bound's d changes the rounding only where it carries into
   top just below half (a carry from all ones rounds both bounds up alike)
   or where it makes the bits below a tie nonzero; for the 64-bit
   significand (s = 0 or -1) the round bit is below's top bit or the next,
   and the bound adds d (or 2 d) to the rest below the significand. */
inline bool round_limbs(bool negative, std::uint64_t top, std::uint64_t below, bool sticky, int q, bool exact,
                        const BinaryFormat& f, BinaryValue& out) {
  const int length = 63 + static_cast<int>(top >> 63);  // top >= 2^62
  const int leading = 64 + length - 1 + q;
  if (leading < f.min_exponent || leading > f.max_exponent) [[unlikely]]
    return round_bracket(negative, uint128{top} << 64 | below, q, sticky, exact, f, out);
  const int s = length - f.precision;
  constexpr std::uint64_t kMax = ~std::uint64_t{0};
  std::uint64_t significand;
  bool up;
  if (s >= 1) {
    significand = top >> s;
    const std::uint64_t rest = top & ((std::uint64_t{1} << s) - 1);
    const std::uint64_t half = std::uint64_t{1} << (s - 1);
    const bool any = below != 0 || sticky;
    if (!exact && ((below > kMax - 3 && rest + 1 == half) || (!any && rest == half))) [[unlikely]]
      return false;
    up = rest > half || (rest == half && (any || (significand & 1) != 0));
  } else {
    significand = s == 0 ? top : (top << 1 | below >> 63);
    const std::uint64_t rest = s == 0 ? below : below << 1;  // the bits below, from the round bit down
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    if (!exact && rest <= kHalf && rest + (std::uint64_t{3} << -s) >= kHalf) [[unlikely]]
      return false;
    up = rest > kHalf || (rest == kHalf && (sticky || (significand & 1) != 0));
  }
  int exponent = q + 64 + s;
  if (up && ++significand == 0) {  // carried out of 64 bits
    significand = std::uint64_t{1} << 63;
    ++exponent;
  } else if (f.precision < 64 && significand >> f.precision != 0) {  // carried up to 2^p
    significand >>= 1;
    ++exponent;
  }
  out.negative = negative;
  if (exponent + f.precision - 1 > f.max_exponent) {
    out.kind = ValueClass::Infinity;
    out.significand = 0;
    out.exponent = 0;
  } else {
    out.kind = ValueClass::Finite;
    out.significand = significand;
    out.exponent = exponent;
  }
  return true;
}

// An integer of at least 2^63 (20 or 21 digits x 10^0), rounded from its
// own bits as the bracket would round them, with no product.
inline void integer_step(bool negative, uint128 digits, const BinaryFormat& f, BinaryValue& out) {
  const int a = std::countl_zero(static_cast<std::uint64_t>(digits >> 64));
  const uint128 t = digits << a;  // in [2^127, 2^128)
  round_limbs(negative, static_cast<std::uint64_t>(t >> 64), static_cast<std::uint64_t>(t), false, -a, true, f, out);
}

// The bracketing step, writing its result in place.
inline bool bracket_step(bool negative, uint128 digits, int exponent10, const BinaryFormat& f,
                         BinaryValue& out) {
  /* value = digits x 10^e = W x 2^-a x 5^e x 2^e with W = digits x 2^a,
     normalised to its top bit.  With 5^e in [P, P + 3) x 2^pe (P of 128
     bits), W x P = X gives  value in [X, X + 3 W) x 2^(e + pe - a).  The
     top 128 bits t of X carry 127 or 128 bits, far more than the 64 + 2 the
     widest format needs, the bits below are the sticky bit, and 3 W is
     below 3 units of t's last place.  Rounding is monotone, so when both
     bounds round alike, so does every value between them.
     Up to 19 digits W has 64 bits and X 192; 20 or 21 digits take a
     128-bit W and 256 bits. */
  Pow5Approximation far;
  const Pow5Approximation& p = approximate_pow5(exponent10, far);
  if ((digits >> 64) == 0) {
    const auto d = static_cast<std::uint64_t>(digits);
    const int a = std::countl_zero(d);
    const std::uint64_t w = d << a;
    const auto p1 = static_cast<std::uint64_t>(p.significand >> 64), p0 = static_cast<std::uint64_t>(p.significand);
    const uint128 low = uint128{w} * p0;
    const uint128 t = uint128{w} * p1 + (low >> 64);
    return round_limbs(negative, static_cast<std::uint64_t>(t >> 64), static_cast<std::uint64_t>(t),
                       static_cast<std::uint64_t>(low) != 0, 64 + exponent10 + p.exponent - a, p.exact, f, out);
  }
  const int a = std::countl_zero(static_cast<std::uint64_t>(digits >> 64));
  const Product256 x = multiply(digits << a, p.significand);
  return round_limbs(negative, static_cast<std::uint64_t>(x.high >> 64), static_cast<std::uint64_t>(x.high),
                     x.low != 0, 128 + exponent10 + p.exponent - a, p.exact, f, out);
}

/* What the bracket leaves open is a value within 3 units of a rounding
   boundary, and an exact tie is one of those.  A tie is a binary fraction;
   digits x 10^-k is one exactly when 5^k divides the digits, and is then
   (digits / 5^k) x 2^-k, which rounds exactly.  (Positive exponents up to
   5^55 are exact in the bracket already.)  So ties such as 4503599627370496.5
   are settled here; only values that lie near a boundary without being on
   it go on to the exact step. */
inline bool fast_step(bool negative, uint128 digits, int exponent10, const BinaryFormat& f, BinaryValue& out) {
  if (bracket_step(negative, digits, exponent10, f, out)) [[likely]]
    return true;
  if (exponent10 >= 0 || exponent10 < -27) return false;
  std::uint64_t power = 1;
  for (int i = 0; i < -exponent10; ++i) power *= 5;
  if (digits % power != 0) return false;
  out = round_bits(negative, digits / power, exponent10, false, f);
  return true;
}

}  // namespace fast_step_detail

inline BinaryValue decimal_to_binary(bool negative, uint128 digits, int exponent10, const BinaryFormat& f) {
  BinaryValue v;  // the result, written in place by either step
  if (!fast_step_detail::fast_step(negative, digits, exponent10, f, v)) [[unlikely]]
    v = decimal_to_binary_exact(negative, digits, exponent10, f);
  return v;
}

}  // namespace quorvex
