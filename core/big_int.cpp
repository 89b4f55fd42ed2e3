#include "big_int.h"

#include <algorithm>
#include <bit>

namespace quorvex {

BigInt::BigInt(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

BigInt BigInt::from_decimal(std::string_view digits) {
  BigInt result;
  for (char c : digits) {
    result.multiply_small(10);
    result.add_small(static_cast<std::uint32_t>(c - '0'));
  }
  return result;
}

BigInt BigInt::power_of_ten(int exponent) {
  BigInt result(1);
  result.multiply_pow5(exponent);
  result.shift_left(exponent);
  return result;
}

int BigInt::bit_length() const {
  if (limbs_.empty()) return 0;
  return static_cast<int>(32 * limbs_.size()) - std::countl_zero(limbs_.back());
}

void BigInt::multiply_small(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs_) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  trim();
}

void BigInt::add_small(std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::size_t i = 0; carry != 0; ++i) {
    if (i == limbs_.size()) limbs_.push_back(0);
    const std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
    limbs_[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
}

void BigInt::multiply_pow5(int exponent) {
  constexpr std::uint32_t kPow5_13 = 1220703125;  // the largest power of 5 in 32 bits
  for (; exponent >= 13; exponent -= 13) multiply_small(kPow5_13);
  std::uint32_t rest = 1;
  for (; exponent > 0; --exponent) rest *= 5;
  multiply_small(rest);
}

void BigInt::shift_left(int bits) {
  if (limbs_.empty() || bits == 0) return;
  const int whole = bits / 32;
  const int part = bits % 32;
  if (part != 0) {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint32_t next = limb >> (32 - part);
      limb = limb << part | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }
  limbs_.insert(limbs_.begin(), static_cast<std::size_t>(whole), 0);
}

void BigInt::subtract(const BigInt& other) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::int64_t diff = std::int64_t{limbs_[i]} - borrow - (i < other.limbs_.size() ? other.limbs_[i] : 0);
    borrow = diff < 0 ? 1 : 0;
    limbs_[i] = static_cast<std::uint32_t>(diff + (borrow << 32));
    if (borrow == 0 && i >= other.limbs_.size()) break;
  }
  trim();
}

// The limb of (other << shift) at index i.
static std::uint32_t shifted_limb(const std::vector<std::uint32_t>& limbs, int shift, std::ptrdiff_t i) {
  const std::ptrdiff_t whole = shift / 32;
  const int part = shift % 32;
  const auto at = [&](std::ptrdiff_t j) -> std::uint64_t {
    return (j >= 0 && j < static_cast<std::ptrdiff_t>(limbs.size())) ? limbs[j] : 0;
  };
  const std::uint64_t low = at(i - whole);
  if (part == 0) return static_cast<std::uint32_t>(low);
  return static_cast<std::uint32_t>(low << part | at(i - whole - 1) >> (32 - part));
}

int BigInt::compare_shifted(const BigInt& other, int shift) const {
  const int mine = bit_length();
  const int theirs = other.is_zero() ? 0 : other.bit_length() + shift;
  if (mine != theirs) return mine < theirs ? -1 : 1;
  for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(limbs_.size()) - 1; i >= 0; --i) {
    const std::uint32_t theirs_limb = shifted_limb(other.limbs_, shift, i);
    if (limbs_[i] != theirs_limb) return limbs_[i] < theirs_limb ? -1 : 1;
  }
  return 0;
}

uint128 BigInt::divide(const BigInt& divisor) {
  // Binary long division: the quotient has few bits, so one compare and
  // subtract per quotient bit is cheap.
  uint128 quotient = 0;
  int shift = bit_length() - divisor.bit_length();
  if (shift < 0) return 0;
  BigInt shifted = divisor;
  shifted.shift_left(shift);
  for (; shift >= 0; --shift) {
    quotient <<= 1;
    if (compare(*this, shifted) >= 0) {
      subtract(shifted);
      quotient |= 1;
    }
    // shifted >>= 1
    std::uint32_t carry = 0;
    for (std::size_t i = shifted.limbs_.size(); i-- > 0;) {
      const std::uint32_t limb = shifted.limbs_[i];
      shifted.limbs_[i] = limb >> 1 | carry << 31;
      carry = limb & 1;
    }
    shifted.trim();
  }
  return quotient;
}

void BigInt::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

}  // namespace quorvex
