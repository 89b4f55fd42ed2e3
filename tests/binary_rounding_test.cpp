#include "binary_rounding.h"

#include <gtest/gtest.h>

namespace quorvex {
namespace {

TEST(BinaryRounding, HeaderExample) {
  const BinaryValue tenth = round_to_format(false, BigInt(1), BigInt(10), 0, kDoubleFormat);
  EXPECT_EQ(tenth.kind, ValueClass::Finite);
  EXPECT_EQ(tenth.significand, 0x1999999999999au);
  EXPECT_EQ(tenth.exponent, -56);
  EXPECT_EQ(encode_double(tenth), 0x3fb999999999999au);
}

// Ties go to the even neighbour, at the top of the range to infinity and at
// the bottom through the subnormals to zero.
TEST(BinaryRounding, TiesOverflowAndGradualUnderflowInFloat) {
  struct Case { std::uint64_t numerator; int exponent; std::uint32_t bits; };
  for (const Case& c : {Case{(1u << 24) + 1, 0, 0x4b800000},    // 16777217 -> 16777216
                        Case{(1u << 24) + 3, 0, 0x4b800002},    // 16777219 -> 16777220
                        Case{(1u << 24) - 1, 104, 0x7f7fffff},  // the largest Float
                        Case{(1u << 25) - 1, 103, 0x7f800000},  // half an ulp above: the even 2^128 overflows
                        Case{(1u << 26) - 3, 102, 0x7f7fffff},  // a quarter ulp above
                        Case{1, -149, 0x00000001},              // the smallest subnormal
                        Case{1, -150, 0x00000000},              // half of it: tie to even zero
                        Case{3, -151, 0x00000001},              // three quarters of it
                        Case{3, -150, 0x00000002},              // one and a half: tie to even 2
                        Case{(1u << 24) - 1, -150, 0x00800000}})  // rounds up into the normals
  {
    const BinaryValue v = round_to_format(false, BigInt(c.numerator), BigInt(1), c.exponent, kFloatFormat);
    EXPECT_EQ(encode_float(v), c.bits) << c.numerator << " x 2^" << c.exponent;
  }
}

// Integers with a sticky bit, as the fast steps hand them over: the header
// example, then 128-bit values far below the smallest subnormal Float
// (2^-149), where all of t lies below the quantum.
TEST(BinaryRounding, IntegersWithAStickyBit) {
  const BinaryValue tie = round_bits(false, 0x1000001, 0, false, kFloatFormat);
  EXPECT_EQ(tie.significand, 0x800000u);
  EXPECT_EQ(tie.exponent, 1);
  // round_wide's example: 464 ties 448 and E4M3FN's NaN encoding; 465 is
  // nearer the NaN, which the format has in place of an infinity.
  bool exact = true;
  const WideValue e4m3 = round_wide(false, 0x1d0, 0, false, kFloat8E4M3FnFormat, exact);
  EXPECT_EQ(e4m3.kind, ValueClass::Finite);
  EXPECT_EQ(e4m3.significand, uint128{0xe});
  EXPECT_EQ(e4m3.exponent, 5);
  EXPECT_FALSE(exact);
  EXPECT_EQ(round_wide(false, 0x1d1, 0, false, kFloat8E4M3FnFormat, exact).kind, ValueClass::NaN);
  struct Case { uint128 t; int q; bool sticky; std::uint32_t bits; };
  const uint128 half = uint128{1} << 127;
  for (const Case& c : {Case{half, -277, false, 0},          // 2^-150 exactly: the tie goes to zero
                        Case{half, -277, true, 1},           // a little more: up to 2^-149
                        Case{half + 1, -277, false, 1},
                        Case{~uint128{0}, -278, true, 0},    // below 2^-150
                        Case{half, -300, true, 0},
                        Case{3, -150, false, 2}}) {          // one and a half quanta: to even 2
    EXPECT_EQ(encode_float(round_bits(false, c.t, c.q, c.sticky, kFloatFormat)), c.bits) << c.q << " " << c.sticky;
  }
}

}  // namespace
}  // namespace quorvex
