#include "shortest_digits.h"

#include <cstdint>
#include <cstdlib>

#include "powers_of_five.h"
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

constexpr const std::array<uint128, 39>& kPowersOfTen = kExactPowersOfTen;  // 10^0 to 10^38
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

// Writes t < 10^count as `count` digits; a 128-bit t in 64-bit pieces of
// 18 digits, whose divisions by 10 are multiplications.
void write_digits(std::uint64_t t, int count, char* out) {
  for (int i = count - 1; i >= 0; --i, t /= 10) out[i] = static_cast<char>('0' + static_cast<int>(t % 10));
}
void write_digits(uint128 t, int count, char* out) {
  constexpr std::uint64_t k10e18 = 1000000000000000000u;
  for (; count > 18; count -= 18) {
    const uint128 high = t / k10e18;
    write_digits(static_cast<std::uint64_t>(t - high * k10e18), 18, out + count - 18);
    t = high;
  }
  write_digits(static_cast<std::uint64_t>(t), count, out);
}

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

template <typename W>
void select_digits(const Run<W>& r, int k0, DecimalDigits& d) {
  constexpr int kMaxPower = sizeof(W) == 8 ? 19 : 38;  // 10^19 < 2^64, 10^38 < 2^128
  const auto power = [](int i) { return static_cast<W>(kPowersOfTen[static_cast<std::size_t>(i)]); };
  // v / 10^(k0 + level): its integer part q, the first digit cut off
  // (none at level 0) and whether anything below that is nonzero.  Every
  // step up is a division by the constant 10.
  struct Level {
    W lo, hi;  // ceil(c_lo / 10^level), floor(c_hi / 10^level)
    W q;
    int top;
    bool sticky;
  };
  const auto up = [](const Level& l) {
    const TenthAndDigit<W> lo = divide_by_ten(l.lo), q = divide_by_ten(l.q);
    return Level{lo.tenth + (lo.digit != 0 ? 1 : 0), divide_by_ten(l.hi).tenth, q.tenth, q.digit,
                 l.sticky || l.top > 0};
  };
  // v at that level rounded to nearest, ties to even.
  // (In flags rather than branches: the digits are as good as random.)
  const auto nearest = [&](const Level& l) {
    const int cut = (l.top > 5) - (l.top < 5) + (l.top == 5 && l.sticky);
    const int half = l.top < 0 ? r.mid_half : cut;
    return l.q + static_cast<W>((half > 0) | (half == 0 && (l.q & 1) != 0));
  };
  // The largest power of ten with a multiple in [c_lo, c_hi].
  Level at{r.c_lo, r.c_hi, r.mid, -1, !r.mid_exact};
  Level below = at;
  int j = 0;
  for (Level next = up(at); next.lo <= next.hi; next = up(next)) {
    below = at;
    at = next;
    ++j;
  }
  W t = nearest(at);
  if (t < at.lo) t = at.lo;
  if (t > at.hi) t = at.hi;
  // Where the interval holds the power of ten 10^(k0 + j) and v lies below
  // it, the one-digit decimals just below it (9, 8 ... x 10^(k0 + j - 1))
  // are as short; the nearest of those or the power itself.  (Only then do
  // candidates of the same length have two different units.)
  if (at.lo == 1 && j > 0 && at.q == 0) {
    W u = nearest(below);
    if (u < below.lo) u = below.lo;
    if (u < 10) {
      t = u;
      --j;
    }
  }

  int count = 1;
  while (count <= kMaxPower && t >= power(count)) ++count;
  // Trailing zeros cannot occur at the largest power; drop any all the same.
  for (TenthAndDigit<W> x = divide_by_ten(t); x.digit == 0; x = divide_by_ten(t)) {
    t = x.tenth;
    --count;
    ++j;
  }
  d.count = count;
  d.point = k0 + j + count;
  write_digits(t, count, d.chars.data());
}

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

template <bool kGeneral>
[[gnu::always_inline]] inline Interval interval_of(uint128 significand, int exponent, const BinaryFormat& f) {
  const int quantum = f.subnormal_quantum();
  if (!kGeneral) {
    // The canonical significand and exponent of the value in format f.
    const int top = exponent + bit_length(significand) - f.precision;
    const int e = top > quantum ? top : quantum;
    const uint128 m = e >= exponent ? significand >> (e - exponent) : significand << (exponent - e);
    const bool inclusive = (m & 1) == 0;
    const bool narrow_below = m == wide_integer_bit(f) && e > quantum;
    return {m << 2, narrow_below ? uint128{1} : uint128{2}, 2, e - 2, inclusive, inclusive};
  }
  const int leading = exponent + bit_length(significand) - 1;
  const int e = f.radix_bits != 1 && leading < f.min_exponent ? quantum : f.quantum_at(leading);
  const uint128 m = e >= exponent ? significand >> (e - exponent) : significand << (exponent - e);
  const bool inclusive = f.precision == 1 ? ((e + f.bias()) & 1) == 0 : (m & 1) == 0;
  if (f.radix_bits == 1) {
    const bool narrow_below = m == wide_integer_bit(f) && (e > quantum || !f.subnormals);
    return {m << 2, narrow_below ? uint128{1} : uint128{2}, 2, e - 2, inclusive, inclusive};
  }
  if (leading < f.min_exponent || m != uint128{1} << (f.precision - f.radix_bits))
    return {m << 2, 2, 2, e - 2, inclusive, inclusive};
  const uint128 v = m << 5;  // at 2^(E - 5)
  if (leading == f.min_exponent) return {v, v >> 1, 16, e - 5, false, inclusive};
  return {v, 1, 16, e - 5, inclusive, inclusive};
}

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

// The fast steps where the numbers fit them; only the exact step (BigInt
// scaling, the digits chosen in 128-bit words) when `kExactOnly`, for
// testing one against the other.
template <bool kExactOnly, bool kGeneral>
[[gnu::always_inline]] inline DecimalDigits shortest_digits_by(uint128 significand, int exponent, const BinaryFormat& f) {
  const Interval in = interval_of<kGeneral>(significand, exponent, f);
  const uint128 v4 = in.v4;
  const uint128 lo4 = v4 - in.below;
  const uint128 hi4 = v4 + in.above;

  // 10^k0 <= 2^e2, so a run of multiples of 10^k0 lies in the interval.
  const int e2 = in.e2;
  const int k0 = floor_log10_pow2(e2);
  // Up: twos = e2 - k0 >= 0, fives = k0 >= 0; down: twos = k0 - e2 > 0, fives = -k0 > 0.
  const Scale s{e2 >= 0, std::abs(e2 - k0), std::abs(k0)};

  DecimalDigits d{};
  Run<std::uint64_t> narrow;
  if (!kExactOnly && (hi4 >> 60) == 0 &&
      narrow_run(static_cast<std::uint64_t>(v4), static_cast<std::uint64_t>(in.below),
                 static_cast<std::uint64_t>(in.above), in.low_inclusive, in.high_inclusive, s, narrow)) {
    select_digits<std::uint64_t>(narrow, k0, d);
    return d;
  }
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
    select_digits<std::uint64_t>({static_cast<std::uint64_t>(c_lo), static_cast<std::uint64_t>(c_hi),
                                  static_cast<std::uint64_t>(mid.quotient), mid.exact, mid.half},
                                 k0, d);
  else
    select_digits<uint128>({c_lo, c_hi, mid.quotient, mid.exact, mid.half}, k0, d);
  return d;
}

}  // namespace

// The IEEE formats (and the other binary formats with subnormals) take a
// copy of the steps compiled for their interval alone.
DecimalDigits shortest_digits(uint128 significand, int exponent, const BinaryFormat& f) {
  if (binary_with_subnormals(f)) [[likely]]
    return shortest_digits_by<false, false>(significand, exponent, f);
  return shortest_digits_by<false, true>(significand, exponent, f);
}

DecimalDigits shortest_digits_exact(uint128 significand, int exponent, const BinaryFormat& f) {
  if (binary_with_subnormals(f)) return shortest_digits_by<true, false>(significand, exponent, f);
  return shortest_digits_by<true, true>(significand, exponent, f);
}

}  // namespace quorvex
