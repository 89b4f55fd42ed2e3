#include "big_int.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace quorvex {

BigInt::BigInt(std::uint64_t value) {
  if (value != 0) push(value);
}

BigInt& BigInt::operator=(const BigInt& other) {
  size_ = other.size_;
  std::copy_n(other.limbs_.begin(), size_, limbs_.begin());
  return *this;
}

void BigInt::push(std::uint64_t limb) {
  // The callers' ranges keep every number far below the capacity; should
  // that ever fail, stop rather than write past the limbs.
  if (size_ == kMaxLimbs) std::abort();
  limbs_[static_cast<std::size_t>(size_++)] = limb;
}

void BigInt::trim() {
  while (size_ > 0 && limbs_[static_cast<std::size_t>(size_ - 1)] == 0) --size_;
}

void BigInt::add_small(std::uint64_t addend) {
  uint128 carry = addend;
  for (int i = 0; carry != 0; ++i) {
    if (i == size_) push(0);
    const uint128 sum = uint128{limbs_[static_cast<std::size_t>(i)]} + carry;
    limbs_[static_cast<std::size_t>(i)] = static_cast<std::uint64_t>(sum);
    carry = sum >> 64;
  }
}

int BigInt::bit_length() const {
  if (size_ == 0) return 0;
  return 64 * size_ - std::countl_zero(limbs_[static_cast<std::size_t>(size_ - 1)]);
}

void BigInt::multiply_small(std::uint64_t factor) {
  std::uint64_t carry = 0;
  for (int i = 0; i < size_; ++i) {
    const uint128 product = uint128{limbs_[static_cast<std::size_t>(i)]} * factor + carry;
    limbs_[static_cast<std::size_t>(i)] = static_cast<std::uint64_t>(product);
    carry = static_cast<std::uint64_t>(product >> 64);
  }
  if (carry != 0) push(carry);
  trim();
}

namespace {

constexpr std::uint64_t kPow5_27 = 7450580596923828125;  // the largest power of 5 in 64 bits

/* 5^(256 k) for k = 1 to 19, computed at compile time: the callers need
   powers up to about 5^5000, and one multiplication by a table entry
   replaces up to 185 passes of multiplying by 5^27.  Entry k takes
   ceil(log2(5) x 256 k / 64) limbs, about 9.3 k. */
constexpr int kPow5Step = 256;
constexpr int kPow5Entries = 19;
struct Pow5Table {
  std::array<std::uint64_t, 1800> limbs{};
  std::array<int, kPow5Entries + 2> offset{};  // entry k is limbs[offset[k], offset[k + 1])
};

consteval Pow5Table make_pow5_table() {
  Pow5Table table;
  std::array<std::uint64_t, 200> x{};
  x[0] = 1;
  int size = 1, used = 0;
  const auto multiply = [&](std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size; ++i) {
      const uint128 product = uint128{x[static_cast<std::size_t>(i)]} * factor + carry;
      x[static_cast<std::size_t>(i)] = static_cast<std::uint64_t>(product);
      carry = static_cast<std::uint64_t>(product >> 64);
    }
    if (carry != 0) x[static_cast<std::size_t>(size++)] = carry;
  };
  table.offset[0] = table.offset[1] = 0;
  for (int k = 1; k <= kPow5Entries; ++k) {
    for (int i = 0; i < kPow5Step / 27; ++i) multiply(kPow5_27);
    std::uint64_t rest = 1;
    for (int i = 0; i < kPow5Step % 27; ++i) rest *= 5;
    multiply(rest);
    for (int i = 0; i < size; ++i) table.limbs[static_cast<std::size_t>(used++)] = x[static_cast<std::size_t>(i)];
    table.offset[static_cast<std::size_t>(k + 1)] = used;
  }
  return table;
}

constexpr Pow5Table kPow5Table = make_pow5_table();

}  // namespace

void BigInt::multiply_pow5(int exponent) {
  if (size_ == 0) return;
  const int k = std::min(exponent / kPow5Step, kPow5Entries);
  if (k > 0) {
    const std::uint64_t* p = kPow5Table.limbs.data() + kPow5Table.offset[static_cast<std::size_t>(k)];
    const int p_size = kPow5Table.offset[static_cast<std::size_t>(k + 1)] - kPow5Table.offset[static_cast<std::size_t>(k)];
    if (size_ + p_size > kMaxLimbs) std::abort();
    std::array<std::uint64_t, kMaxLimbs> product;
    std::fill_n(product.begin(), size_ + p_size, 0);
    for (int i = 0; i < size_; ++i) {
      std::uint64_t carry = 0;
      for (int j = 0; j < p_size; ++j) {
        const uint128 t = uint128{limbs_[static_cast<std::size_t>(i)]} * p[j] + product[static_cast<std::size_t>(i + j)] + carry;
        product[static_cast<std::size_t>(i + j)] = static_cast<std::uint64_t>(t);
        carry = static_cast<std::uint64_t>(t >> 64);
      }
      product[static_cast<std::size_t>(i + p_size)] = carry;
    }
    size_ += p_size;
    std::copy_n(product.begin(), size_, limbs_.begin());
    trim();
    exponent -= k * kPow5Step;
  }
  for (; exponent >= 27; exponent -= 27) multiply_small(kPow5_27);
  std::uint64_t rest = 1;
  for (; exponent > 0; --exponent) rest *= 5;
  multiply_small(rest);
}

void BigInt::shift_left(int bits) {
  if (size_ == 0 || bits == 0) return;
  const int whole = bits / 64;
  const int part = bits % 64;
  const int old_size = size_;
  const int new_size = old_size + whole + (part != 0 ? 1 : 0);
  if (new_size > kMaxLimbs) std::abort();
  const auto at = [&](int i) -> std::uint64_t { return i >= 0 && i < old_size ? limbs_[static_cast<std::size_t>(i)] : 0; };
  for (int i = new_size - 1; i >= 0; --i) {
    const int from = i - whole;
    limbs_[static_cast<std::size_t>(i)] =
        part == 0 ? at(from) : (at(from) << part | at(from - 1) >> (64 - part));
  }
  size_ = new_size;
  trim();
}

uint128 BigInt::divide_by_power_of_two(int bits) {
  const int whole = bits / 64;
  const int part = bits % 64;
  const auto at = [&](int i) -> std::uint64_t { return i < size_ ? limbs_[static_cast<std::size_t>(i)] : 0; };
  uint128 quotient = 0;
  for (int i = 2; i >= 0; --i) {  // the three limbs that can reach the low 128 bits
    const int from = whole + i;
    const std::uint64_t limb = part == 0 ? at(from) : (at(from) >> part | (at(from + 1) << (64 - part)));
    if (i < 2) quotient |= uint128{limb} << (64 * i);
  }
  // The remainder: the low `bits` bits.
  if (whole < size_) {
    size_ = whole + 1;
    limbs_[static_cast<std::size_t>(whole)] &= part == 0 ? 0 : (~std::uint64_t{0} >> (64 - part));
    trim();
  }
  return quotient;
}

std::uint64_t BigInt::divide_small(std::uint64_t divisor) {
  std::uint64_t rem = 0;
  for (int i = size_ - 1; i >= 0; --i) {
    const uint128 cur = uint128{rem} << 64 | limbs_[static_cast<std::size_t>(i)];
    limbs_[static_cast<std::size_t>(i)] = static_cast<std::uint64_t>(cur / divisor);
    rem = static_cast<std::uint64_t>(cur % divisor);
  }
  trim();
  return rem;
}

int compare(const BigInt& a, const BigInt& b) {
  if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
  for (int i = a.size_ - 1; i >= 0; --i) {
    const std::uint64_t x = a.limbs_[static_cast<std::size_t>(i)], y = b.limbs_[static_cast<std::size_t>(i)];
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

uint128 BigInt::divide(const BigInt& divisor) {
  /* Schoolbook long division in base 2^64 (Knuth, TAOCP 4.3.1, algorithm D):
     both numbers are shifted so that the divisor's top limb has its top bit
     set; then each quotient limb is estimated from the top two limbs of the
     running remainder against the divisor's top limb, corrected with the
     next limb (at most twice), and multiplied back out; a rare
     over-estimate by one is repaired by adding the divisor back. */
  const int n = divisor.size_;
  if (compare(*this, divisor) < 0) return 0;
  std::uint64_t* u = limbs_.data();
  if (size_ <= 2) {  // both fit 128 bits
    const auto wide = [](const BigInt& x) {
      return x.size_ == 2 ? uint128{x.limbs_[1]} << 64 | x.limbs_[0] : uint128{x.limbs_[0]};
    };
    const uint128 a = wide(*this), b = wide(divisor);
    const uint128 quotient = a / b;
    const uint128 rem = a - quotient * b;
    size_ = 0;
    push(static_cast<std::uint64_t>(rem));
    push(static_cast<std::uint64_t>(rem >> 64));
    trim();
    return quotient;
  }
  if (n == 1) {
    const std::uint64_t d = divisor.limbs_[0];
    std::uint64_t rem = 0;
    uint128 quotient = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const uint128 cur = uint128{rem} << 64 | u[i];
      const std::uint64_t q = static_cast<std::uint64_t>(cur / d);
      rem = static_cast<std::uint64_t>(cur % d);
      quotient = quotient << 64 | q;  // only the low two limbs can be nonzero
    }
    *this = BigInt(rem);
    return quotient;
  }

  const int m = size_ - n;
  const int s = std::countl_zero(divisor.limbs_[static_cast<std::size_t>(n - 1)]);
  BigInt v = divisor;
  v.shift_left(s);
  // The dividend gets one extra limb on top, zero when the shift adds none.
  if (size_ == kMaxLimbs) std::abort();
  limbs_[static_cast<std::size_t>(size_)] = 0;
  const int old_size = size_;
  shift_left(s);
  size_ = old_size + 1;  // keep the extra (maybe zero) top limb in place
  const std::uint64_t* vn = v.limbs_.data();
  const std::uint64_t top = vn[n - 1], next = vn[n - 2];

  uint128 quotient = 0;
  for (int j = m; j >= 0; --j) {
    const uint128 num = uint128{u[j + n]} << 64 | u[j + n - 1];
    uint128 qhat = num / top;
    uint128 rhat = num % top;
    while ((qhat >> 64) != 0 || qhat * next > (rhat << 64 | u[j + n - 2])) {
      --qhat;
      rhat += top;
      if ((rhat >> 64) != 0) break;
    }
    // u[j .. j+n] -= qhat * vn
    std::uint64_t borrow = 0, carry = 0;
    for (int i = 0; i < n; ++i) {
      const uint128 product = qhat * vn[i] + carry;
      carry = static_cast<std::uint64_t>(product >> 64);
      const std::uint64_t low = static_cast<std::uint64_t>(product);
      const std::uint64_t before = u[i + j];
      const std::uint64_t after = before - low - borrow;
      borrow = (before < low || (before == low && borrow != 0)) ? 1 : 0;
      u[i + j] = after;
    }
    const std::uint64_t before = u[j + n];
    u[j + n] = before - carry - borrow;
    if (before < carry || (before == carry && borrow != 0)) {
      // Over-estimated by one: add the divisor back.
      --qhat;
      std::uint64_t c = 0;
      for (int i = 0; i < n; ++i) {
        const uint128 sum = uint128{u[i + j]} + vn[i] + c;
        u[i + j] = static_cast<std::uint64_t>(sum);
        c = static_cast<std::uint64_t>(sum >> 64);
      }
      u[j + n] += c;
    }
    quotient = quotient << 64 | static_cast<std::uint64_t>(qhat);
  }

  // The remainder is the low n limbs, shifted back.
  size_ = n;
  if (s != 0) {
    for (int i = 0; i < n; ++i) {
      const std::uint64_t high = i + 1 < n ? u[i + 1] : 0;
      u[i] = u[i] >> s | high << (64 - s);
    }
  }
  trim();
  return quotient;
}

}  // namespace quorvex
