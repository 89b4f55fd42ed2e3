// A small unsigned arbitrary-precision integer, just enough for exact
// decimal <-> binary conversion: the largest numbers met are about
// 10^5000 x 2^16500, a few thousand bits.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvex {

__extension__ typedef unsigned __int128 uint128;

class BigInt {
 public:
  BigInt() = default;
  explicit BigInt(std::uint64_t value);

  // The number written by a string of decimal digits ("" is 0).
  static BigInt from_decimal(std::string_view digits);
  static BigInt power_of_ten(int exponent);  // exponent >= 0

  bool is_zero() const { return limbs_.empty(); }
  int bit_length() const;

  void multiply_small(std::uint32_t factor);
  void add_small(std::uint32_t addend);
  void multiply_pow5(int exponent);
  void shift_left(int bits);

  // *this -= other; requires *this >= other.
  void subtract(const BigInt& other);

  // Compares *this with (other << shift).
  int compare_shifted(const BigInt& other, int shift) const;

  // Replaces *this by the remainder of *this / divisor and returns the
  // quotient, which must be below 2^127.
  uint128 divide(const BigInt& divisor);

  friend int compare(const BigInt& a, const BigInt& b) { return a.compare_shifted(b, 0); }

 private:
  void trim();
  std::vector<std::uint32_t> limbs_;  // least significant first, no zero on top
};

}  // namespace quorvex
