#include "decimal_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "big_int.h"  // uint128
#include "host_reference.h"
#include "reading_edges.h"  // keep_digits

namespace quorvex {
namespace {

using namespace testing_support;

// This is a count and not a syntax check: at most two signs, one point and one exponent mark of
// either case. "abc" and "--5" therefore pass, while "---" and "E.e" do not.
TEST(PreCheck, CountsSignsPointsAndExponentMarksOnly) {
  for (const char* ok : {"", "-", "+-", ".", "e", "abc", "12abc", "--5", "1e+-5", "-1.5e-3", "infinity",
                         "nan", "E", "+1-2", "1 2 3 x"})
    EXPECT_TRUE(pre_check(ok)) << ok;
  for (const char* bad : {"1e5e", "1.2.3", "+1-2+3", "E.e", "..", "---", "ee"})
    EXPECT_FALSE(pre_check(bad)) << bad;
}

// Texts of every length up to a few hundred characters, with the counted
// characters anywhere in them, beside their look-alikes with the high bit
// set, NUL and both cases of "e".
TEST(PreCheck, AgreesWithCountingTheCharactersOneByOne) {
  // The five escapes are the codes of + - . E e with the high bit set, which must not be counted.
  // The NUL is appended on its own because it would end the literal.
  const std::string alphabet = std::string("+-.eE0a\xab\xad\xae\xc5\xe5 ") + '\0';
  unsigned state = 12345;
  // A small generator whose state wraps as an unsigned value; the upper bits are returned because
  // the low bits of such a sequence repeat quickly.
  auto next = [&state] { return state = state * 1103515245u + 12345u, state >> 16; };
  for (std::size_t size = 0; size <= 600; ++size) {
    for (int trial = 0; trial < 6; ++trial) {
      // The filler digit is never counted. Up to four places are then replaced, enough for three
      // signs or two points, and the test for size 0 keeps the remainder from dividing by zero.
      std::string text(size, '7');
      // Few counted characters, so that every outcome occurs at every length.
      for (int k = 0; k < 4 && size != 0; ++k) text[next() % size] = alphabet[next() % alphabet.size()];
      int signs = 0, points = 0, marks = 0;
      for (const char c : text) {
        signs += c == '+' || c == '-';
        points += c == '.';
        marks += c == 'e' || c == 'E';
      }
      EXPECT_EQ(pre_check(text), signs <= 2 && points <= 1 && marks <= 1) << "size " << size << " trial " << trial;
    }
  }
}

TEST(IntegerConversion, WrapsModulo2To32AndStopsAtTheFirstNonDigit) {
  struct Case { const char* text; std::int32_t value; };
  // Nothing is clamped: 4294967297 gives 1, and 2147483648 gives INT32_MIN. Spaces are skipped
  // before the sign but not after it, so "- 5" is 0, as is a second sign.
  for (const Case& c : {Case{"", 0}, Case{"-", 0}, Case{"+-5", 0}, Case{"- 5", 0}, Case{"abc", 0},
                        Case{"70000", 70000}, Case{"1.9", 1}, Case{"1e5", 1}, Case{" \t+42x", 42},
                        Case{"2147483648", INT32_MIN}, Case{"4294967296", 0}, Case{"4294967297", 1},
                        Case{"-2147483649", INT32_MAX}, Case{"-2147483648", INT32_MIN},
                        Case{"99999999999999999999", 1661992959}}) {
    EXPECT_EQ(integer_conversion(c.text), c.value) << c.text;
  }
  // A Short keeps the low 16 bits.
  EXPECT_EQ(static_cast<std::int16_t>(integer_conversion("70000")), 4464);
  // -32769 is 0xffff7fff in 32 bits, and its low half 0x7fff is 32767; 65535 has the low half
  // 0xffff, which is -1.
  EXPECT_EQ(static_cast<std::int16_t>(integer_conversion("-32769")), 32767);
  EXPECT_EQ(static_cast<std::int16_t>(integer_conversion("65535")), -1);
}

// The length a conversion reads is where the C library's strtol and strtod
// stop, but for the forms the core does not read: hexadecimal numbers and
// the "(chars)" after "nan".
TEST(NumberLength, StopsWhereTheHostConversionStops) {
  // When no number is found, strtol sets end to the start of the text, so "-" and "abc" must give
  // length 0. Leading spaces count towards the length otherwise. On overflow strtol clamps its
  // result but still moves end past all the digits, so the long text is a fair comparison. The
  // split literal keeps the 5 out of the hex escape.
  for (const char* text : {"", " ", "-", "+-5", "- 5", "abc", "12abc", " \t-42x", "1.9", "1e5", "007",
                           "99999999999999999999999", "+0", "\v+7 8", "\x80" "5"}) {
    char* end = nullptr;
    std::strtol(text, &end, 10);
    EXPECT_EQ(integer_number_length(text), static_cast<std::size_t>(end - text)) << text;
  }
  for (const char* text : {"", "-", "-.", ".", "e5", ".5", "5.", "-0", "1e", "1e+", "1e+-5", "1E-3x", "2.5e-3x",
                           " \n+1.5e300 ", "12abc", "inf", "-Infinity", "infinite", "INFINITYx", "nanny",
                           "-NaN", "1e99999999999", "0000000000000000000000000000000001", "1.2.3", "+.e1"}) {
    char* end = nullptr;
    std::strtod(text, &end);
    EXPECT_EQ(decimal_number_length(text), static_cast<std::size_t>(end - text)) << text;
  }
  // Here the host would read further than the core, so the lengths are fixed numbers: only the
  // leading 0 and the bare "nan" are read.
  EXPECT_EQ(decimal_number_length("0x1p3"), 1u);
  EXPECT_EQ(decimal_number_length("nan(1)"), 3u);
}

TEST(DoubleConversion, Examples) {
  struct Case { const char* text; std::uint64_t bits; };
  // Results that round to a subnormal become zero and keep their sign, but 2.2250738585072012e-308
  // rounds up to the smallest normal number and survives. 9007199254740993.00001 has 21
  // significant digits; the last is ignored, which leaves an exact tie between 2^53 and 2^53 + 2,
  // and the even one, 2^53, wins.
  for (const Case& c : {
           Case{"0.1", 0x3fb999999999999a},
           {"1.5", 0x3ff8000000000000},
           {"1e400", 0x7ff0000000000000},
           {"-1e400", 0xfff0000000000000},
           {"1e-400", 0},
           {"-1e-400", 0x8000000000000000},
           {"2.2250738585072014e-308", 0x0010000000000000},
           {"2.2250738585072012e-308", 0x0010000000000000},
           {"2.2250738585072011e-308", 0},
           {"4.9e-324", 0},
           {"1.7976931348623158e308", 0x7fefffffffffffff},
           {"1.7976931348623159e308", 0x7ff0000000000000},
           {"9007199254740993.00001", 0x4340000000000000},
           {"12abc", 0x4028000000000000},
           {" 12", 0x4028000000000000},
           {"1e", 0x3ff0000000000000},
           {"1e+", 0x3ff0000000000000},
           {"1e+-5", 0x3ff0000000000000},
           {"-", 0}, {"-.", 0}, {"+-5", 0}, {"e5", 0}, {"abc", 0}, {"0x1p3", 0}, {"", 0},
           {"-0", 0x8000000000000000},
           {"-0.0", 0x8000000000000000},
           {"nan", 0x7ff8000000000000},
           {"NaN", 0x7ff8000000000000},
           {"nanny", 0x7ff8000000000000},
           {"-nan", 0xfff8000000000000},
           {"inf", 0x7ff0000000000000},
           {"Infinity", 0x7ff0000000000000},
           {"infinite", 0x7ff0000000000000},
           {"-inf", 0xfff0000000000000},
           {"in", 0},
           {".5", 0x3fe0000000000000},
           {"5.", 0x4014000000000000},
           {"1e99999999999999999999", 0x7ff0000000000000},
           {"-1e-99999999999999999999", 0x8000000000000000},
           {"0.000000000000000000000000000001e30", 0x3ff0000000000000},
           // Only 20 significant digits count; an ignored digit before the
           // point still scales the value.
           {"123456789012345678901", 0x441ac53a7e04bcda},
           {"1000000000000000000000000", 0x44ea784379d99db4},
       })
    EXPECT_EQ(double_conversion(c.text), c.bits) << c.text;
}

TEST(FloatNarrowing, Examples) {
  struct Case { const char* text; std::uint32_t bits; };
  // Unlike the conversion to Double, the narrowing keeps subnormal results: 1e-40 is a normal
  // Double and becomes a subnormal Float. 1e-400 is already zero before it is narrowed.
  for (const Case& c : {Case{"0.1", 0x3dcccccd}, Case{"3.4028235e38", 0x7f7fffff}, Case{"1e39", 0x7f800000},
                        Case{"1e-40", bits_of(1e-40f)}, Case{"1e-400", 0}, Case{"-0", 0x80000000},
                        Case{"nan", 0x7fc00000}, Case{"-nan", 0xffc00000}, Case{"-inf", 0xff800000}})
    EXPECT_EQ(float_narrowing(double_conversion(c.text)), c.bits) << c.text;
  // A NaN of any payload becomes the quiet NaN of its sign.
  EXPECT_EQ(float_narrowing(0xfff0000000000001), 0xffc00000u);
}

TEST(FloatNarrowing, MatchesTheHostCastOverRandomDoubles) {
  std::mt19937_64 rng(6);
  for (int i = 0; i < 100000; ++i) {
    std::uint64_t bits = random_double_bits(rng);
    // The mask keeps the sign and fraction and replaces the exponent by one from 2^-150 to 2^149.
    // Random exponents would mostly overflow or vanish as a Float, while these cover its whole
    // range and both edges.
    if (i % 3 == 0) bits = (bits & 0x800fffffffffffff) | std::uint64_t{1023 - 150 + rng() % 300} << 52;
    const double d = double_of(bits);
    // NaNs are left out because float_narrowing drops their payload, which the host's cast may
    // keep.
    if (std::isnan(d)) continue;
    ASSERT_EQ(float_narrowing(bits), bits_of(static_cast<float>(d))) << std::hex << bits;
  }
}

// Starts from a fresh store, so the bytes above the ten written ones are the same for any two
// values compared this way.
ValueStore stored(const Extended& x) {
  ValueStore s;
  write_extended(s, x);
  return s;
}

TEST(ExtendedConversion, Examples) {
  struct Case { const char* text; std::array<std::uint8_t, 16> bytes; };  // bytes 10 to 15 stay 0
  // The limits of the 80-bit range: 3.4e-4932 lies just above the smallest normal number and has
  // the exponent field 1, while 3.3e-4932 lies below it and becomes zero. 1.2e4932 is past the
  // largest finite value and becomes infinity.
  for (const Case& c : {
           Case{"0.1", {0xcd, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xfb, 0x3f}},
           {"2.718281828459045", {0x5d, 0x46, 0xbb, 0xa2, 0x58, 0x54, 0xf8, 0xad, 0x00, 0x40}},
           {"3.4e-4932", {0x64, 0x91, 0x8e, 0x05, 0x78, 0x5a, 0x71, 0x81, 0x01, 0x00}},
           {"3.3e-4932", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
           {"-1e-4950", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
           {"1.2e4932", {0, 0, 0, 0, 0, 0, 0, 0x80, 0xff, 0x7f}},
           {"1e5000", {0, 0, 0, 0, 0, 0, 0, 0x80, 0xff, 0x7f}},
           {"nan", {0, 0, 0, 0, 0, 0, 0, 0xc0, 0xff, 0x7f}},
           {"-nan", {0, 0, 0, 0, 0, 0, 0, 0xc0, 0xff, 0xff}},
           {"-inf", {0, 0, 0, 0, 0, 0, 0, 0x80, 0xff, 0xff}},
           {"-0", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
           {"abc", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
           // Correctly rounded, not one unit off as scaled 80-bit powers give.
           {"1e400", {0xe6, 0xf9, 0x9f, 0xcb, 0xc8, 0x3f, 0x76, 0xda, 0x2f, 0x45}},
       })
    EXPECT_EQ(stored(extended_conversion(c.text)).bytes, c.bytes) << c.text;
}

// The host's strtod and strtold are correctly rounded with gradual
// underflow; ours flush subnormal results to a signed zero.
double host_double(const std::string& text) {
  const double d = std::strtod(text.c_str(), nullptr);
  // The class is tested after the host has rounded, so a text just below the normal range that
  // rounds up into it is kept, as the core does.
  return std::fpclassify(d) == FP_SUBNORMAL ? std::copysign(0.0, d) : d;
}

// A decimal text with at most `digits` significant digits.
std::string random_decimal_text(std::mt19937_64& rng, int digits, int exponent_span) {
  std::string text = rng() % 3 == 0 ? "-" : (rng() % 5 == 0 ? "+" : "");
  const int count = 1 + static_cast<int>(rng() % static_cast<unsigned>(digits));
  std::string mantissa;
  // Up to three zeros are put in front on top of the counted digits, to check that they do not use
  // up the digit limit.
  if (rng() % 4 == 0) mantissa = std::string(rng() % 4, '0');  // leading zeros are not significant
  for (int i = 0; i < count; ++i) mantissa += static_cast<char>('0' + rng() % 10);
  if (rng() % 2 == 0) mantissa.insert(rng() % (mantissa.size() + 1), ".");
  text += mantissa;
  if (mantissa == ".") text += "0";
  // Three texts in four get an exponent, drawn evenly from -exponent_span to +exponent_span.
  if (rng() % 4 != 0) text += "e" + std::to_string(static_cast<int>(rng() % (2 * exponent_span + 1)) - exponent_span);
  return text;
}

TEST(DoubleConversion, MatchesTheHostOverRandomTexts) {
  std::mt19937_64 rng(7);
  char buf[64];
  for (int i = 0; i < 60000; ++i) {
    std::string text;
    if (i % 3 == 0) {
      text = random_decimal_text(rng, 20, 330);
    } else {
      // Texts close to Doubles and to the midpoints between neighbours,
      // where rounding is decided.
      const std::uint64_t bits = random_double_bits(rng) & 0x7fefffffffffffff;
      // The mask in bits clears the sign and the lowest exponent bit, so d is never an infinity or
      // NaN.
      const double d = double_of(bits);
      if (i % 3 == 1) {
        // At most 19 digits follow the point, 20 with the first one. That is the number
        // double_conversion counts, so the host, which reads every digit, rounds the same number.
        std::snprintf(buf, sizeof buf, "%.*e", static_cast<int>(rng() % 20), d);
      } else {
        const long double mid = (static_cast<long double>(d) + std::nextafter(d, INFINITY)) / 2;
        std::snprintf(buf, sizeof buf, "%.*Le", static_cast<int>(15 + rng() % 5), mid);
      }
      text = buf;
    }
    ASSERT_EQ(double_conversion(text), bits_of(host_double(text))) << text;
  }
}

TEST(DoubleConversion, IgnoresDigitsPastTheTwentieth) {
  std::mt19937_64 rng(8);
  for (int i = 0; i < 20000; ++i) {
    // Up to 30 digits are generated, and the host gets the text cut to 20, because it would
    // otherwise round on digits the core leaves out.
    const std::string text = random_decimal_text(rng, 30, 300);
    ASSERT_EQ(double_conversion(text), bits_of(host_double(keep_digits(text, 20)))) << text;
  }
}

#ifdef QUORVEX_HOST_X87
Extended host_extended(const std::string& text) {
  const long double v = std::strtold(text.c_str(), nullptr);
  return extended_of(std::fpclassify(v) == FP_SUBNORMAL ? std::copysign(0.0L, v) : v);
}

// The gtest ASSERT macros need a function returning void. A failure leaves only this helper, so
// the loop that called it goes on with the next text.
void expect_same(const Extended& mine, const Extended& host, const std::string& text) {
  ASSERT_EQ(stored(mine).bytes, stored(host).bytes) << text;
}

TEST(ExtendedConversion, MatchesTheHostOverRandomTexts) {
  std::mt19937_64 rng(9);
  char buf[80];
  for (int i = 0; i < 40000; ++i) {
    std::string text;
    if (i % 2 == 0) {
      // Exponents to 4960 either way pass both ends of the 80-bit range, so overflow to infinity
      // and the flush to zero are met as well.
      text = random_decimal_text(rng, 21, 4960);
    } else {
      const Extended x{static_cast<bool>(rng() & 1), static_cast<std::uint16_t>(1 + rng() % 32766),
                       rng() | std::uint64_t{1} << 63};
      // A precision of at most 20 gives at most 21 significant digits, the number
      // extended_conversion counts.
      std::snprintf(buf, sizeof buf, "%.*Le", static_cast<int>(rng() % 21), host_long_double(x));
      text = buf;
    }
    expect_same(extended_conversion(text), host_extended(text), text);
  }
}

// Integers of 20 and 21 digits, every digit kept, rounded from their own
// bits: around 2^64, 2^65 and 10^20, ties among them (2^64 + 1 lies
// halfway between two 80-bit values), and random ones; as the host reads
// them.
TEST(ExtendedConversion, IntegersOfTwentyAndTwentyOneDigitsAsTheHostReadsThem) {
  std::vector<std::string> texts;
  for (const uint128 base : {uint128{1} << 64, uint128{1} << 65, uint128{10000000000} * 10000000000,
                              uint128{100000000000} * 10000000000 - 1}) {
    for (int k = 0; k <= 10; ++k) {
      uint128 v = base - 5 + static_cast<unsigned>(k);
      std::string text;
      for (; v != 0; v /= 10) text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
      texts.push_back(text);
    }
  }
  std::mt19937_64 rng(11);
  for (int i = 0; i < 2000; ++i) {
    std::string text(1, static_cast<char>('1' + rng() % 9));
    for (int k = 1; k < 20 + static_cast<int>(rng() % 2); ++k) text += static_cast<char>('0' + rng() % 10);
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    expect_same(extended_conversion(text), host_extended(text), text);
    expect_same(extended_conversion("-" + text), host_extended("-" + text), text);
    if (text.size() == 20) {
      ASSERT_EQ(double_conversion(text), bits_of(host_double(text))) << text;
    }
  }
}

TEST(ExtendedConversion, IgnoresDigitsPastTheTwentyFirst) {
  std::mt19937_64 rng(10);
  for (int i = 0; i < 10000; ++i) {
    // With 32 digits and exponents up to 4000 either way, the values stay well inside the normal
    // 80-bit range, so a mismatch can only come from the digits.
    const std::string text = random_decimal_text(rng, 32, 4000);
    expect_same(extended_conversion(text), host_extended(keep_digits(text, 21)), text);
  }
}
#endif

}  // namespace
}  // namespace quorvex
