// The rounding interval of a value of any binary format, which the
// shortest digits are chosen from, and the digits' step in 64-bit words
// over it for the formats of up to 56 bits: Schubfach's three points
// scaled by one table power of ten, with the scaling's error checked
// rather than proven small enough for the format.  Internal to the core.
//
//   interval_of<false>(0x1999999999999a, -56, kDoubleFormat): v4 = 4 x that,
//         below 2, above 2, e2 = -58, both ends included (the significand is even);
//         interval_digits_words of it: digits 10^15, exponent -16 (0.1, its
//         trailing zeros kept)
//   interval_of<true>(1 << 20, -24, kIbm32Format) (1/16, a hex binade's
//         bottom): v4 = 2^25, below 1, above 16, e2 = -29; its digits
//         625000, exponent -7 (0.0625)
#pragma once

#include <cstdint>
#include <type_traits>

#include "big_int.h"  // uint128
#include "binary_formats.h"
#include "digit_words.h"
#include "powers_of_five.h"
#include "wide_value.h"

namespace quorvex::shortest_interval {

/* The rounding interval of a value: [v4 - below, v4 + above] in units of
   2^e2, its ends included where a text there rounds to the value.  For
   the binary formats with subnormals v4 = 4M at E - 2 (M the canonical
   significand at exponent E), below and above 2, or below 1 at the
   bottom of a binade above the least normal one, both ends included for
   an even M.  Without subnormals (VAX, E8M0) the least normal value is a
   binade bottom too (the rounding is unbounded below, then settled), and
   with a one-bit significand (E8M0) the even encoding is the even
   exponent field.  IBM's hex binades: at the bottom of one (leading
   digit 1, the rest 0) the gap below is 1/16 of the gap above, so the
   units are 2^(E - 5): below 1, above 16; at its least normalized value
   the lower end is half that value, where a tie goes to zero; and below
   that value (unnormalized fractions at the least exponent, which no text
   reads back to) the uniform grid of its least exponent. */
struct Interval {
  uint128 v4;
  uint128 below, above;
  int e2;
  bool low_inclusive, high_inclusive;
};

// Whether interval_of takes its first branch, where the IEEE formats are.
constexpr bool binary_with_subnormals(const BinaryFormat& f) {
  return f.radix_bits == 1 && f.subnormals && f.precision > 1;
}

template <bool kGeneral, typename W = uint128>
[[gnu::always_inline]] inline Interval interval_of(std::type_identity_t<W> significand, int exponent,
                                                   const BinaryFormat& f) {
  // (In words of W bits: 64 serve the formats of up to 60 bits.)
  const W integer_bit = W{1} << (f.precision - 1);
  const int quantum = f.subnormal_quantum();
  if (!kGeneral) {
    // The canonical significand and exponent of the value in format f.
    const int top = exponent + bit_length(significand) - f.precision;
    const int e = top > quantum ? top : quantum;
    const W m = e >= exponent ? significand >> (e - exponent) : significand << (exponent - e);
    const bool inclusive = (m & 1) == 0;
    const bool narrow_below = m == integer_bit && e > quantum;
    return {m << 2, narrow_below ? uint128{1} : uint128{2}, 2, e - 2, inclusive, inclusive};
  }
  const int leading = exponent + bit_length(significand) - 1;
  const int e = f.radix_bits != 1 && leading < f.min_exponent ? quantum : f.quantum_at(leading);
  const W m = e >= exponent ? significand >> (e - exponent) : significand << (exponent - e);
  const bool inclusive = f.precision == 1 ? ((e + f.bias()) & 1) == 0 : (m & 1) == 0;
  if (f.radix_bits == 1) {
    const bool narrow_below = m == integer_bit && (e > quantum || !f.subnormals);
    return {m << 2, narrow_below ? uint128{1} : uint128{2}, 2, e - 2, inclusive, inclusive};
  }
  if (leading < f.min_exponent || m != W{1} << (f.precision - f.radix_bits))
    return {m << 2, 2, 2, e - 2, inclusive, inclusive};
  const W v = m << 5;  // at 2^(E - 5)
  if (leading == f.min_exponent) return {v, v >> 1, 16, e - 5, false, inclusive};
  return {v, 1, 16, e - 5, inclusive, inclusive};
}

// digits x 10^exponent, trailing zeros not removed.
struct WordDecimal {
  std::uint64_t digits;
  int exponent;
};

/* Schubfach's steps over an interval of interval_of whose points lie below
   2^61, in 64-bit words.  10^k is the largest power of ten within the
   interval's width (4 units of 2^e2, 3 at a binade's bottom, 17 at an IBM
   hex binade's), and each point x is scaled to R = floor(x 2^e2 10^-k 2^f)
   with f fraction bits (2, or 5 where the width is 17), its last bit set
   where a fraction is left ("rounded to odd"): R = floor((x 2^h) g /
   2^128), for g = 5^-k x 2^-a rounded up to 128 bits (the table's entry
   P, 5^-k in [P, P + 1) x 2^a, plus one unless P is exact) and h =
   a + e2 - k + f + 128, which lies between 1 and 5 for these widths, so
   that x 2^h < 2^64.  With an exact g (k <= 0, 5^-k below 2^128) the
   product is exact.  Otherwise it exceeds the exact x 2^h 5^-k 2^-a by at
   most x 2^h units of its low 128 bits; so where those bits are at least
   that (in the common case: the 64 above the lowest are not zero), the
   point's integer part and its being no integer are those of the exact
   value.  The rest lie just below an integer or on one: an integer where
   5^k divides x, which for k <= 27 is the only way (a fraction of y is
   then a multiple of 2^-1 5^-k, more than the product's excess); beyond
   that, false, and the general steps decide.

   From the three points: the multiples t x 10^k in the interval, c_lo to
   c_hi, and s = floor(v 10^-k) with its fraction against 1/2.  Where
   exactly one of the multiples of 10^(k+1) next to v lies in the
   interval, it is the shortest; else the one of s and s + 1 in it, of
   both the nearer to v, of two as near the even one.  An interval that
   holds both multiples of 10^(k+1), or neither s nor s + 1, cannot occur
   for the widths above; false all the same. */

// R of a point whose product's low 128 bits are below 2^64 (`low_bits`,
// the lowest 64, and `top`, the integer part), settled as above, `up` =
// e2 - k + f; none where it is not settled.  (Returned in registers: an
// address of the caller's R taken here would keep all three in memory.)
struct NearInteger {
  std::uint64_t r;
  bool settled;
};
[[gnu::cold, gnu::noinline]] inline NearInteger settle_near_integer(std::uint64_t x, std::uint64_t shifted,
                                                                    std::uint64_t low_bits, std::uint64_t top, int k,
                                                                    int up) {
  if (low_bits >= shifted) return {top | 1, true};
  if (k < 1 || k > digit_words::kMaxPowerOfFive<std::uint64_t> || up < 0 || up > 63) return {0, false};
  const digit_words::FiveInverse<std::uint64_t>& five = digit_words::kFiveInverses<std::uint64_t>[static_cast<std::size_t>(k)];
  const std::uint64_t quotient = x * five.inverse;  // x / 5^k where 5^k divides x
  if (quotient > five.limit || (quotient >> (64 - up - 1) >> 1) != 0) return {0, false};
  return {quotient << up, true};
}

// The scaling of the points: g's halves, h, k, and e2 - k + f.
struct Scaling {
  std::uint64_t g_high, g_low;
  int h, k, up;
  bool exact;
};

// R of one point.
[[gnu::always_inline]] inline NearInteger scaled_point(std::uint64_t x, const Scaling& s) {
  const std::uint64_t shifted = x << s.h;
  const uint128 low = uint128{s.g_low} * shifted, high = uint128{s.g_high} * shifted;
  const std::uint64_t middle = static_cast<std::uint64_t>(high) + static_cast<std::uint64_t>(low >> 64);
  const std::uint64_t top = static_cast<std::uint64_t>(high >> 64) + (middle < static_cast<std::uint64_t>(high) ? 1 : 0);
  // (In arithmetic rather than a branch on g's exactness for each point.)
  const bool fraction = !s.exact || (middle | static_cast<std::uint64_t>(low)) != 0;
  if (s.exact || middle != 0) [[likely]]
    return {top | (fraction ? 1 : 0), true};
  return settle_near_integer(x, shifted, static_cast<std::uint64_t>(low), top, s.k, s.up);
}

[[gnu::always_inline]] inline bool interval_digits_words(const Interval& in, WordDecimal& out) {
  const auto below = static_cast<std::uint64_t>(in.below), above = static_cast<std::uint64_t>(in.above);
  const std::uint64_t width = below + above;
  int k, f;
  if (width == 4) {
    k = floor_log10_pow2(in.e2 + 2);
    f = 2;
  } else if (width == 3) {
    k = floor_log10_three_pow2(in.e2);
    f = 2;
  } else if (width == 17) {
    k = floor_log10_seventeen_pow2(in.e2);
    f = 5;
  } else {
    return false;  // IBM's least normalized value
  }
  if (k < -kNearPow5 || k > kNearPow5 || (in.v4 >> 61) != 0) return false;
  const Pow5Approximation& p = kNearPowersOfFive[static_cast<std::size_t>(kNearPow5 - k)];
  const int h = p.exponent + in.e2 - k + f + 128;
  const auto v4 = static_cast<std::uint64_t>(in.v4);
  if (h < 1 || h > 63 || ((v4 + above) >> (64 - h)) != 0) return false;
  const uint128 g = p.significand + (p.exact ? 0 : 1);
  const Scaling scaling{static_cast<std::uint64_t>(g >> 64), static_cast<std::uint64_t>(g), h, k, in.e2 - k + f, p.exact};
  // (All three computed before any test: they are independent, so they overlap.)
  const NearInteger low = scaled_point(v4 - below, scaling), mid = scaled_point(v4, scaling);
  const NearInteger high = scaled_point(v4 + above, scaling);
  if (!(low.settled && mid.settled && high.settled)) return false;
  const std::uint64_t r_low = low.r, r_mid = mid.r, r_high = high.r;
  const std::uint64_t mask = (std::uint64_t{1} << f) - 1, half = std::uint64_t{1} << (f - 1);
  const std::uint64_t c_lo = (r_low >> f) + ((r_low & mask) == 0 && in.low_inclusive ? 0 : 1);
  const std::uint64_t c_hi = (r_high >> f) - ((r_high & mask) == 0 && !in.high_inclusive ? 1 : 0);
  const std::uint64_t s = r_mid >> f, fraction = r_mid & mask;
  const std::uint64_t sp = s / 10;
  const bool low_tens = c_lo <= 10 * sp, high_tens = 10 * sp + 10 <= c_hi;
  if (s >= 10 && low_tens != high_tens) {
    out = {sp + (low_tens ? 0 : 1), k + 1};
    return true;
  }
  const bool u_in = c_lo <= s, w_in = s + 1 <= c_hi;
  if ((s >= 10 && low_tens) || (!u_in && !w_in)) return false;
  const bool up = u_in != w_in ? w_in : fraction > half || (fraction == half && (s & 1) != 0);
  out = {s + (up ? 1 : 0), k};
  return true;
}

}  // namespace quorvex::shortest_interval
