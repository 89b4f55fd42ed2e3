#include "decimal_digits.h"

#include <bit>

#include "big_int.h"

namespace quorvex {

namespace {

// floor(significand x 2^exponent x 10^scale), and whether anything was cut.
uint128 scaled_floor(std::uint64_t significand, int exponent, int scale, bool& inexact) {
  // significand x 2^exponent x 5^scale x 2^scale, the powers of two merged.
  BigInt num(significand);
  BigInt den(1);
  if (scale >= 0) num.multiply_pow5(scale); else den.multiply_pow5(-scale);
  const int shift = exponent + scale;
  uint128 q;
  if (shift >= 0) {
    num.shift_left(shift);
    q = num.divide(den);
  } else if (scale >= 0) {
    q = num.divide_by_power_of_two(-shift);  // the divisor is 2^-shift
  } else {
    den.shift_left(-shift);
    q = num.divide(den);
  }
  inexact = !num.is_zero();
  return q;
}

uint128 power_of_ten(int n) {
  uint128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Writes x < 10^count as exactly `count` digits, splitting off the low 19
// so that the digit loop runs on 64-bit numbers.
void write_digits(uint128 x, int count, char* out) {
  constexpr std::uint64_t k10e19 = 10000000000000000000u;
  std::uint64_t high = static_cast<std::uint64_t>(x / k10e19);
  std::uint64_t low = static_cast<std::uint64_t>(x - uint128{high} * k10e19);
  for (int i = count - 1; i >= 0; --i) {
    if (count - 1 - i < 19) {
      out[i] = static_cast<char>('0' + low % 10);
      low /= 10;
    } else {
      out[i] = static_cast<char>('0' + high % 10);
      high /= 10;
    }
  }
}

}  // namespace

LeadingDigits leading_digits(std::uint64_t significand, int exponent, int n) {
  n = n < 1 ? 1 : (n > kMaxLeadingDigits ? kMaxLeadingDigits : n);
  /* Let k = floor(log10 v).  From the binary exponent, floor(log2 v) x
     log10 2 is k or k - 1; computed with 78913 / 2^18 (just below log10 2)
     for a positive and 78914 / 2^18 (just above) for a negative binary
     exponent, it can only come out lower still, by at most one.  So
     k0 <= k <= k0 + 2, and T = floor(v x 10^(n + 1 - k0)) has n + 1 to
     n + 3 digits.  The excess digits of T, with the remainder of the
     division as a sticky bit, round it to n digits, ties to even; a carry
     out of the first digit gives 10^n, written as 1 and n - 1 zeros with
     the point one higher.  One division, whatever the estimate. */
  const int log2v = 63 - std::countl_zero(significand) + exponent;
  const int k0 = (log2v * (log2v >= 0 ? 78913 : 78914)) >> 18;
  const int scale = n + 1 - k0;
  bool inexact = false;
  const uint128 big = scaled_floor(significand, exponent, scale, inexact);
  int length = n + 1;
  while (length < n + 3 && big >= power_of_ten(length)) ++length;
  const uint128 unit = power_of_ten(length - n);
  uint128 t = big / unit;
  const uint128 rest = big - t * unit;
  const uint128 half = unit / 2;
  if (rest > half || (rest == half && (inexact || (t & 1) != 0))) ++t;
  int point = length - scale;  // big < 10^length, so v < 10^(length - scale)
  if (t == power_of_ten(n)) {
    t /= 10;
    ++point;
  }
  LeadingDigits result{{}, n, point};
  write_digits(t, n, result.chars.data());
  return result;
}

}  // namespace quorvex
