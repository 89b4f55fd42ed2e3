#include "shortest_digits.h"

#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "digit_words.h"
#include "powers_of_five.h"
#include "shortest_fast.h"
#include "shortest_interval.h"
#include "wide_value.h"

namespace quorvex {

namespace {

/* The method: the value v = M x 2^E (M the format's significand at its
   canonical exponent) and the ends of its rounding interval are, in units
   of 2^(E-2), the integers 4M, 4M - 2 (or 4M - 1 at the bottom of a binade)
   and 4M + 2.  At the scale 10^k0 with 10^k0 <= 2^(E-2), a quarter of the
   narrowest gap, the interval holds a run of whole multiples of 10^k0 from
   c_lo to c_hi.  The shortest decimals are the multiples of the largest
   power 10^(k0 + j) that still falls in that run (none has a trailing
   zero), and, where the run holds 10^(k0 + j) itself, also the one-digit
   multiples of 10^(k0 + j - 1) below it; of those, the one nearest v.
   The three divisions by the scale are exact: with 128-bit words where the
   numbers fit (the 8- and 16-bit formats always, Float nearly always);
   otherwise from a 128-bit approximation of the power of five where its
   bounds settle the quotient and the fraction, with BigInt where they do
   not. */

constexpr const std::array<uint128, 56>& kPowersOfFive = kExactPowersOfFive;  // the powers below 2^128

// floor(n x 2^twos x 5^fives / ...) for one interval point n: the scaled
// value's integer part, whether a fraction is left, and (for v itself) how
// the fraction compares with one half.
template <typename W>
struct ScaledIn {
  W quotient;
  bool exact;
  int half;  // -1, 0, +1: the fraction below, at or above 1/2
};
using Scaled = ScaledIn<uint128>;

// The scale of the points: x / 10^k0 = n x 2^twos / 5^fives (twos >= 0,
// fives = k0 >= 0), or n x 5^fives / 2^twos (k0 < 0: fives = -k0, twos the
// shift).
struct Scale {
  bool up;  // E - 2 >= 0: n x 2^twos / 5^fives; else n x 5^fives / 2^twos
  int twos;
  int fives;
};

int compare_half(const uint128 remainder, const uint128 divisor) {
  // 2r against d, without overflow: r against d - r.
  const uint128 rest = divisor - remainder;
  return remainder < rest ? -1 : (remainder == rest ? 0 : 1);
}

// The 128-bit step; false when a number does not fit.
bool scale_small(uint128 n, const Scale& s, Scaled& out) {
  const int n_bits = bit_length(n);
  if (s.fives >= static_cast<int>(kPowersOfFive.size())) return false;
  const uint128 p5 = kPowersOfFive[static_cast<std::size_t>(s.fives)];
  if (s.up && n_bits + s.twos <= 63 && s.fives <= 27) {  // in 64-bit words
    const std::uint64_t x = static_cast<std::uint64_t>(n) << s.twos, d = static_cast<std::uint64_t>(p5);
    const std::uint64_t r = x % d;
    out = {x / d, r == 0, compare_half(r, d)};
    return true;
  }
  if (!s.up && n_bits + bit_length(p5) <= 64 && s.twos <= 63) {
    const std::uint64_t x = static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(p5);
    const std::uint64_t d = std::uint64_t{1} << s.twos;
    const std::uint64_t r = x & (d - 1);
    out = {x >> s.twos, r == 0, compare_half(r, d)};
    return true;
  }
  if (s.up) {
    if (n_bits + s.twos > 127) return false;
    const uint128 x = n << s.twos;
    const uint128 r = x % p5;
    out = {x / p5, r == 0, compare_half(r, p5)};
    return true;
  }
  if (s.twos > 127 || n_bits + bit_length(p5) > 128) return false;
  const uint128 x = n * p5;
  const uint128 d = uint128{1} << s.twos;
  const uint128 r = x & (d - 1);
  out = {x >> s.twos, r == 0, compare_half(r, d)};
  return true;
}

// A 256-bit number as two 128-bit halves.
struct Wide256 {
  uint128 high, low;
};

// a x b in full.
Wide256 multiply_full(uint128 a, uint128 b) {
  const auto a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
  const auto b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
  const uint128 ll = uint128{a0} * b0, lh = uint128{a0} * b1, hl = uint128{a1} * b0, hh = uint128{a1} * b1;
  const uint128 middle = (ll >> 64) + static_cast<std::uint64_t>(lh) + static_cast<std::uint64_t>(hl);
  return {hh + (lh >> 64) + (hl >> 64) + (middle >> 64), (middle << 64) | static_cast<std::uint64_t>(ll)};
}

// x >> i for 0 <= i < 256, its low 128 bits.
uint128 shifted_down(const Wide256& x, int i) {
  return i == 0 ? x.low : i < 128 ? (x.low >> i | x.high << (128 - i)) : x.high >> (i - 128);
}

// Whether bits 0 .. i-1 of x are not all zero (i <= 256).
bool any_below(const Wide256& x, int i) {
  if (i <= 0) return false;
  if (i <= 128) return (i == 128 ? x.low : x.low & ((uint128{1} << i) - 1)) != 0;
  return x.low != 0 || (i < 256 ? x.high & ((uint128{1} << (i - 128)) - 1) : x.high) != 0;
}

// n x 5^fives / 2^twos with a 256-bit product, for fives <= 55 (binary128
// values from about 10^-21 to 10^34 and nearly every Double).
bool scale_wide(uint128 n, const Scale& s, Scaled& out) {
  if (s.up || s.fives >= static_cast<int>(kPowersOfFive.size()) || s.twos >= 256) return false;
  const Wide256 x = multiply_full(n, kPowersOfFive[static_cast<std::size_t>(s.fives)]);
  // The quotient, the bit below it (worth one half) and the bits below that.
  const int t = s.twos;
  const bool half_bit = t > 0 && (shifted_down(x, t - 1) & 1) != 0;
  const bool rest = any_below(x, t - 1);
  out = {shifted_down(x, t), !half_bit && !rest, half_bit ? (rest ? 1 : 0) : -1};
  return true;
}

// The fast step for the scales the 128-bit words cannot divide by or
// multiply with exactly: 5^q (q = -fives when scaling up, fives when
// down) lies in [A, A + 3) x 2^a (powers_of_five.h), so the scaled point
// y = n x 5^q x 2^(+-twos) lies in [n A, n A + 3n) x 2^-shift.  Where both
// bounds, counted in halves, have the same integer part w and the lower
// one lies above w, 2y lies strictly between w and w + 1: y's integer part
// is w / 2, y is no integer, and its fraction is below 1/2 for an even w,
// above for an odd one.  Otherwise (y within the bounds' width of a
// multiple of 1/2, which includes every y that is one) false, and the
// exact steps settle it.
bool scale_fast(uint128 n, const Scale& s, Scaled& out) {
  const int q = s.up ? -s.fives : s.fives;
  if (q < kMinPow5 || q > kMaxPow5 || bit_length(n) > 124) return false;
  Pow5Approximation far;
  const Pow5Approximation& p = approximate_pow5(q, far);
  const int shift = -(p.exponent + (s.up ? s.twos : -s.twos));
  if (shift < 2 || shift > 256) return false;
  const Wide256 low = multiply_full(n, p.significand);
  const uint128 three_n = 3 * n;  // n < 2^124: no overflow, nor in the sum below (n A < 2^252)
  const uint128 sum = low.low + three_n;
  const Wide256 high{low.high + (sum < three_n ? 1 : 0), sum};
  const uint128 halves = shifted_down(low, shift - 1);
  if (halves != shifted_down(high, shift - 1) || !any_below(low, shift - 1)) return false;
  if (shift - 1 + 128 < 256 && shifted_down(high, shift - 1 + 128) != 0) return false;  // 2y fits 128 bits
  out = {halves >> 1, false, (halves & 1) != 0 ? 1 : -1};
  return true;
}

BigInt big_from(uint128 n) {
  BigInt x(static_cast<std::uint64_t>(n >> 64));
  x.shift_left(64);
  x.add_small(static_cast<std::uint64_t>(n));
  return x;
}

// The exact step, for any size.
Scaled scale_big(uint128 n, const Scale& s) {
  BigInt x = big_from(n);
  BigInt d(1);
  if (s.up) {
    x.shift_left(s.twos);
    d.multiply_pow5(s.fives);
  } else {
    x.multiply_pow5(s.fives);
    d.shift_left(s.twos);
  }
  const uint128 q = s.up ? x.divide(d) : x.divide_by_power_of_two(s.twos);
  Scaled out{q, x.is_zero(), 0};
  x.shift_left(1);
  out.half = compare(x, d);
  return out;
}

// The fast step in 64-bit words for the three points of narrow_run (each
// below 2^60): the leading 64 bits B of A (A in [B, B + 1) x 2^64) give
// 5^q in [B, B + 2) x 2^(a + 64), so y lies in [n B, n B + 2n) x 2^-shift,
// within 128 bits; the same rule as scale_fast, one product per point.
bool scale_fast_narrow(const std::uint64_t (&n)[3], const Scale& s, ScaledIn<std::uint64_t> (&out)[3]) {
  const int q = s.up ? -s.fives : s.fives;
  if (q < kMinPow5 || q > kMaxPow5) return false;
  Pow5Approximation far;
  const Pow5Approximation& p = approximate_pow5(q, far);
  const int halves_shift = -(p.exponent + 64 + (s.up ? s.twos : -s.twos)) - 1;
  if (halves_shift < 1 || halves_shift > 127) return false;
  const auto b = static_cast<std::uint64_t>(p.significand >> 64);
  const uint128 below_halves = (uint128{1} << halves_shift) - 1;
  for (int i = 0; i < 3; ++i) {
    const uint128 low = uint128{n[i]} * b, high = low + 2 * uint128{n[i]};
    const uint128 halves = low >> halves_shift;
    if (halves != high >> halves_shift || (low & below_halves) == 0 || (halves >> 65) != 0) return false;
    out[i] = {static_cast<std::uint64_t>(halves >> 1), false, (halves & 1) != 0 ? 1 : -1};
  }
  return true;
}

// The exact products first (scaling down by small powers of five, or up
// by 2^twos alone); a division by a power of five, or a power too large
// for the words, takes the fast step first.  (The result is written where
// the caller keeps it: a copy of the whole, just after the steps wrote its
// fields one by one, would wait for those stores.)
void scale(uint128 n, const Scale& s, Scaled& out) {
  if ((!s.up || s.fives == 0) && (scale_small(n, s, out) || scale_wide(n, s, out))) return;
  if (scale_fast(n, s, out) || scale_small(n, s, out) || scale_wide(n, s, out)) return;
  out = scale_big(n, s);
}

// The run [c_lo, c_hi] of multiples of 10^k0 in the interval and v / 10^k0
// (its integer part, and how the fraction compares with 1/2).
template <typename W>
struct Run {
  W c_lo, c_hi, mid;
  bool mid_exact;
  int mid_half;
};

// x / 10 and x % 10.  A 128-bit division is a library call; in 64-bit
// halves the divisions by the constant are multiplications: with
// x = h 2^64 + l, r = h % 10 and 2^64 = 10 A + 6 (A = 1844674407370955161),
// x = 10 (floor(h / 10) 2^64 + r A + floor(l / 10)) + 6 r + l % 10, the
// last term at most 63.
template <typename W>
struct TenthAndDigit {
  W tenth;
  int digit;
};
constexpr TenthAndDigit<std::uint64_t> divide_by_ten(std::uint64_t x) { return {x / 10, static_cast<int>(x % 10)}; }
constexpr TenthAndDigit<uint128> divide_by_ten(uint128 x) {
  const auto h = static_cast<std::uint64_t>(x >> 64), l = static_cast<std::uint64_t>(x);
  const std::uint64_t r = h % 10, rest = 6 * r + l % 10;
  return {(uint128{h / 10} << 64) + r * 1844674407370955161u + l / 10 + rest / 10, static_cast<int>(rest % 10)};
}
static_assert(divide_by_ten(~uint128{0}).tenth == ~uint128{0} / 10 && divide_by_ten(~uint128{0}).digit == 5);
static_assert(divide_by_ten(uint128{59} << 64 | 9).tenth == (uint128{59} << 64 | 9) / 10);

// x / 10^n and x % 10^n: by the constant 10 in 64-bit halves for a
// 128-bit x (the common step), in 64 bits where x fits, else the
// library's division.
template <typename W>
struct Divided {
  W quotient, remainder;
};
template <typename W>
Divided<W> divide_by_power_of_ten(W x, int n) {
  if constexpr (sizeof(W) == 16) {
    if (n == 1) {
      const TenthAndDigit<uint128> t = divide_by_ten(x);
      return {t.tenth, static_cast<uint128>(t.digit)};
    }
    if ((x >> 64) == 0 && n <= 19) {
      const Divided<std::uint64_t> d = divide_by_power_of_ten(static_cast<std::uint64_t>(x), n);
      return {d.quotient, d.remainder};
    }
  }
  const W p = digit_words::power_of_ten<W>(n);
  const W q = x / p;
  return {q, x - q * p};
}

/* The shortest digits from the run [c_lo, c_hi] of multiples of 10^k0:
   the largest power 10^j with a multiple in the run, without stepping up
   one power at a time.  A run of width + 1 integers holds a multiple of
   10^L for 10^L <= width + 1, and at most one of 10^(L+1) for the largest
   such L.  So either the run holds several multiples of 10^L and none of
   10^(L+1): j = L, and of those the one nearest v; or exactly one
   multiple t x 10^L or t x 10^(L+1): the only candidate at every higher
   power that it is a multiple of, so j follows from t's trailing zeros. */
template <typename W>
ShortestDecimal select_digits(const Run<W>& r, int k0) {
  constexpr int kMaxPower = digit_words::kMaxPower<W>;
  const auto ceil_div = [](W x, int n) {
    const Divided<W> q = divide_by_power_of_ten(x, n);
    return q.quotient + (q.remainder != 0 ? 1 : 0);
  };
  // v / 10^level rounded to nearest, ties to even.
  const auto nearest = [&](int level) {
    if (level == 0) return r.mid + static_cast<W>(r.mid_half > 0 || (r.mid_half == 0 && (r.mid & 1) != 0));
    const Divided<W> q = divide_by_power_of_ten(r.mid, level);
    const W half = 5 * digit_words::power_of_ten<W>(level - 1);
    const bool up = q.remainder > half || (q.remainder == half && (!r.mid_exact || (q.quotient & 1) != 0));
    return q.quotient + static_cast<W>(up);
  };

  const W width = r.c_hi - r.c_lo;
  int j = 0;
  while (j < kMaxPower && width >= digit_words::power_of_ten<W>(j + 1) - 1) ++j;
  W lowest = ceil_div(r.c_lo, j);
  W highest = divide_by_power_of_ten(r.c_hi, j).quotient;
  W t = lowest;
  if (lowest < highest && j < kMaxPower) {
    const TenthAndDigit<W> up_high = divide_by_ten(highest);
    const TenthAndDigit<W> up_low = divide_by_ten(lowest);
    const W up = up_low.tenth + (up_low.digit != 0 ? 1 : 0);
    if (up <= up_high.tenth) {  // the one multiple of 10^(j+1)
      lowest = highest = t = up;
      ++j;
    }
  }
  if (lowest == highest) {
    digit_words::strip_trailing_zeros(t, j);
    lowest = t;
  } else {
    t = nearest(j);
    if (t < lowest) t = lowest;
    if (t > highest) t = highest;
  }
  // Where the interval holds the power of ten 10^(k0 + j) and v lies below
  // it, the one-digit decimals just below it (9, 8 ... x 10^(k0 + j - 1))
  // are as short; the nearest of those or the power itself.  (Only then do
  // candidates of the same length have two different units.)
  if (lowest == 1 && j > 0 && divide_by_power_of_ten(r.mid, j).quotient == 0) {
    W u = nearest(j - 1);
    const W below = ceil_div(r.c_lo, j - 1);
    if (u < below) u = below;
    if (u < 10) {
      t = u;
      --j;
    }
  }
  return {t, k0 + j};
}

using shortest_interval::binary_with_subnormals;
using shortest_interval::Interval;
using shortest_interval::interval_of;

// The run in 64-bit words, for points v4 - below, v4, v4 + above below 2^60
// (every format of up to 58 bits): each point scaled by one product where
// that is exact (down by at most 5^27, or up by 2^twos alone), else by the
// fast step; false where that leaves a point unsettled.  The 8- and 16-bit
// formats and Float take this path, without a call or a 128-bit division.
[[gnu::always_inline]] inline bool narrow_run(std::uint64_t v4, std::uint64_t below, std::uint64_t above,
                                              bool low_inclusive, bool high_inclusive, const Scale& s,
                                              Run<std::uint64_t>& r) {
  const std::uint64_t points[3] = {v4 - below, v4, v4 + above};
  ScaledIn<std::uint64_t> out[3];
  const auto p5 = static_cast<std::uint64_t>(kPowersOfFive[static_cast<std::size_t>(s.fives < 27 ? s.fives : 27)]);
  if (s.twos <= 63 && s.fives <= 27 &&
      (s.up ? s.fives == 0 && (points[2] >> (63 - s.twos)) == 0 : points[2] <= ~std::uint64_t{0} / p5)) {
    const std::uint64_t mask = (std::uint64_t{1} << s.twos) - 1;
    for (int i = 0; i < 3; ++i) {
      if (s.up) {
        out[i] = {points[i] << s.twos, true, -1};
      } else {
        const std::uint64_t x = points[i] * p5, rest = x & mask;
        out[i] = {x >> s.twos, rest == 0, compare_half(rest, mask + 1)};
      }
    }
  } else if (!scale_fast_narrow(points, s, out)) {
    return false;
  }
  // (In arithmetic rather than branches: the parity of the significand is
  // a coin toss.)
  r = {out[0].quotient + 1 - static_cast<std::uint64_t>(low_inclusive && out[0].exact),
       out[2].quotient - static_cast<std::uint64_t>(!high_inclusive && out[2].exact), out[1].quotient, out[1].exact,
       out[1].half};
  return true;
}

/* Schubfach's steps (shortest_fast.cpp) over any interval that interval_of
   makes, in 128-bit words, with the scaling's error checked rather than
   proven small enough for a format: the points x of the interval (in
   units of 2^e2) and 10^k, the largest power of ten within its width,
   give y = x 2^e2 / 10^k = x 5^q 2^(e2 + q) (q = -k), and 5^q lies in
   [P, P + 3) x 2^a (powers_of_five.h), so y 2^sh lies in [x P, x P + 3x)
   for sh = -(a + e2 + q).  The points are taken as x 2^h with h = 136 - sh
   (sh lies between about 125 and 134), so that y's integer part is the
   product's bits from 136 up, wherever the value lies.  Where 5^q is exact
   (q = 0 to 55) the product is y itself; otherwise a point whose bounds
   share their integer part (in halves, for v) and lie above it is
   settled, no integer and no half, and one that is an integer or a half
   (only where 5^k divides x, k <= 55) is divided exactly.  Whatever is
   left (a point within 3x / 2^sh of an integer or a half, about 2^-10 of a
   unit for binary128 and 2^-60 for the 80-bit format) goes back to the
   general steps. */
constexpr int kPoint = 136;

// floor(log10(width)) for the widths interval_of makes: 4 units of 2^e2,
// 3 at the bottom of a binade, 17 at the bottom of an IBM hex binade;
// false for IBM's least normalized value.
inline bool width_scale(const Interval& in, int& k) {
  const uint128 width = in.below + in.above;
  if (width == 4) k = floor_log10_pow2(in.e2 + 2);
  else if (width == 3) k = floor_log10_three_pow2(in.e2);
  else if (width == 17) k = floor_log10_seventeen_pow2(in.e2);
  else return false;
  return true;
}

// z + x for a 128-bit x.
inline Wide256 plus(const Wide256& z, uint128 x) {
  const uint128 low = z.low + x;
  return {z.high + (low < x ? 1 : 0), low};
}

// floor(y 2^b) of one point from z = x 2^h P, with b = 0 or 1, and
// whether y 2^b is that integer; false where the bounds do not settle it.
struct Settled {
  uint128 floor;
  bool exact;
};
template <int kHalves>
[[gnu::always_inline]] inline bool settle(const Wide256& z, uint128 x, bool exact_power, Settled& out) {
  constexpr int kBits = kPoint - kHalves - 128;  // of z.high below the point
  constexpr uint128 kBelow = (uint128{1} << kBits) - 1;
  out.floor = z.high >> kBits;
  const bool rest = (z.high & kBelow) != 0 || z.low != 0;
  if (exact_power) {
    out.exact = !rest;
    return true;
  }
  out.exact = false;
  return rest && plus(z, 3 * x - 1).high >> kBits == out.floor;
}

// The same where 5^k divides x (k > 0): y 2^b = (x / 5^k) 2^(e2 - k + b).
inline bool settle_divisible(uint128 x, int k, int up, Settled& out) {
  if (k > digit_words::kMaxPowerOfFive<uint128>) return false;
  const digit_words::FiveInverse<uint128>& f = digit_words::kFiveInverses<uint128>[static_cast<std::size_t>(k)];
  const uint128 quotient = x * f.inverse;
  if (quotient > f.limit) return false;
  if (up >= 0) {
    out = {quotient << up, true};
  } else {
    if (up <= -128) return false;
    out = {quotient >> -up, (quotient & ((uint128{1} << -up) - 1)) == 0};
  }
  return true;
}

// a x b for b < 2^64.
inline Wide256 multiply_small(uint128 a, std::uint64_t b) {
  const uint128 low = uint128{static_cast<std::uint64_t>(a)} * b;
  const uint128 high = uint128{static_cast<std::uint64_t>(a >> 64)} * b + (low >> 64);
  return {high >> 64, high << 64 | static_cast<std::uint64_t>(low)};
}
inline Wide256 plus(const Wide256& a, const Wide256& b) {
  const uint128 low = a.low + b.low;
  return {a.high + b.high + (low < b.low ? 1 : 0), low};
}
inline Wide256 minus(const Wide256& a, const Wide256& b) {
  return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

// The digits from the three points settled at the scale 10^k (mid the
// floor of 2 v 10^-k), chosen in words of W bits (64 where they fit).
// False where the general steps must decide.
template <typename W>
[[gnu::always_inline]] inline bool choose_scaled(const Interval& in, int k, const Settled& lo, const Settled& mid,
                                                 const Settled& hi, ShortestDecimal& out) {
  // The multiples t x 10^k in the interval: c_lo to c_hi; v 10^-k: s, and
  // its fraction against 1/2.
  const W c_lo = static_cast<W>(lo.floor) + (lo.exact && in.low_inclusive ? 0 : 1);
  const W c_hi = static_cast<W>(hi.floor) - (hi.exact && !in.high_inclusive ? 1 : 0);
  const W s = static_cast<W>(mid.floor >> 1);
  const int half = (mid.floor & 1) == 0 ? -1 : (mid.exact ? 0 : 1);
  W t;
  int level = k;
  if (const W sp = divide_by_ten(s).tenth; s >= 10 && (c_lo <= 10 * sp) != (10 * sp + 10 <= c_hi)) {
    // A multiple of 10^(k + 1) next to v, the only one the interval can
    // hold (both would be two).
    t = sp + (c_lo <= 10 * sp ? 0 : 1);
    level = k + 1;
  } else {
    const bool u_in = c_lo <= s, w_in = s + 1 <= c_hi;
    if (s >= 10 && c_lo <= 10 * sp && 10 * sp + 10 <= c_hi) return false;
    if (!u_in && !w_in) return false;
    // The one in the interval; of both the nearer, of two as near the even one.
    t = s + (u_in != w_in ? (w_in ? 1 : 0) : (half > 0 || (half == 0 && (s & 1) != 0) ? 1 : 0));
  }
  digit_words::strip_trailing_zeros(t, level);
  out = {t, level};
  return true;
}

// The steps above, the digits chosen in words of W bits.  False where the
// general steps must decide.
template <typename W>
[[gnu::always_inline]] inline bool scaled_digits(const Interval& in, ShortestDecimal& out) {
  int k;
  if (!width_scale(in, k)) return false;
  const int q = -k;
  if (q < kMinPow5 || q > kMaxPow5) return false;
  Pow5Approximation far;
  const Pow5Approximation& p = approximate_pow5(q, far);
  const int h = kPoint + p.exponent + in.e2 + q;
  // (x 2^h below 2^126, so that z and the bounds fit 256 bits)
  if (h < 0 || bit_length(in.v4) + h > 126) return false;
  const uint128 x = in.v4 << h;
  const Wide256 zv = multiply_full(x, p.significand);
  const Wide256 zl = minus(zv, multiply_small(p.significand, static_cast<std::uint64_t>(in.below << h)));
  const Wide256 zh = plus(zv, multiply_small(p.significand, static_cast<std::uint64_t>(in.above << h)));
  Settled lo, mid, hi;
  const int up = in.e2 - k;
  if (!settle<0>(zl, x - (in.below << h), p.exact, lo) && !(q < 0 && settle_divisible(in.v4 - in.below, k, up, lo)))
    return false;
  if (!settle<0>(zh, x + (in.above << h), p.exact, hi) && !(q < 0 && settle_divisible(in.v4 + in.above, k, up, hi)))
    return false;
  if (!settle<1>(zv, x, p.exact, mid) && !(q < 0 && settle_divisible(in.v4, k, up + 1, mid))) return false;
  return choose_scaled<W>(in, k, lo, mid, hi, out);
}

/* The same steps in 64-bit words, for the formats of up to 56 bits (v4
   below 2^58, 2^57 at a binade's bottom): y's integer part at bit 130 of
   the product (133 where the width is 17), so that the point x 2^h,
   h = point + a + e2 + q, is whole and below 2^64: with P in [2^127,
   2^128), x 2^h lies in (y 2^(point - 128), y 2^(point - 127)], and y in
   [v4 / width, 10 v4 / width); 2^(point - 128) is at least the width (so
   h >= 0), and 10 v4 2^(point - 127) / width stays below 2^64.  x 2^h P is
   two 64 x 128-bit products' 192 bits.  A point is settled as settle does,
   its bounds [x P, x P + 3x) sharing their integer part when the bits
   below it are not within 4 x 2^64 of the next one (3x < 2^66). */
struct Product192 {
  uint128 top;         // bits 64 to 191
  std::uint64_t low;  // bits 0 to 63
};
inline Product192 multiply_192(uint128 p, std::uint64_t x) {
  const uint128 low = uint128{static_cast<std::uint64_t>(p)} * x;
  const uint128 top = uint128{static_cast<std::uint64_t>(p >> 64)} * x + (low >> 64);
  return {top, static_cast<std::uint64_t>(low)};
}
// floor(z / 2^(64 + bits)) and whether z is a multiple of it (exact
// powers), or settled from the bounds; false where they do not settle it.
inline bool settle_narrow(const Product192& z, int bits, bool exact_power, Settled& out) {
  const uint128 below = z.top & ((uint128{1} << bits) - 1);
  out.floor = z.top >> bits;
  const bool rest = below != 0 || z.low != 0;
  if (exact_power) {
    out.exact = !rest;
    return true;
  }
  out.exact = false;
  return rest && below <= (uint128{1} << bits) - 5;
}

[[gnu::noinline]] bool scaled_digits_narrow(const Interval& in, ShortestDecimal& out) {
  int k;
  if (!width_scale(in, k)) return false;
  const int q = -k;
  if (q < -kNearPow5 || q > kNearPow5) return false;
  const Pow5Approximation& p = kNearPowersOfFive[static_cast<std::size_t>(q + kNearPow5)];
  const int point = in.below + in.above == 17 ? 133 : 130;
  const int h = point + p.exponent + in.e2 + q;
  const uint128 top = in.v4 + in.above;
  if (h < 0 || h > 63 || (top >> (64 - h)) != 0) return false;
  const auto xv = static_cast<std::uint64_t>(in.v4) << h;
  const auto xl = static_cast<std::uint64_t>(in.v4 - in.below) << h, xh = static_cast<std::uint64_t>(top) << h;
  Settled lo, mid, hi;
  const int up = in.e2 - k;
  const int bits = point - 64;
  if (!settle_narrow(multiply_192(p.significand, xl), bits, p.exact, lo) &&
      !(q < 0 && settle_divisible(in.v4 - in.below, k, up, lo)))
    return false;
  if (!settle_narrow(multiply_192(p.significand, xh), bits, p.exact, hi) &&
      !(q < 0 && settle_divisible(top, k, up, hi)))
    return false;
  if (!settle_narrow(multiply_192(p.significand, xv), bits - 1, p.exact, mid) &&
      !(q < 0 && settle_divisible(in.v4, k, up + 1, mid)))
    return false;
  return choose_scaled<std::uint64_t>(in, k, lo, mid, hi, out);
}

// The fast steps where the numbers fit them; only the exact step (BigInt
// scaling, the digits chosen in 128-bit words) when `kExactOnly`, for
// testing one against the other.  W as for scaled_digits.
template <bool kExactOnly, bool kGeneral, typename W = uint128>
[[gnu::always_inline]] inline ShortestDecimal shortest_decimal_by(uint128 significand, int exponent,
                                                                  const BinaryFormat& f) {
  const Interval in = interval_of<kGeneral>(significand, exponent, f);
  ShortestDecimal d;
  if constexpr (!kExactOnly && sizeof(W) == 8) {
    if (shortest_interval::WordDecimal w; shortest_interval::interval_digits_words(in, w)) [[likely]] {
      digit_words::strip_trailing_zeros(w.digits, w.exponent);
      return {w.digits, w.exponent};
    }
    if (scaled_digits_narrow(in, d)) return d;
  }
  if (!kExactOnly && scaled_digits<W>(in, d)) [[likely]]
    return d;
  const uint128 v4 = in.v4;
  const uint128 lo4 = v4 - in.below;
  const uint128 hi4 = v4 + in.above;

  // 10^k0 <= 2^e2, so a run of multiples of 10^k0 lies in the interval.
  const int e2 = in.e2;
  const int k0 = floor_log10_pow2(e2);
  // Up: twos = e2 - k0 >= 0, fives = k0 >= 0; down: twos = k0 - e2 > 0, fives = -k0 > 0.
  const Scale s{e2 >= 0, std::abs(e2 - k0), std::abs(k0)};

  Run<std::uint64_t> narrow;
  if (!kExactOnly && (hi4 >> 60) == 0 &&
      narrow_run(static_cast<std::uint64_t>(v4), static_cast<std::uint64_t>(in.below),
                 static_cast<std::uint64_t>(in.above), in.low_inclusive, in.high_inclusive, s, narrow))
    return select_digits<std::uint64_t>(narrow, k0);
  Scaled lo, mid, hi;
  if (kExactOnly) {
    lo = scale_big(lo4, s);
    mid = scale_big(v4, s);
    hi = scale_big(hi4, s);
  } else {
    scale(lo4, s, lo);
    scale(v4, s, mid);
    scale(hi4, s, hi);
  }
  const uint128 c_lo = in.low_inclusive ? lo.quotient + (lo.exact ? 0 : 1) : lo.quotient + 1;
  const uint128 c_hi = !in.high_inclusive && hi.exact ? hi.quotient - 1 : hi.quotient;
  if (!kExactOnly && (c_hi >> 64) == 0)  // 64-bit words are faster
    return select_digits<std::uint64_t>({static_cast<std::uint64_t>(c_lo), static_cast<std::uint64_t>(c_hi),
                                         static_cast<std::uint64_t>(mid.quotient), mid.exact, mid.half},
                                        k0);
  return select_digits<uint128>({c_lo, c_hi, mid.quotient, mid.exact, mid.half}, k0);
}

}  // namespace

DecimalDigits digits_of(const ShortestDecimal& d) {
  DecimalDigits out;
  const int count = digit_words::decimal_length(d.digits);
  out.count = count;
  out.point = d.exponent + count;
  digit_words::write_decimal(d.digits, count, out.chars.data());
  return out;
}

// The IEEE formats (and the other binary formats with subnormals) take a
// copy of the steps compiled for their interval alone; those of up to 56
// bits take 64-bit words.
ShortestDecimal shortest_decimal(uint128 significand, int exponent, const BinaryFormat& f) {
  // Double, Float, binary16 and bfloat16: all of their values in words.
  if (ShortestDecimal words; shortest_decimal_words(significand, exponent, f, words)) return words;
  if (f.precision <= 56) {
    if (binary_with_subnormals(f)) [[likely]]
      return shortest_decimal_by<false, false, std::uint64_t>(significand, exponent, f);
    return shortest_decimal_by<false, true, std::uint64_t>(significand, exponent, f);
  }
  if (binary_with_subnormals(f)) [[likely]]
    return shortest_decimal_by<false, false>(significand, exponent, f);
  return shortest_decimal_by<false, true>(significand, exponent, f);
}

DecimalDigits shortest_digits(uint128 significand, int exponent, const BinaryFormat& f) {
  return digits_of(shortest_decimal(significand, exponent, f));
}

template <const BinaryFormat& F>
ShortestDecimal shortest_decimal_of(uint128 significand, int exponent) {
  if constexpr (F == kDoubleFormat || F == kFloatFormat || F == kBinary16Format || F == kBFloat16Format) {
    ShortestDecimal words;
    shortest_decimal_words(significand, exponent, F, words);
    return words;
  }
  using W = std::conditional_t<(F.precision <= 56), std::uint64_t, uint128>;
  return shortest_decimal_by<false, !binary_with_subnormals(F), W>(significand, exponent, F);
}
template ShortestDecimal shortest_decimal_of<kBinary16Format>(uint128, int);
template ShortestDecimal shortest_decimal_of<kBFloat16Format>(uint128, int);
template ShortestDecimal shortest_decimal_of<kFloat8E5M2Format>(uint128, int);
template ShortestDecimal shortest_decimal_of<kFloat8E4M3FnFormat>(uint128, int);
template ShortestDecimal shortest_decimal_of<kExtendedFormat>(uint128, int);
template ShortestDecimal shortest_decimal_of<kBinary128Format>(uint128, int);
template ShortestDecimal shortest_decimal_of<kIbm32Format>(uint128, int);
template ShortestDecimal shortest_decimal_of<kIbm64Format>(uint128, int);
template ShortestDecimal shortest_decimal_of<kVaxFFormat>(uint128, int);
template ShortestDecimal shortest_decimal_of<kVaxDFormat>(uint128, int);
template ShortestDecimal shortest_decimal_of<kVaxGFormat>(uint128, int);

DecimalDigits shortest_digits_exact(uint128 significand, int exponent, const BinaryFormat& f) {
  if (binary_with_subnormals(f)) return digits_of(shortest_decimal_by<true, false>(significand, exponent, f));
  return digits_of(shortest_decimal_by<true, true>(significand, exponent, f));
}

}  // namespace quorvex
