// The leading decimal digits of an exact binary value, correctly rounded:
// a fast step on a 128-bit power of five, with exact BigInt arithmetic
// behind it for the values the product cannot decide.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvex {

// The most digits leading_digits produces: n + 3 digits stay below 2^128.
inline constexpr int kMaxLeadingDigits = 30;

// At most N decimal digits and where the point goes: 0.d1 d2 ... dn x
// 10^point, d1 != 0.
template <int N>
struct DigitString {
  std::array<char, N> chars;  // the first `count` are '0' to '9'
  int count;
  int point;
  std::string_view digits() const { return {chars.data(), static_cast<std::size_t>(count)}; }
  friend bool operator==(const DigitString& a, const DigitString& b) {
    return a.point == b.point && a.digits() == b.digits();
  }
};

// The value is about 0.d1 d2 ... dn x 10^point.
using LeadingDigits = DigitString<kMaxLeadingDigits>;

// The n (1 to kMaxLeadingDigits) leading significant digits of significand x 2^exponent
// (significand != 0), rounded to nearest, ties to even.  A carry out of the
// first digit gives 1 followed by zeros and raises the point by one:
//   leading_digits(999999.5 as 0x1e847f x 2^-1, n = 6): digits "100000", point 7
//   leading_digits(1 x 2^-1, n = 1): digits "5", point 0
LeadingDigits leading_digits(std::uint64_t significand, int exponent, int n);

// The fast step alone: the value times a 128-bit power of ten lies between
// two bounds; where both round to the same digits, those are the value's.
// Values that are exactly a tie or an integer at the digits' scale are
// settled too (the scale's power of five divides the significand).
// Otherwise nothing.
std::optional<LeadingDigits> leading_digits_fast(std::uint64_t significand, int exponent, int n);

// The exact step alone.
LeadingDigits leading_digits_exact(std::uint64_t significand, int exponent, int n);

}  // namespace quorvex
