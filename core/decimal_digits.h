// The leading decimal digits of an exact binary value, correctly rounded.
#pragma once

#include <cstdint>
#include <string>

namespace quorvex {

// The value is about 0.d1 d2 ... dn x 10^point, d1 != 0.
struct LeadingDigits {
  std::string digits;  // exactly n characters '0' to '9'
  int point;
};

// The n (1 to 34) leading significant digits of significand x 2^exponent
// (significand != 0), rounded to nearest, ties to even.  A carry out of the
// first digit gives 1 followed by zeros and raises the point by one:
//   leading_digits(999999.5 as 0x1e847f x 2^-1, n = 6) == {"100000", 7}
//   leading_digits(1 x 2^-1, n = 1) == {"5", 0}
LeadingDigits leading_digits(std::uint64_t significand, int exponent, int n);

}  // namespace quorvex
