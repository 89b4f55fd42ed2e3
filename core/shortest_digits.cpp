#include "shortest_digits.h"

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
   numbers fit (the 8- and 16-bit formats always, Float nearly always),
   with BigInt otherwise. */

constexpr std::array<uint128, 39> make_powers_of_ten() {
  std::array<uint128, 39> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}
constexpr std::array<uint128, 39> kPowersOfTen = make_powers_of_ten();  // 10^0 to 10^38

// 5^0 to 5^55, the powers below 2^128.
constexpr std::array<uint128, 56> make_powers_of_five() {
  std::array<uint128, 56> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
  return p;
}
constexpr std::array<uint128, 56> kPowersOfFive = make_powers_of_five();

// floor(n x 2^twos x 5^fives / ...) for one interval point n: the scaled
// value's integer part, whether a fraction is left, and (for v itself) how
// the fraction compares with one half.
struct Scaled {
  uint128 quotient;
  bool exact;
  int half;  // -1, 0, +1: the fraction below, at or above 1/2
};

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

Scaled scale(uint128 n, const Scale& s) {
  Scaled out;
  if (scale_small(n, s, out)) return out;
  return scale_big(n, s);
}

}  // namespace

DecimalDigits shortest_digits(uint128 significand, int exponent, const BinaryFormat& f) {
  // The canonical significand and exponent of the value in format f.
  const int quantum = f.subnormal_quantum();
  const int top = exponent + bit_length(significand) - f.precision;
  const int e = top > quantum ? top : quantum;
  const uint128 m = e >= exponent ? significand >> (e - exponent) : significand << (exponent - e);

  const bool inclusive = (m & 1) == 0;
  const bool narrow_below = m == wide_integer_bit(f) && e > quantum;
  const uint128 v4 = m << 2;
  const uint128 lo4 = v4 - (narrow_below ? 1 : 2);
  const uint128 hi4 = v4 + 2;

  // 10^k0 <= 2^(e-2), so a run of multiples of 10^k0 lies in the interval.
  const int e2 = e - 2;
  const int k0 = floor_log10_pow2(e2);
  const Scale s = e2 >= 0 ? Scale{true, e2 - k0, k0} : Scale{false, k0 - e2, -k0};

  const Scaled lo = scale(lo4, s);
  const Scaled mid = scale(v4, s);
  const Scaled hi = scale(hi4, s);
  const uint128 c_lo = inclusive ? lo.quotient + (lo.exact ? 0 : 1) : lo.quotient + 1;
  const uint128 c_hi = !inclusive && hi.exact ? hi.quotient - 1 : hi.quotient;

  // The largest power of ten with a multiple in [c_lo, c_hi].
  int j = 0;
  while (j + 1 < static_cast<int>(kPowersOfTen.size()) &&
         c_hi / kPowersOfTen[static_cast<std::size_t>(j + 1)] * kPowersOfTen[static_cast<std::size_t>(j + 1)] >= c_lo)
    ++j;
  const uint128 p = kPowersOfTen[static_cast<std::size_t>(j)];
  const uint128 t_min = (c_lo + p - 1) / p;
  const uint128 t_max = c_hi / p;

  // v / 10^(k0 + level) rounded to nearest, ties to even.
  const auto nearest = [&](int level) {
    const uint128 unit = kPowersOfTen[static_cast<std::size_t>(level)];
    const uint128 below = mid.quotient / unit;
    int half = mid.half;
    if (level > 0) {
      const uint128 rest = mid.quotient % unit;
      const uint128 unit_half = unit / 2;
      half = rest < unit_half ? -1 : (rest > unit_half ? 1 : (mid.exact ? 0 : 1));
    }
    return half > 0 || (half == 0 && (below & 1) != 0) ? below + 1 : below;
  };
  uint128 t = nearest(j);
  if (t < t_min) t = t_min;
  if (t > t_max) t = t_max;
  // Where the interval holds the power of ten 10^(k0 + j) and v lies below
  // it, the one-digit decimals just below it (9, 8 ... x 10^(k0 + j - 1))
  // are as short; the nearest of those or the power itself.  (Only then do
  // candidates of the same length have two different units.)
  if (t_min == 1 && j > 0 && mid.quotient < p) {
    const uint128 unit = kPowersOfTen[static_cast<std::size_t>(j - 1)];
    const uint128 u_min = (c_lo + unit - 1) / unit;
    uint128 u = nearest(j - 1);
    if (u < u_min) u = u_min;
    if (u < 10) {
      t = u;
      --j;
    }
  }

  DecimalDigits d{};
  int count = 0;
  while (t >= kPowersOfTen[static_cast<std::size_t>(count)]) ++count;  // t < 2^119 < 10^36
  // Trailing zeros cannot occur at the largest power; drop any all the same.
  while (t % 10 == 0) {
    t /= 10;
    --count;
    ++j;
  }
  d.count = count;
  d.point = k0 + j + count;
  for (int i = count - 1; i >= 0; --i, t /= 10) d.chars[static_cast<std::size_t>(i)] = static_cast<char>('0' + static_cast<int>(t % 10));
  return d;
}

}  // namespace quorvex
