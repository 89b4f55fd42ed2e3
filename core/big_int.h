// A small unsigned arbitrary-precision integer, just enough for exact
// decimal <-> binary conversion of the value store's formats.
//
// The largest numbers met are about 12,000 bits (5^4953, the denominator of
// the smallest decimal the parser still converts, shifted by its scale, or
// a significand shifted by the formatter's largest scale), so the limbs live
// inline with room for 16,384 bits and no operation allocates.  The basic
// operations are constexpr, so that the tables of powers are built from the
// same routines at compile time.
//
//   BigInt x(10);  x.shift_left(64);       // 10 x 2^64
//   x.divide_small(3) == 1 (remainder), x is 0x3_5555555555555555
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace quorvex {

__extension__ typedef unsigned __int128 uint128;
__extension__ typedef __int128 int128;

constexpr int bit_length(uint128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

class BigInt {
 public:
  static constexpr int kMaxLimbs = 256;  // 64-bit limbs: 16,384 bits
  static constexpr int kMaxBits = 64 * kMaxLimbs;

  constexpr BigInt() {}
  constexpr explicit BigInt(std::uint64_t value) {
    if (value != 0) push(value);
  }
  constexpr BigInt(const BigInt& other) { *this = other; }
  constexpr BigInt& operator=(const BigInt& other) {
    size_ = other.size_;
    for (int i = 0; i < size_; ++i) ref(i) = other.limb(i);
    return *this;
  }

  constexpr bool is_zero() const { return size_ == 0; }
  constexpr bool is_one() const { return size_ == 1 && limb(0) == 1; }
  constexpr int bit_length() const { return size_ == 0 ? 0 : 64 * size_ - std::countl_zero(limb(size_ - 1)); }
  constexpr int size() const { return size_; }
  // Limb i, least significant first; 0 <= i < size().
  constexpr std::uint64_t limb(int i) const {
    assert(i >= 0 && i < kMaxLimbs);
    return limbs_[static_cast<std::size_t>(i)];
  }

  constexpr void multiply_small(std::uint64_t factor) {
    const std::uint64_t carry = multiply_limbs(limbs_.data(), size_, factor);
    if (carry != 0) push(carry);
    trim();
  }
  constexpr void add_small(std::uint64_t addend) {
    uint128 carry = addend;
    for (int i = 0; carry != 0; ++i) {
      if (i == size_) push(0);
      const uint128 sum = uint128{limb(i)} + carry;
      ref(i) = static_cast<std::uint64_t>(sum);
      carry = sum >> 64;
    }
  }
  // *this += other, and *this -= other for other <= *this.
  constexpr void add(const BigInt& other) {
    std::uint64_t carry = 0;
    for (int i = 0; i < other.size_ || carry != 0; ++i) {
      if (i == size_) push(0);
      const uint128 sum = uint128{limb(i)} + (i < other.size_ ? other.limb(i) : 0) + carry;
      ref(i) = static_cast<std::uint64_t>(sum);
      carry = static_cast<std::uint64_t>(sum >> 64);
    }
  }
  constexpr void subtract(const BigInt& other) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < size_ && (i < other.size_ || borrow != 0); ++i) {
      const std::uint64_t b = i < other.size_ ? other.limb(i) : 0;
      const std::uint64_t before = limb(i);
      ref(i) = before - b - borrow;
      borrow = (before < b || (before == b && borrow != 0)) ? 1 : 0;
    }
    trim();
  }
  void multiply_pow5(int exponent);  // exponent >= 0, from a table of powers
  constexpr void shift_left(int bits);

  // The shift that brings a number of this many bits to a whole number of
  // limbs, its top bit set: what long division wants of a divisor.
  static constexpr int normalising_shift(int bits) { return (64 - bits % 64) % 64; }

  // Replaces *this by the remainder of *this / divisor (divisor != 0) and
  // returns the quotient, which must be below 2^128.  A divisor whose top
  // limb has its top bit set is used as it is, without a copy.
  constexpr uint128 divide(const BigInt& divisor);
  // The same for the divisor 2^bits, without a division.
  constexpr uint128 divide_by_power_of_two(int bits);
  // Replaces *this by the quotient of *this / divisor (divisor != 0), of
  // any size, and returns the remainder.
  constexpr std::uint64_t divide_small(std::uint64_t divisor) {
    std::uint64_t rem = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const uint128 cur = uint128{rem} << 64 | limb(i);
      ref(i) = static_cast<std::uint64_t>(cur / divisor);
      rem = static_cast<std::uint64_t>(cur % divisor);
    }
    trim();
    return rem;
  }

  friend constexpr int compare(const BigInt& a, const BigInt& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i)
      if (a.limb(i) != b.limb(i)) return a.limb(i) < b.limb(i) ? -1 : 1;
    return 0;
  }

  // The number in hexadecimal, "0x" and no leading zeros ("0x0" for zero),
  // for failure messages.
  std::string to_hex() const;

  // x[0 .. size) *= factor; returns the carry out of the top limb.  The one
  // multiplication loop, also used by the tables of powers.
  static constexpr std::uint64_t multiply_limbs(std::uint64_t* x, int size, std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size; ++i) {
      const uint128 product = uint128{x[i]} * factor + carry;
      x[i] = static_cast<std::uint64_t>(product);
      carry = static_cast<std::uint64_t>(product >> 64);
    }
    return carry;
  }

 private:
  constexpr std::uint64_t& ref(int i) {  // limb i, to write
    assert(i >= 0 && i < kMaxLimbs);
    return limbs_[static_cast<std::size_t>(i)];
  }
  constexpr void push(std::uint64_t value) {
    // The callers' ranges keep every number far below the capacity; should
    // that ever fail, stop rather than write past the limbs.
    if (size_ == kMaxLimbs) std::abort();
    ref(size_++) = value;
  }
  constexpr void trim() {
    while (size_ > 0 && limb(size_ - 1) == 0) --size_;
  }
  constexpr uint128 low_128() const {
    return (size_ > 1 ? uint128{limb(1)} << 64 : 0) | (size_ > 0 ? limb(0) : 0);
  }
  // The steps of long division.
  constexpr uint128 divide_by_limb(std::uint64_t d);
  constexpr uint128 divide_normalised(const BigInt& v);

  int size_ = 0;
  std::array<std::uint64_t, kMaxLimbs> limbs_;  // least significant first; only size_ are used
};

constexpr void BigInt::shift_left(int bits) {
  if (size_ == 0 || bits == 0) return;
  const int whole = bits / 64;
  const int part = bits % 64;
  const int new_size = size_ + whole + (part != 0 ? 1 : 0);
  if (new_size > kMaxLimbs) std::abort();
  if (part == 0) {
    for (int i = size_ - 1; i >= 0; --i) ref(i + whole) = limb(i);
  } else {
    ref(size_ + whole) = limb(size_ - 1) >> (64 - part);
    for (int i = size_ - 1; i > 0; --i) ref(i + whole) = limb(i) << part | limb(i - 1) >> (64 - part);
    ref(whole) = limb(0) << part;
  }
  for (int i = 0; i < whole; ++i) ref(i) = 0;
  size_ = new_size;
  trim();
}

// A 128-bit number as a BigInt.
constexpr BigInt big_of(uint128 value) {
  BigInt n(static_cast<std::uint64_t>(value >> 64));
  n.shift_left(64);
  n.add_small(static_cast<std::uint64_t>(value));
  return n;
}

constexpr uint128 BigInt::divide_by_power_of_two(int bits) {
  const int whole = bits / 64;
  const int part = bits % 64;
  const auto at = [&](int i) -> std::uint64_t { return i < size_ ? limb(i) : 0; };
  const auto shifted = [&](int i) -> std::uint64_t {
    return part == 0 ? at(whole + i) : (at(whole + i) >> part | at(whole + i + 1) << (64 - part));
  };
  const uint128 quotient = uint128{shifted(1)} << 64 | shifted(0);
  // The remainder: the low `bits` bits.
  if (whole < size_) {
    size_ = whole + 1;
    ref(whole) &= part == 0 ? 0 : (~std::uint64_t{0} >> (64 - part));
    trim();
  }
  return quotient;
}

constexpr uint128 BigInt::divide_by_limb(std::uint64_t d) {
  std::uint64_t rem = 0;
  uint128 quotient = 0;
  for (int i = size_ - 1; i >= 0; --i) {
    const uint128 cur = uint128{rem} << 64 | limb(i);
    rem = static_cast<std::uint64_t>(cur % d);
    quotient = quotient << 64 | static_cast<std::uint64_t>(cur / d);  // only the low two limbs can be nonzero
  }
  *this = BigInt(rem);
  return quotient;
}

constexpr uint128 BigInt::divide_normalised(const BigInt& v) {
  /* Schoolbook long division in base 2^64 (Knuth, TAOCP 4.3.1, algorithm
     D) by a divisor v whose top limb has its top bit set: each quotient
     limb is estimated from the top two limbs of the running remainder
     against v's top limb, corrected with the next limb (at most twice),
     and multiplied back out; a rare over-estimate by one is repaired by
     adding v back. */
  const int n = v.size_;
  const int m = size_ - n;
  if (size_ == kMaxLimbs) std::abort();
  ref(size_) = 0;  // the running remainder gets a zero limb on top
  const std::uint64_t top = v.limb(n - 1), next = v.limb(n - 2);
  uint128 quotient = 0;
  for (int j = m; j >= 0; --j) {
    const uint128 num = uint128{limb(j + n)} << 64 | limb(j + n - 1);
    uint128 qhat = num / top;
    uint128 rhat = num % top;
    while ((qhat >> 64) != 0 || qhat * next > (rhat << 64 | limb(j + n - 2))) {
      --qhat;
      rhat += top;
      if ((rhat >> 64) != 0) break;
    }
    // limbs j .. j+n -= qhat x v
    std::uint64_t borrow = 0, carry = 0;
    for (int i = 0; i < n; ++i) {
      const uint128 product = qhat * v.limb(i) + carry;
      carry = static_cast<std::uint64_t>(product >> 64);
      const auto low = static_cast<std::uint64_t>(product);
      const std::uint64_t before = limb(i + j);
      ref(i + j) = before - low - borrow;
      borrow = (before < low || (before == low && borrow != 0)) ? 1 : 0;
    }
    const std::uint64_t before = limb(j + n);
    ref(j + n) = before - carry - borrow;
    if (before < carry || (before == carry && borrow != 0)) {  // over-estimated by one: add v back
      --qhat;
      std::uint64_t c = 0;
      for (int i = 0; i < n; ++i) {
        const uint128 sum = uint128{limb(i + j)} + v.limb(i) + c;
        ref(i + j) = static_cast<std::uint64_t>(sum);
        c = static_cast<std::uint64_t>(sum >> 64);
      }
      ref(j + n) += c;
    }
    quotient = quotient << 64 | static_cast<std::uint64_t>(qhat);
  }
  size_ = n;  // the remainder is the low n limbs
  trim();
  return quotient;
}

// GCC's optimiser cannot see that the copy of the divisor below is read
// only within its size, and warns at -O3.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
constexpr uint128 BigInt::divide(const BigInt& divisor) {
  if (compare(*this, divisor) < 0) return 0;
  if (size_ <= 2) {  // both fit 128 bits
    const uint128 a = low_128(), b = divisor.low_128();
    const uint128 rem = a % b;
    size_ = 0;
    push(static_cast<std::uint64_t>(rem));
    push(static_cast<std::uint64_t>(rem >> 64));
    trim();
    return a / b;
  }
  if (divisor.size_ == 1) return divide_by_limb(divisor.limb(0));
  const int s = std::countl_zero(divisor.limb(divisor.size_ - 1));
  if (s == 0) return divide_normalised(divisor);
  // Normalise both; the remainder is shifted back.
  BigInt v = divisor;
  v.shift_left(s);
  shift_left(s);
  const uint128 quotient = divide_normalised(v);
  const int n = size_;
  for (int i = 0; i < n; ++i) ref(i) = limb(i) >> s | (i + 1 < n ? limb(i + 1) << (64 - s) : 0);
  trim();
  return quotient;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace quorvex
