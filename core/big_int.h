// A small unsigned arbitrary-precision integer, just enough for exact
// decimal <-> binary conversion of the value store's formats.
//
// The largest numbers met are about 12,000 bits (5^5021, the denominator of
// the smallest decimal the parser still converts, or a significand shifted
// by the formatter's largest scale), so the limbs live inline with room for
// 16,384 bits and no operation allocates.
#pragma once

#include <array>
#include <cstdint>

namespace quorvex {

__extension__ typedef unsigned __int128 uint128;

class BigInt {
 public:
  static constexpr int kMaxLimbs = 256;  // 64-bit limbs: 16,384 bits

  BigInt() = default;
  explicit BigInt(std::uint64_t value);
  BigInt(const BigInt& other) { *this = other; }
  BigInt& operator=(const BigInt& other);

  bool is_zero() const { return size_ == 0; }
  int bit_length() const;

  void multiply_small(std::uint64_t factor);
  void add_small(std::uint64_t addend);
  void multiply_pow5(int exponent);  // exponent >= 0
  void shift_left(int bits);

  // Replaces *this by the remainder of *this / divisor (divisor != 0) and
  // returns the quotient, which must be below 2^128.
  uint128 divide(const BigInt& divisor);
  // The same for the divisor 2^bits, without a division.
  uint128 divide_by_power_of_two(int bits);
  // Replaces *this by the quotient of *this / divisor (divisor != 0), of
  // any size, and returns the remainder.
  std::uint64_t divide_small(std::uint64_t divisor);

  friend int compare(const BigInt& a, const BigInt& b);

 private:
  void push(std::uint64_t limb);
  void trim();
  int size_ = 0;
  std::array<std::uint64_t, kMaxLimbs> limbs_;  // least significant first; only size_ are used
};

}  // namespace quorvex
