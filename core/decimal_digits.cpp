#include "decimal_digits.h"

#include <bit>

#include "big_int.h"
#include "powers_of_five.h"

namespace quorvex {

namespace {

constexpr const std::array<uint128, 39>& kPowersOfTen = kExactPowersOfTen;  // 10^0 to 10^38
static_assert(kMaxLeadingDigits + 3 < static_cast<int>(kPowersOfTen.size()));

constexpr int clamp_count(int n) { return n < 1 ? 1 : (n > kMaxLeadingDigits ? kMaxLeadingDigits : n); }

// Writes v < 10^digits as exactly `digits` digits ending at `end`, two at
// a time from the end.
void write_small(std::uint32_t v, int digits, char* end) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  for (; digits >= 2; digits -= 2, v /= 100) {
    end -= 2;
    end[0] = kPairs[2 * (v % 100)];
    end[1] = kPairs[2 * (v % 100) + 1];
  }
  if (digits == 1) end[-1] = static_cast<char>('0' + v);
}

// The same for v < 10^16, in two independent halves of 8 digits.
void write_up_to_16(std::uint64_t v, int digits, char* end) {
  if (digits <= 8) return write_small(static_cast<std::uint32_t>(v), digits, end);
  const std::uint64_t high = v / 100000000;
  write_small(static_cast<std::uint32_t>(v - high * 100000000), 8, end);
  write_small(static_cast<std::uint32_t>(high), digits - 8, end - 8);
}

// Writes x < 10^count as exactly `count` digits (up to 32).
void write_digits(uint128 x, int count, char* out) {
  char* end = out + count;
  if (count <= 16) return write_up_to_16(static_cast<std::uint64_t>(x), count, end);
  constexpr std::uint64_t k10e16 = 10000000000000000u;
  const auto high = static_cast<std::uint64_t>(x / k10e16);
  write_up_to_16(static_cast<std::uint64_t>(x - uint128{high} * k10e16), 16, end);
  write_up_to_16(high, count - 16, end - 16);
}

// t (n or, before a carry, 10^n) rounded digits with the point of the
// unrounded value, as LeadingDigits.
void finish(uint128 t, int n, int point, LeadingDigits& out) {
  if (t == kPowersOfTen[static_cast<std::size_t>(n)]) {
    t /= 10;
    ++point;
  }
  out.count = n;
  out.point = point;
  write_digits(t, n, out.chars.data());
}

// floor(significand x 2^exponent x 10^scale), and whether anything was cut.
uint128 scaled_floor(std::uint64_t significand, int exponent, int scale, bool& inexact) {
  // significand x 2^exponent x 5^scale x 2^scale, the powers of two merged.
  BigInt num(significand);
  BigInt den(1);
  if (scale >= 0) num.multiply_pow5(scale); else den.multiply_pow5(-scale);
  const int shift = exponent + scale;
  uint128 q;
  if (den.is_one()) {
    if (shift >= 0) num.shift_left(shift);
    q = num.divide_by_power_of_two(shift >= 0 ? 0 : -shift);
  } else {
    // The divisor normalised in the shift that scales it; the remainder,
    // scaled alike, is only asked whether it is zero.
    const int scale_den = shift >= 0 ? 0 : -shift;
    const int normalise = BigInt::normalising_shift(den.bit_length() + scale_den);
    den.shift_left(scale_den + normalise);
    num.shift_left((shift >= 0 ? shift : 0) + normalise);
    q = num.divide(den);
  }
  inexact = !num.is_zero();
  return q;
}

// A 192-bit number, three limbs least significant first.
struct Wide {
  std::uint64_t limb[3];
};

// x >> b for 64 <= b < 192, when the result fits 128 bits.
uint128 shift_right(const Wide& x, int b) {
  const uint128 top = uint128{x.limb[2]} << 64 | x.limb[1];  // x >> 64
  return top >> (b - 64);
}

// Bit b of x, and whether any bit below b is set.
bool bit(const Wide& x, int b) { return (x.limb[b / 64] >> (b % 64) & 1) != 0; }
bool any_below(const Wide& x, int b) {
  for (int i = 0; i < b / 64; ++i)
    if (x.limb[i] != 0) return true;
  return b % 64 != 0 && (x.limb[b / 64] & ((std::uint64_t{1} << (b % 64)) - 1)) != 0;
}

// The n digits of Y = x / 2^b, when 10^(n-1) <= Y < 10^(n+1), with the
// point of Y x 10^-scale; nothing when Y lies outside.  Int is the type
// the integer part fits: 64 bits up to 19 digits, else 128.
template <typename Int>
bool round_fixed(const Wide& x, int b, int n, int scale, uint128 integer, LeadingDigits& out) {
  const auto nn = static_cast<std::size_t>(n);
  if (integer < kPowersOfTen[nn - 1] || integer >= kPowersOfTen[nn + 1]) return false;
  const auto value = static_cast<Int>(integer);
  Int t;
  bool up;
  int length;
  if (integer < kPowersOfTen[nn]) {  // n integer digits: round on the fraction
    length = n;
    t = value;
    up = bit(x, b - 1) && (any_below(x, b - 1) || (t & 1) != 0);
  } else {  // n + 1 digits: round on the last one and the fraction
    length = n + 1;
    t = value / 10;
    const auto last = static_cast<int>(value - t * 10);
    up = last > 5 || (last == 5 && (any_below(x, b) || (t & 1) != 0));
  }
  if (up) ++t;
  finish(uint128{t}, n, length - scale, out);
  return true;
}

/* What the bracket leaves open is a Y within 3 M of a rounding boundary,
   and an exact tie or an exact integer Y is one of those.  Below 10^0 the
   scale is a positive power of ten, exact up to 5^55 and so in the bracket
   already; above, Y = v / 10^k is such a binary fraction exactly when 5^k
   divides the significand, and is then (significand / 5^k) x 2^(exponent
   - k), whose bits place at 2^b give the exact X.  So texts of values like
   1.25e21 at 2 digits are settled here. */
bool exact_quotient(std::uint64_t significand, int exponent, int scale, int b, int n, LeadingDigits& out) {
  const int k = -scale;
  if (k > 27) return false;
  std::uint64_t power = 1;
  for (int i = 0; i < k; ++i) power *= 5;
  if (significand % power != 0) return false;
  const std::uint64_t r = significand / power;
  const int shift = exponent - k + b;  // X = r x 2^shift
  if (shift < 0 || shift + (64 - std::countl_zero(r)) > 192) return false;
  Wide x{{0, 0, 0}};
  const int limb = shift / 64, part = shift % 64;
  x.limb[limb] = r << part;
  if (part != 0 && limb + 1 < 3) x.limb[limb + 1] = r >> (64 - part);
  const uint128 integer = shift_right(x, b);
  if ((integer >> 64) == 0) return round_fixed<std::uint64_t>(x, b, n, scale, integer, out);
  return round_fixed<uint128>(x, b, n, scale, integer, out);
}

// The fast step, writing its result in place: no optional is copied on
// the way out of the hot path.
bool fast_step(std::uint64_t significand, int exponent, int n, LeadingDigits& out) {
  /* With v = M x 2^e (M = significand x 2^a in [2^63, 2^64)) and
     k0 = floor(log10 2^(63 + e)), floor(log10 v) is k0 or k0 + 1, so
     Y = v x 10^(n - 1 - k0) lies in [10^(n-1), 10^(n+1)).  With 10^s =
     5^s x 2^s and 5^s in [P, P + 3) x 2^pe:
       Y in [X, X + 3 M) / 2^b,  X = M x P (192 bits),  b = -(e + s + pe).
     Y < 10^31 < 2^104 and X >= 2^190 put b between 86 and 191.  The
     rounding reads the bits of X from b - 1 up, and whether any below them
     is set.  When adding 3 M < 2^66 changes no bit from b - 1 up and some
     bit below is set already, both bounds, and every value between them,
     give the same digits; otherwise (a tie, or a value within 3 M of the
     boundary) the exact step decides. */
  const int a = std::countl_zero(significand);
  const std::uint64_t m = significand << a;
  const int e = exponent - a;
  const int scale = n - 1 - floor_log10_pow2(63 + e);
  Pow5Approximation far;
  const Pow5Approximation& p = approximate_pow5(scale, far);
  const uint128 low = uint128{m} * static_cast<std::uint64_t>(p.significand);
  const uint128 high = uint128{m} * static_cast<std::uint64_t>(p.significand >> 64) + (low >> 64);
  const Wide x{{static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(high),
                static_cast<std::uint64_t>(high >> 64)}};
  const int b = -(e + scale + p.exponent);
  if (b < 86 || b > 191) return false;  // never, by the bounds above
  if (!p.exact) {
    // X + 3 M = M (P + 3) < 2^64 (2^128 + 3) stays within 192 bits.
    Wide upper = x;
    const uint128 add = uint128{x.limb[0]} + uint128{m} * 3;
    upper.limb[0] = static_cast<std::uint64_t>(add);
    const uint128 mid = uint128{x.limb[1]} + (add >> 64);
    upper.limb[1] = static_cast<std::uint64_t>(mid);
    upper.limb[2] = x.limb[2] + static_cast<std::uint64_t>(mid >> 64);
    if (shift_right(x, b - 1) != shift_right(upper, b - 1) || !any_below(x, b - 1))
      return scale < 0 && exact_quotient(significand, exponent, scale, b, n, out);
  }
  const uint128 integer = shift_right(x, b);
  if ((integer >> 64) == 0) return round_fixed<std::uint64_t>(x, b, n, scale, integer, out);
  return round_fixed<uint128>(x, b, n, scale, integer, out);
}

}  // namespace

std::optional<LeadingDigits> leading_digits_fast(std::uint64_t significand, int exponent, int n) {
  LeadingDigits d;
  if (!fast_step(significand, exponent, clamp_count(n), d)) return std::nullopt;
  return d;
}

LeadingDigits leading_digits_exact(std::uint64_t significand, int exponent, int n) {
  n = clamp_count(n);
  /* Let k = floor(log10 v) and k0 = floor(log10 2^floor(log2 v)), so
     k0 <= k <= k0 + 1, and T = floor(v x 10^(n - k0)) lies in
     [10^n, 10^(n+2)): it has n + 1 or n + 2 digits.  The excess digits of
     T, with the remainder of the division as a sticky bit, round it to n
     digits, ties to even; a carry out of the first digit gives 10^n,
     written as 1 and n - 1 zeros with the point one higher.  One division,
     whatever the value. */
  const int k0 = floor_log10_pow2(63 - std::countl_zero(significand) + exponent);
  const int scale = n - k0;
  bool inexact = false;
  const uint128 big = scaled_floor(significand, exponent, scale, inexact);
  int length = n + 1;
  if (big >= kPowersOfTen[static_cast<std::size_t>(length)]) ++length;
  const uint128 unit = kPowersOfTen[static_cast<std::size_t>(length - n)];
  uint128 t = big / unit;
  const uint128 rest = big - t * unit;
  const uint128 half = unit / 2;
  if (rest > half || (rest == half && (inexact || (t & 1) != 0))) ++t;
  LeadingDigits d;
  finish(t, n, length - scale, d);  // big < 10^length, so v < 10^(length - scale)
  return d;
}

LeadingDigits leading_digits(std::uint64_t significand, int exponent, int n) {
  LeadingDigits d;  // the result, written in place by either step
  if (!fast_step(significand, exponent, clamp_count(n), d)) d = leading_digits_exact(significand, exponent, n);
  return d;
}

}  // namespace quorvex
