#include "big_int.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace quorvex {
namespace {

// The number with these 64-bit limbs, most significant first.
BigInt from_limbs(std::initializer_list<std::uint64_t> limbs) {
  BigInt x;
  for (std::uint64_t limb : limbs) {
    x.shift_left(64);
    x.add_small(limb);
  }
  return x;
}

// Quotients and remainders from exact integer arithmetic elsewhere (Python's
// divmod); the first case makes the quotient estimate one too large, so the
// divisor is added back, which random operands almost never do.
TEST(BigInt, LongDivisionIncludingTheAddBackStep) {
  struct Case {
    BigInt dividend, divisor;
    uint128 quotient;
    BigInt remainder;
  };
  const Case cases[] = {
      {from_limbs({0x7fffffffffffffff, 0x8000000000000000, 0, 0}), from_limbs({0x8000000000000000, 0, 1}),
       0xfffffffffffffffe, from_limbs({0x7fffffffffffffff, 0xffffffffffffffff, 2})},
      {from_limbs({0xffffffffffffffff, 0xfedcba9876543210, 0x0123456789abcdef}),
       from_limbs({0x7fffffffffffffff, 0xffffffffffffffff}), (uint128{1} << 64) | 0xffffffffffffffff,
       from_limbs({0x7edcba9876543212, 0x0123456789abcdee})},
      {from_limbs({5, 0, 7}), from_limbs({1, 0}), uint128{5} << 64, from_limbs({7})},
      {from_limbs({3}), from_limbs({5, 0}), 0, from_limbs({3})},
  };
  for (const Case& c : cases) {
    BigInt rest = c.dividend;
    EXPECT_TRUE(rest.divide(c.divisor) == c.quotient) << c.dividend.to_hex() << " / " << c.divisor.to_hex();
    EXPECT_EQ(compare(rest, c.remainder), 0) << rest.to_hex() << " vs " << c.remainder.to_hex();
  }
}

TEST(BigInt, DivisionByAPowerOfTwoKeepsTheLowBits) {
  BigInt x = from_limbs({0xabc, 0x123456789abcdef0, 0xfedcba9876543210});
  const uint128 q = x.divide_by_power_of_two(68);
  EXPECT_TRUE(q == ((uint128{0xabc} << 60) | 0x0123456789abcdef));
  EXPECT_EQ(compare(x, from_limbs({0x0, 0xfedcba9876543210})), 0) << x.to_hex();
}

// The printable form of the failure messages.
TEST(BigInt, PrintsInHexadecimal) {
  EXPECT_EQ(BigInt().to_hex(), "0x0");
  EXPECT_EQ(BigInt(255).to_hex(), "0xff");
  EXPECT_EQ(from_limbs({0xabc, 0x0123456789abcdef, 0}).to_hex(), "0xabc0123456789abcdef0000000000000000");
}

// 2^128 = 34028236692093846346337460743176821145 x 10 + 6, and the
// quotient and remainder of a 2,000-bit number multiply back to it.
TEST(BigInt, DivisionByOneLimbKeepsTheQuotient) {
  BigInt x = from_limbs({1, 0, 0});
  EXPECT_EQ(x.divide_small(10), 6u);
  EXPECT_EQ(compare(x, from_limbs({0x1999999999999999, 0x9999999999999999})), 0) << x.to_hex();

  BigInt big(0x9e3779b97f4a7c15);
  big.multiply_pow5(850);
  BigInt quotient = big;
  const std::uint64_t divisor = 10000000000000000000u;
  const std::uint64_t remainder = quotient.divide_small(divisor);
  EXPECT_LT(remainder, divisor);
  quotient.multiply_small(divisor);
  quotient.add_small(remainder);
  EXPECT_EQ(compare(quotient, big), 0) << quotient.to_hex() << " vs " << big.to_hex();
}

// The table's products are formed in place, limb by limb from the top:
// numbers of one and of several limbs, with carries running far up.
TEST(BigInt, PowersOfFiveFromTheTableAgreeWithRepeatedMultiplication) {
  for (const BigInt& start : {BigInt(3), from_limbs({0xffffffffffffffff, 0xffffffffffffffff, 0xffffffffffffffff}),
                              from_limbs({1, 0, 0, 0x8000000000000001})}) {
    for (int e : {0, 1, 27, 255, 256, 257, 1000, 4864, 5000}) {
      BigInt table = start, slow = start;
      table.multiply_pow5(e);
      for (int i = 0; i < e; ++i) slow.multiply_small(5);
      EXPECT_EQ(compare(table, slow), 0) << start.to_hex() << " x 5^" << e << ": " << table.to_hex();
    }
  }
}

}  // namespace
}  // namespace quorvex
