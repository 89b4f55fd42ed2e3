#include "big_int.h"

#include <algorithm>

namespace quorvex {

namespace {

constexpr std::uint64_t kPow5_27 = 7450580596923828125;  // the largest power of 5 in 64 bits

/* 5^(256 k) for k = 1 to 19, computed at compile time with BigInt's own
   multiplication: the callers need powers up to about 5^5000, and one
   multiplication by a table entry replaces up to 185 passes of multiplying
   by 5^27.  Entry k takes ceil(log2(5) x 256 k / 64) limbs, about 9.3 k. */
constexpr int kPow5Step = 256;
constexpr int kPow5Entries = 19;

constexpr void multiply_by_pow5_step(BigInt& x) {
  for (int i = 0; i < kPow5Step / 27; ++i) x.multiply_small(kPow5_27);
  std::uint64_t rest = 1;
  for (int i = 0; i < kPow5Step % 27; ++i) rest *= 5;
  x.multiply_small(rest);
}

// The limbs all entries take together, for the table's size.
consteval int pow5_table_limbs() {
  BigInt x(1);
  int total = 0;
  for (int k = 1; k <= kPow5Entries; ++k) {
    multiply_by_pow5_step(x);
    total += x.size();
  }
  return total;
}

struct Pow5Table {
  std::array<std::uint64_t, pow5_table_limbs()> limbs{};
  std::array<int, kPow5Entries + 2> offset{};  // entry k is limbs[offset[k], offset[k + 1])
};

consteval Pow5Table make_pow5_table() {
  Pow5Table table;
  BigInt x(1);
  int used = 0;
  for (int k = 1; k <= kPow5Entries; ++k) {
    multiply_by_pow5_step(x);
    for (int i = 0; i < x.size(); ++i) table.limbs[static_cast<std::size_t>(used++)] = x.limb(i);
    table.offset[static_cast<std::size_t>(k + 1)] = used;
  }
  return table;
}

constexpr Pow5Table kPow5Table = make_pow5_table();
// The largest entry and a 64-bit significand together stay within a BigInt.
static_assert(kPow5Table.offset[kPow5Entries + 1] - kPow5Table.offset[kPow5Entries] + 2 < BigInt::kMaxLimbs);

}  // namespace

void BigInt::multiply_pow5(int exponent) {
  if (size_ == 0) return;
  const int k = std::min(exponent / kPow5Step, kPow5Entries);
  if (k > 0) {
    /* In place: the limbs of x are taken from the top down, and limb i's
       product with p is added at limb i, where only x's own limb i (read
       and cleared first) and the partial product of the limbs above it
       are found. */
    const std::uint64_t* p = kPow5Table.limbs.data() + kPow5Table.offset[static_cast<std::size_t>(k)];
    const int p_size = kPow5Table.offset[static_cast<std::size_t>(k + 1)] - kPow5Table.offset[static_cast<std::size_t>(k)];
    const int n = size_;
    if (n + p_size > kMaxLimbs) std::abort();
    for (int i = n; i < n + p_size; ++i) ref(i) = 0;
    for (int i = n - 1; i >= 0; --i) {
      const std::uint64_t x = limb(i);
      ref(i) = 0;
      std::uint64_t carry = 0;
      for (int j = 0; j < p_size; ++j) {
        const uint128 t = uint128{x} * p[j] + limb(i + j) + carry;
        ref(i + j) = static_cast<std::uint64_t>(t);
        carry = static_cast<std::uint64_t>(t >> 64);
      }
      for (int j = i + p_size; carry != 0; ++j) {
        const uint128 t = uint128{limb(j)} + carry;
        ref(j) = static_cast<std::uint64_t>(t);
        carry = static_cast<std::uint64_t>(t >> 64);
      }
    }
    size_ = n + p_size;
    trim();
    exponent -= k * kPow5Step;
  }
  for (; exponent >= 27; exponent -= 27) multiply_small(kPow5_27);
  std::uint64_t rest = 1;
  for (; exponent > 0; --exponent) rest *= 5;
  multiply_small(rest);
}

std::string BigInt::to_hex() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "0x";
  bool leading = true;
  for (int i = size_ - 1; i >= 0; --i)
    for (int shift = 60; shift >= 0; shift -= 4) {
      const auto digit = static_cast<int>(limb(i) >> shift & 15);
      if (leading && digit == 0) continue;
      leading = false;
      out += kDigits[digit];
    }
  if (leading) out += '0';
  return out;
}

}  // namespace quorvex
