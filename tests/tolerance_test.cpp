// Exact tolerances: cases whose answer is known by construction (a
// tolerance written as the exact difference, or that plus or minus a
// little), at every scale a type reaches; the random comparison against
// Python's fractions runs through quorvex-cli cmp (cli_files_test.py).
#include "tolerance.h"

#include <gtest/gtest.h>

#include <string>

#include "encoding_anatomy.h"
#include "order_key.h"
#include "store_hex.h"

namespace quorvex {
namespace {

using namespace testing_support;

WideValue value_of(const TypeMode& mode, const char* hex) { return stored_value(store_of(mode, hex), mode); }

bool within(const TypeMode& mode, const char* v, const char* x, const std::string& e,
            ToleranceKind kind = ToleranceKind::Absolute) {
  const std::optional<Tolerance> t = Tolerance::read(e, kind);
  EXPECT_TRUE(t) << e;
  return t && t->within(value_of(mode, v), value_of(mode, x));
}

TEST(Tolerance, ReadsOneNonNegativeNumberAsCDoesWithoutRounding) {
  for (const char* text : {"0", "-0", "+0.0", " 1e-5 ", "0x1p-52", "inf", "INFINITY", "1e-99999", "0x1p-999999",
                           "1e99999", "0x1p99999999", "5e-324", "\t2.5\n"})
    EXPECT_TRUE(Tolerance::read(text, ToleranceKind::Absolute)) << text;
  for (const char* text : {"", " ", "-1", "-1e-400", "nan", "-inf", "1x", "1 2", "0x", "e5", "1e5e", "--1"})
    EXPECT_FALSE(Tolerance::read(text, ToleranceKind::Absolute)) << text;
  EXPECT_TRUE(Tolerance::read(std::string(256, '1'), ToleranceKind::Absolute));
  EXPECT_FALSE(Tolerance::read(std::string(257, '1'), ToleranceKind::Absolute));
  // A relative tolerance of 10^5000 or more is not taken, except as inf or
  // in hex.
  EXPECT_TRUE(Tolerance::read("9.99e4999", ToleranceKind::Relative));
  EXPECT_FALSE(Tolerance::read("1e5000", ToleranceKind::Relative));
  EXPECT_TRUE(Tolerance::read("1e5000", ToleranceKind::Absolute));
  EXPECT_TRUE(Tolerance::read("inf", ToleranceKind::Relative));
  EXPECT_TRUE(Tolerance::read("0x1p20000", ToleranceKind::Relative));
}

TEST(Tolerance, TheHeadersExamples) {
  const char* one = "3f f0 00 00 00 00 00 00";
  const char* next = "3f f0 00 00 00 00 00 01";  // 1 + 2^-52
  EXPECT_FALSE(within(TypeMode::Double, one, next, "2.220446049250313e-16"));
  EXPECT_TRUE(within(TypeMode::Double, one, next, "2.2204460492503131e-16"));
  EXPECT_TRUE(within(TypeMode::Double, one, next, "0x1p-52"));
  EXPECT_TRUE(within(TypeMode::Double, one, next, "2.220446049250313080847263336181640625e-16"));
  EXPECT_FALSE(within(TypeMode::Double, one, next, "2.220446049250313080847263336181640624999e-16"));
  // 100 and 100.5, relative 0.005 of 100 is 0.5
  EXPECT_TRUE(within(TypeMode::Double, "40 59 00 00 00 00 00 00", "40 59 20 00 00 00 00 00", "0.005", ToleranceKind::Relative));
  EXPECT_FALSE(within(TypeMode::Double, "40 59 00 00 00 00 00 00", "40 59 20 00 00 00 00 00", "0.004999", ToleranceKind::Relative));
  // relative to the first value, not the second: 100.5 and 100
  EXPECT_FALSE(within(TypeMode::Double, "40 59 20 00 00 00 00 00", "40 59 00 00 00 00 00 00", "0.00497", ToleranceKind::Relative));
}

TEST(Tolerance, EqualValuesInfinitiesAndNaNs) {
  const TypeMode d = TypeMode::Double;
  const char* inf = "7f f0 00 00 00 00 00 00";
  const char* max = "7f ef ff ff ff ff ff ff";
  const char* nan = "7f f8 00 00 00 00 00 00";
  EXPECT_TRUE(within(d, "00 00 00 00 00 00 00 00", "80 00 00 00 00 00 00 00", "0"));  // +0 and -0 are equal
  EXPECT_TRUE(within(d, inf, inf, "0"));
  EXPECT_FALSE(within(d, inf, max, "inf"));
  EXPECT_FALSE(within(d, max, inf, "1e400"));
  EXPECT_FALSE(within(d, inf, "ff f0 00 00 00 00 00 00", "inf"));
  EXPECT_TRUE(within(d, max, "ff ef ff ff ff ff ff ff", "inf"));        // every finite value
  EXPECT_TRUE(within(d, max, "ff ef ff ff ff ff ff ff", "1e5000"));     // beyond every finite difference
  EXPECT_FALSE(within(d, max, "ff ef ff ff ff ff ff ff", "3.5e308"));   // 2 x max = 3.59e308
  EXPECT_TRUE(within(d, max, "ff ef ff ff ff ff ff ff", "3.6e308"));
  EXPECT_FALSE(within(d, nan, nan, "inf"));
  EXPECT_FALSE(within(d, "3f f0 00 00 00 00 00 00", nan, "inf"));
  // Relative to zero: only the zeros.
  EXPECT_TRUE(within(d, "00 00 00 00 00 00 00 00", "80 00 00 00 00 00 00 00", "1e300", ToleranceKind::Relative));
  EXPECT_FALSE(within(d, "00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 01", "1e300", ToleranceKind::Relative));
  EXPECT_TRUE(within(d, "00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 01", "inf", ToleranceKind::Relative));
  // A tolerance below every difference is 0.
  EXPECT_FALSE(within(d, "00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 01", "1e-99999"));
  EXPECT_TRUE(within(d, "00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 01", "4.9406564584124655e-324"));
  EXPECT_FALSE(within(d, "00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 01", "4.9406564584124654e-324"));
}

TEST(Tolerance, IntegersExactly) {
  const TypeMode t = TypeMode::Long;
  EXPECT_TRUE(within(t, "00 00 00 0a", "00 00 00 0d", "3"));
  EXPECT_FALSE(within(t, "00 00 00 0a", "00 00 00 0d", "2.999"));
  EXPECT_TRUE(within(t, "00 00 00 0a", "ff ff ff f9", "17"));  // 10 and -7
  EXPECT_FALSE(within(t, "00 00 00 0a", "ff ff ff f9", "16.9999999999999999999999999"));
  EXPECT_TRUE(within(t, "00 00 00 0a", "00 00 00 0d", "0.3", ToleranceKind::Relative));
  EXPECT_FALSE(within(t, "00 00 00 0a", "00 00 00 0d", "0.29999999999999999999", ToleranceKind::Relative));
  EXPECT_TRUE(within(TypeMode::UInt64, "00 00 00 00 00 00 00 00", "ff ff ff ff ff ff ff ff", "18446744073709551615"));
  EXPECT_FALSE(within(TypeMode::UInt64, "00 00 00 00 00 00 00 00", "ff ff ff ff ff ff ff ff", "18446744073709551614.9"));
}

// "0x" then `digits` hex digits of which the last is `last` and the rest
// 0, or all `fill`: exact texts of sums of two powers of two far apart.
std::string hex_text(const std::string& head, std::size_t zeros, const std::string& tail, const std::string& exponent) {
  return "0x" + head + std::string(zeros, '0') + tail + "p" + exponent;
}

// Values more than 256 binades apart, whose difference takes more bits
// than is worth computing: x = 2^200 and v = -2^-100 or +2^-100 as
// Doubles (exponents 300 apart), the tolerance just at, above and below
// |x - v| = 2^200 + 2^-100 or 2^200 - 2^-100, both exact in 75 hex digits.
TEST(Tolerance, ValuesFarApartAtEveryBranch) {
  const TypeMode d = TypeMode::Double;
  const char* x = "4c 70 00 00 00 00 00 00";          // 2^200
  const char* minus_v = "b9 b0 00 00 00 00 00 00";    // -2^-100
  const char* plus_v = "39 b0 00 00 00 00 00 00";     // +2^-100
  // 2^200 + 2^-100 = 0x1.000...01p200 (the 1 is bit 300 after the point)
  const std::string sum = hex_text("1.", 74, "1", "200");
  EXPECT_TRUE(within(d, minus_v, x, sum));
  EXPECT_TRUE(within(d, minus_v, x, hex_text("1.", 74, "11", "200")));   // a little more
  EXPECT_FALSE(within(d, minus_v, x, hex_text("1.", 74, "0f", "200")));  // a little less
  EXPECT_FALSE(within(d, minus_v, x, "0x1p200"));                          // T = B
  EXPECT_FALSE(within(d, minus_v, x, "0x1.fffp199"));                      // T < B
  EXPECT_TRUE(within(d, minus_v, x, "0x1p201"));                           // T = 2B
  EXPECT_TRUE(within(d, minus_v, x, "1.7e60"));                            // T between B and 2B, far above the sum
  EXPECT_TRUE(within(d, x, minus_v, sum));                                 // the other way round
  // 2^200 - 2^-100 = 0xfff...f (75 digits) x 2^-100
  const std::string difference = "0x" + std::string(75, 'f') + "p-100";
  EXPECT_TRUE(within(d, plus_v, x, difference));
  EXPECT_FALSE(within(d, plus_v, x, "0x" + std::string(74, 'f') + "ep-100"));
  EXPECT_TRUE(within(d, plus_v, x, "0x1p200"));                            // T = B
  EXPECT_FALSE(within(d, plus_v, x, "0x1p199"));                           // T = B/2
  EXPECT_FALSE(within(d, plus_v, x, "0x1.8p199"));                         // between B/2 and B, far below
  EXPECT_TRUE(within(d, x, plus_v, difference));
}

// The ends of binary128: differences and tolerances of thousands of
// digits either way, through powers of five near 5^5000.
TEST(Tolerance, TheEndsOfBinary128) {
  const TypeMode q = TypeMode::Binary128;
  const char* max = "7f fe ff ff ff ff ff ff ff ff ff ff ff ff ff ff";
  const char* minus_max = "ff fe ff ff ff ff ff ff ff ff ff ff ff ff ff ff";
  const char* least = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01";  // 2^-16494 = 6.4751751...e-4966
  const char* twice_least = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02";
  const char* zero = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
  EXPECT_FALSE(within(q, max, minus_max, "2.3794e4932"));  // 2 x max = 2.37946299...e4932
  EXPECT_TRUE(within(q, max, minus_max, "2.3795e4932"));
  EXPECT_FALSE(within(q, least, twice_least, "6.4751e-4966"));
  EXPECT_TRUE(within(q, least, twice_least, "6.4752e-4966"));
  EXPECT_FALSE(within(q, least, twice_least, "0.999999", ToleranceKind::Relative));
  EXPECT_TRUE(within(q, least, twice_least, "1", ToleranceKind::Relative));
  // the smallest value against the largest: 256 binades are far exceeded
  EXPECT_FALSE(within(q, least, max, "1.1897314953572317650857593266280070161e4932"));
  EXPECT_TRUE(within(q, least, max, "1.1897314953572317650857593266280070162e4932"));
  EXPECT_TRUE(within(q, zero, least, "0x1p-16494"));
  EXPECT_FALSE(within(q, zero, least, "0x1.ffffffffffffffp-16495"));
}

TEST(Tolerance, KeysWithinAnInterval) {
  const TypeMode d = TypeMode::Double;
  const ValueStore one = store_of(d, "3f f0 00 00 00 00 00 00");
  const uint128 key = *order_key(one, d);
  const auto keys = [&](const ValueStore& v, const char* e, ToleranceKind kind = ToleranceKind::Absolute) {
    return keys_within(v, d, *Tolerance::read(e, kind));
  };
  EXPECT_EQ(keys(one, "2.2204460492503131e-16"), (KeyInterval{key - 2, key + 1}));
  EXPECT_EQ(keys(one, "0x1p-53"), (KeyInterval{key - 1, key}));
  EXPECT_EQ(keys(one, "0"), (KeyInterval{key, key}));
  EXPECT_EQ(keys(one, "0x1p-52", ToleranceKind::Relative), (KeyInterval{key - 2, key + 1}));
  EXPECT_EQ(keys(one, "inf"), (KeyInterval{1, largest_order_key(d) - 1}));  // every finite value
  EXPECT_EQ(keys(one, "1"), (KeyInterval{*order_key(store_of(d, "00 00 00 00 00 00 00 00"), d),
                                         *order_key(store_of(d, "40 00 00 00 00 00 00 00"), d)}));
  const ValueStore inf = store_of(d, "7f f0 00 00 00 00 00 00");
  EXPECT_EQ(keys(inf, "1e300"), (KeyInterval{largest_order_key(d), largest_order_key(d)}));
  const ValueStore zero = store_of(d, "80 00 00 00 00 00 00 00");
  EXPECT_EQ(keys(zero, "0.5", ToleranceKind::Relative), (KeyInterval{*order_key(zero, d), *order_key(zero, d)}));
  EXPECT_EQ(keys(zero, "0x1p-1073"), (KeyInterval{*order_key(zero, d) - 2, *order_key(zero, d) + 2}));
}

}  // namespace
}  // namespace quorvex
