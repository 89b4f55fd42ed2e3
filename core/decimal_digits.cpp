#include "decimal_digits.h"

#include <bit>

#include "big_int.h"

namespace quorvex {

namespace {

// round(significand x 2^exponent x 10^scale), ties to even.
uint128 scaled_rounded(std::uint64_t significand, int exponent, int scale) {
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
    den.shift_left(-shift);
  } else {
    den.shift_left(-shift);
    q = num.divide(den);
  }
  // Compare the remainder with half the divisor: 2 x rem against den.
  num.shift_left(1);
  const int c = compare(num, den);
  if (c > 0 || (c == 0 && (q & 1) != 0)) ++q;
  return q;
}

uint128 power_of_ten(int n) {
  uint128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

}  // namespace

LeadingDigits leading_digits(std::uint64_t significand, int exponent, int n) {
  /* With k = floor(log10 v), the digits are round(v x 10^(n - 1 - k)).  The
     estimate of k from the binary exponent, floor(log2 v) x log10 2 with
     log10 2 ~ 78913 / 2^18, is at most one too small or too large; a result
     outside [10^(n-1), 10^n) moves k by one and computes again, which also
     handles a carry out of the first digit. */
  const int log2v = 63 - std::countl_zero(significand) + exponent;
  int k = (log2v * 78913) >> 18;
  const uint128 low = power_of_ten(n - 1);
  const uint128 high = low * 10;
  uint128 t = scaled_rounded(significand, exponent, n - 1 - k);
  while (t >= high || t < low) {
    k += t >= high ? 1 : -1;
    t = scaled_rounded(significand, exponent, n - 1 - k);
  }
  LeadingDigits result{std::string(static_cast<std::size_t>(n), '0'), k + 1};
  for (int i = n - 1; i >= 0; --i, t /= 10) result.digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + t % 10);
  return result;
}

}  // namespace quorvex
