/*
 * Checks the texts made for integers, Doubles and 80-bit values, first against fixed tables and
 * then against the host's printf. Inputs are given as bit patterns, so that signed zeros, NaNs and
 * neighbours one bit apart can be named exactly. Where the core's layout differs from printf's,
 * decimal_form reduces both texts to digits and exponent before they are compared; the 80-bit
 * texts are compared whole, after host_text has adjusted the host's spelling. The random tests use
 * fixed seeds and so repeat the same inputs, and the 80-bit comparisons are built only where
 * QUORVEX_HOST_X87 is defined.
 */
#include "decimal_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

#include "binary_formats.h"
#include "decimal_digits.h"
#include "field_text_printer.h"
#include "host_reference.h"

namespace quorvex {
namespace {

using namespace testing_support;

struct BitsCase {
  std::uint64_t bits;
  const char* text;
};

// Only radix 10 shows a sign. The other radixes show the 32-bit pattern as an unsigned number: -1
// in radix 16 is ffffffff, and INT32_MIN in radix 36 is 2^31, zik0zk.
TEST(FormatInteger, DecimalAndOtherRadixes) {
  struct Case { std::int32_t v; int radix; const char* text; };
  for (const Case& c : {Case{0, 10, "0"}, Case{-32768, 10, "-32768"}, Case{32767, 10, "32767"},
                        Case{-1, 10, "-1"}, Case{INT32_MIN, 10, "-2147483648"},
                        Case{INT32_MAX, 10, "2147483647"}, Case{-1961601175, 10, "-1961601175"},
                        Case{-1, 16, "ffffffff"}, Case{255, 2, "11111111"}, Case{35, 36, "z"},
                        Case{INT32_MIN, 36, "zik0zk"}, Case{0, 2, "0"}})
    EXPECT_EQ(format_integer(c.v, c.radix), c.text) << c.v << " radix " << c.radix;
}

TEST(FormatSignificantDigits, DoubleWith16Digits) {
  for (const BitsCase& c : {
           BitsCase{0x4005bf0a8b145769, "2.718281828459045"},
           {0x3ff0000000000000, "1."},
           {0x4059000000000000, "100."},
           {0xc004000000000000, "-2.5"},
           {0x3fb999999999999a, "0.1"},
           {0x3fa999999999999a, "5.e-02"},
           {0x3fd3333333333334, "0.3"},
           {0x419d6f3454800000, "123456789.125"},
           {0x41b1de784a000000, "299792458."},
           {0x42dc12218377de66, "123456789012345.6"},
           {0x430c6bf526340000, "1.e+15"},
           {0x43118b54f22aeb00, "1.234567890123456e+15"},
           {0x4415af1d78b58c40, "1.e+20"},
           {0x3ee4f8b588e368f1, "1.e-05"},
           {0x2b2bff2ee48e0530, "1.e-100"},
           {0xffefffffffffffff, "-1.797693134862316e+308"},
           {0x0000000000000001, "4.940656458412465e-324"},
           {0x0000000000000000, "0."},
           {0x8000000000000000, "-0."},
           {0x7ff0000000000000, "INFINITY"},
           {0xfff0000000000000, "-INFINITY"},
           {0x7ff8000000000000, "NAN"},
           {0xfff8000000000000, "-NAN"},
           {0x7ff0000000000001, "NAN"},
           // Correctly rounded digits where an approximate generator would stop early.
           {0x4022000000000001, "9.000000000000002"},
           {0x430c6bf52633fff8, "999999999999999."},
           {0x3fb9999999999999, "9.999999999999999e-02"},
       })
    EXPECT_EQ(format_significant_digits(c.bits, 16), c.text) << std::hex << c.bits;
}

// A Float is widened to Double first and then formatted by the same function with nine digits. The
// switch to exponent form moves with the count: 16777216 has eight digits and stays fixed, 10^8
// has nine and does not.
TEST(FormatSignificantDigits, FloatWith9DigitsOnTheWidenedValue) {
  struct Case { std::uint32_t bits; const char* text; };
  for (const Case& c : {Case{0x402df854, "2.71828175"}, Case{0x3dcccccd, "0.100000001"},
                        Case{0x3dcccccc, "9.9999994e-02"}, Case{0x3e99999a, "0.300000012"},
                        Case{0x4b800000, "16777216."}, Case{0x4cbebc20, "1.e+08"},
                        Case{0x4ceb79a3, "1.23456792e+08"}, Case{0x7f7fffff, "3.40282347e+38"},
                        Case{0x00000001, "1.40129846e-45"}, Case{0x00000000, "0."},
                        Case{0xff800000, "-INFINITY"}, Case{0x7fa00000, "NAN"}})
    EXPECT_EQ(format_significant_digits(widen_float(c.bits), 9), c.text) << std::hex << c.bits;
}

// A negative count gives an empty text. With a count of 0 or 1 no point is written, so 10 is
// "1e+01", and a count of 0 still yields one digit. Zero stays "0" and does not take exponent
// form.
TEST(FormatSignificantDigits, DigitCountEdges) {
  EXPECT_EQ(format_significant_digits(0x3ff8000000000000, -1), "");
  EXPECT_EQ(format_significant_digits(0x3ff8000000000000, 0), "2e+00");  // 1.5 to one digit, tie to even
  EXPECT_EQ(format_significant_digits(0x4024000000000000, 1), "1e+01");
  EXPECT_EQ(format_significant_digits(0, 0), "0");
}

struct ExtendedCase {
  unsigned top;  // sign and exponent field
  std::uint64_t significand;
  const char* text;
};

// These follow the rules of printf's %.20Lg: no bare point at the end, and exponent form once the
// value needs more digits than asked for. 2^64 has exactly 20 digits and is written out; 10^20 has
// 21 and is not. The digits after 0.1 are the error of the Double it was widened from.
TEST(FormatLongDouble, TwentyDigitsOfWidenedDoubles) {
  for (const ExtendedCase& c : {ExtendedCase{0x3ffb, 0xccccccccccccd000, "0.10000000000000000555"},
                                {0x4005, 0xc800000000000000, "100"},
                                {0x403f, 0x8000000000000000, "18446744073709551616"},
                                {0x4041, 0xad78ebc5ac620000, "1e+20"},
                                {0x3fee, 0xa7c5ac471b478800, "1.0000000000000000818e-05"},
                                {0x8000, 0, "-0"},
                                {0x7fff, 0x8000000000000000, "infinity"},
                                {0x4000, 0xadf85458a2bb4800, "2.7182818284590450908"}}) {
    // The top word is split as the 80-bit format packs it: bit 15 is the sign and the lower 15
    // bits the exponent, so 0x8000 with a zero significand is negative zero.
    const Extended x{(c.top & 0x8000) != 0, static_cast<std::uint16_t>(c.top & 0x7fff), c.significand};
    EXPECT_EQ(format_long_double(x, 20), c.text) << std::hex << c.top << " " << c.significand;
  }
}

// The form is chosen after rounding: 0x4012 with f423f8... is 999999.5, which rounds to 1000000 at
// six digits, one digit too many for fixed form, so the text is "1e+06". At the small end
// 0.000123457 is still fixed and 0.00001 is not. With the exponent field 0x7fff, a clear top
// significand bit gives "nan" even when the whole significand is zero.
TEST(FormatLongDouble, DefaultSixDigits) {
  for (const ExtendedCase& c : {ExtendedCase{0x4000, 0xadf85458a2bb4a9a, "2.71828"},
                                {0x7ffe, 0xffffffffffffffff, "1.18973e+4932"},
                                {0x0000, 0x0000000000000001, "3.6452e-4951"},
                                {0x0000, 0x8000000000000000, "3.3621e-4932"},
                                {0x4012, 0xf423f80000000000, "1e+06"},
                                {0x4013, 0x96b4380000000000, "1.23457e+06"},
                                {0x3ff2, 0x81742df088c20800, "0.000123457"},
                                {0x3fee, 0xa7c5ac471b478800, "1e-05"},
                                {0x0000, 0, "0"},
                                {0x8000, 0, "-0"},
                                {0xffff, 0x8000000000000000, "-infinity"},
                                // Just below a power of ten, where the first digit estimate
                                // is high: the digits must not round at one place too few.
                                {0x00ff, 0x838412d0343b8513, "9.99996e-4856"},
                                {0x1216, 0x81a480e9095b3e88, "9.99997e-3539"},
                                {0x7fff, 0xc000000000000000, "nan"},
                                {0xffff, 0xc000000000000000, "-nan"},
                                {0x7fff, 0x0000000000000000, "nan"},
                                {0x7fff, 0x4000000000000001, "nan"},
                                // Unnormals show the value their bits denote.
                                {0x3fff, 0x4000000000000000, "0.5"},
                                {0xc000, 0x6000000000000000, "-1.5"},
                                {0x4000, 0, "0"},
                                {0xc000, 0, "-0"}}) {
    const Extended x{(c.top & 0x8000) != 0, static_cast<std::uint16_t>(c.top & 0x7fff), c.significand};
    EXPECT_EQ(format_long_double(x, 6), c.text) << std::hex << c.top << " " << c.significand;
  }
}

TEST(LeadingDigits, HeaderExamples) {
  // The value is 0x1e847f x 2^-1 = 999999.5. Rounding to six digits carries into a new place, so
  // the digits become 100000 and the point moves from 6 to 7: the number reads as 0.100000 x 10^7.
  const LeadingDigits carry = leading_digits(0x1e847f, -1, 6);
  EXPECT_EQ(carry.digits(), "100000");
  EXPECT_EQ(carry.point, 7);
  const LeadingDigits half = leading_digits(1, -1, 1);
  // 1 x 2^-1 is 0.5, and a point of 0 places it directly before the first digit.
  EXPECT_EQ(half.digits(), "5");
  EXPECT_EQ(half.point, 0);
}

// Digits and decimal exponent of a %e or of our text: the significant
// digits without trailing zeros, and the exponent of the first one.
struct DecimalForm {
  std::string digits;
  int exponent;
  // Comparing both members makes "0.05" and "5.e-02" equal, since both reduce to the digit 5 and
  // the exponent -2.
  bool operator==(const DecimalForm&) const = default;
};
// Drops the sign, so callers must compare it themselves. "-1.250e+02" loses its sign, gives the
// exponent 2 and one integer digit, becomes "1250" without the point, and ends as digits 125 with
// exponent 2 + 1 - 1 - 0 = 2.
DecimalForm decimal_form(std::string text) {
  if (!text.empty() && text[0] == '-') text.erase(0, 1);
  int exponent = 0;
  if (const auto e = text.find('e'); e != std::string::npos) {
    exponent = std::stoi(text.substr(e + 1));
    text.erase(e);
  }
  const auto point = text.find('.');
  const int integer_digits = static_cast<int>(point == std::string::npos ? text.size() : point);
  if (point != std::string::npos) text.erase(point, 1);
  // The text must hold a nonzero digit. For a zero the search finds nothing and substr would
  // throw, which is why the callers skip zeros as well as infinities and NaNs. In "0.05" the
  // digits are "005", so first is 2 and the exponent 0 + 1 - 1 - 2 = -2.
  const auto first = text.find_first_not_of('0');
  DecimalForm f{text.substr(first), exponent + integer_digits - 1 - static_cast<int>(first)};
  f.digits.erase(f.digits.find_last_not_of('0') + 1);
  return f;
}

// The host's correctly rounded %.*e gives the same digits, and the form
// follows the fixed/exponent choice.
TEST(FormatSignificantDigits, DigitsMatchTheHostOverRandomDoubles) {
  std::mt19937_64 rng(3);
  for (int i = 0; i < 40000; ++i) {
    const std::uint64_t bits = random_double_bits(rng);
    const double x = double_of(bits);
    if (!std::isfinite(x) || x == 0) continue;
    const int n = i % 2 == 0 ? 16 : 9;
    char host[64];
    // The precision of %e counts the digits after the point, and one more stands before it, so n
    // significant digits need n - 1.
    std::snprintf(host, sizeof host, "%.*e", n - 1, x);
    const std::string mine(format_significant_digits(bits, n));
    ASSERT_EQ(decimal_form(mine), decimal_form(host)) << mine << " vs " << host;
    ASSERT_EQ(mine[0] == '-', std::signbit(x)) << mine;
    // The number of integer digits comes from the rounded host text: 999999999.9 to nine digits is
    // 1.00000000e+09, so d is 10 and not 9.
    const int d = decimal_form(host).exponent + 1;
    // The lower bound looks at the value before rounding. 0.09999999999 rounds to 0.1 at nine
    // digits but still takes exponent form.
    const bool exponent_form = d >= n || std::fabs(x) < 0.1;
    ASSERT_EQ(mine.find('e') != std::string::npos, exponent_form) << mine;
    ASSERT_NE(mine.find('.'), std::string::npos) << mine;
  }
}

#ifdef QUORVEX_HOST_X87
// Random encodings of every class the host handles as we do, compared with
// the host's %Lg and %.20Lg text for text.
Extended random_extended(std::mt19937_64& rng) {
  const bool sign = rng() & 1;
  const std::uint64_t m = rng();
  constexpr std::uint64_t kInt = std::uint64_t{1} << 63;
  switch (rng() % 9) {
    // Shifting by 1 to 63 clears the top bit and varies the number of leading zeros, so denormals
    // of many sizes occur.
    case 0: return {sign, 0, m >> (1 + rng() % 63)};                      // denormal
    case 1: return {sign, 0, m | kInt};                                   // pseudo-denormal
    case 2: return {sign, static_cast<std::uint16_t>(1 + rng() % 64), m | kInt};
    case 3: return {sign, static_cast<std::uint16_t>(0x7ffe - rng() % 64), m | kInt};
    case 4: return {sign, 0x7fff, rng() % 3 == 0 ? kInt : m};             // infinity, NaNs
    case 5: return {sign, static_cast<std::uint16_t>(16383 - 70 + rng() % 140), m | kInt};
    // The mask keeps only the top 0 to 19 bits of m, and the exponent puts the value between 1 and
    // 2^64. Such numbers have short exact decimals, which exercises trailing zeros and rounding
    // ties.
    case 6: return {sign, static_cast<std::uint16_t>(16383 + rng() % 64), kInt | (m & ~(~std::uint64_t{0} >> (rng() % 20)))};
    case 7: return {sign, 0, 0};
    default: return {sign, static_cast<std::uint16_t>(1 + rng() % 32766), m | kInt};
  }
}

// The host's text for the value our formatter gives an encoding: a
// pseudo-denormal is handed over as the normal encoding of the same value.
std::string host_text(Extended x, const char* format) {
  // Exponent fields 0 and 1 stand for the same power of two, so the change keeps the value while
  // giving the host an ordinary normal number.
  if (x.exponent == 0 && (x.significand >> 63) != 0) x.exponent = 1;
  char buf[64];
  std::snprintf(buf, sizeof buf, format, host_long_double(x));
  std::string s = buf;
  // Searching for the position keeps a leading minus in place: "-inf" becomes "-infinity". NaN
  // texts need no change.
  if (s == "inf" || s == "-inf") s.replace(s.find("inf"), 3, "infinity");
  return s;
}

TEST(FormatLongDouble, MatchesTheHostOverRandomEncodings) {
  std::mt19937_64 rng(4);
  for (int i = 0; i < 40000; ++i) {
    const Extended x = random_extended(rng);
    ASSERT_EQ(format_long_double(x, 6), host_text(x, "%Lg"))
        << std::hex << x.exponent << " " << x.significand;
    // The minus flag only affects padding, and no width is given, so this prints the same as
    // %.20Lg.
    ASSERT_EQ(format_long_double(x, 20), host_text(x, "%-.20Lg"))
        << std::hex << x.exponent << " " << x.significand;
  }
}

// Values just below each power of ten, at every decimal exponent of the
// 80-bit range, at the precisions where the digits round up to the next
// power: the first-digit estimate must never be trusted past the point.
TEST(FormatLongDouble, MatchesTheHostJustBelowEveryPowerOfTen) {
  EXPECT_EQ(format_long_double({false, 0x00ff, 0x803a80c1dea638e1}, 2), "9.7e-4856");
  EXPECT_EQ(format_long_double({false, 4630, 0x8000000000000000}, 2), "9.9e-3539");  // 2^-11753
  char text[64];
  // The bounds keep the texts inside the range: 9.9999... x 10^4931 is still below the largest
  // value, about 1.18973 x 10^4932, and the lowest exponents reach into the denormals.
  for (int k = -4950; k <= 4931; ++k) {
    // Each mantissa suits some precision: 9.96 becomes 10 at two digits and 9.99996 at three,
    // while 1.0000001 lies just above the power instead of below it.
    for (const char* mantissa : {"9.99996", "9.96", "9.5", "9.9999999999999999999", "1.0000001"}) {
      std::snprintf(text, sizeof text, "%se%d", mantissa, k);
      const Extended x = extended_of(std::strtold(text, nullptr));
      for (int p : {1, 2, 3, 6, 20}) {
        char format[16];
        // The doubled percent sign prints as one, so p = 6 builds the format "%.6Lg".
        std::snprintf(format, sizeof format, "%%.%dLg", p);
        ASSERT_EQ(format_long_double(x, p), host_text(x, format)) << text << " at " << p;
      }
    }
  }
}

// The same for Doubles and their 9 and 16 significant digits.
TEST(FormatSignificantDigits, DigitsMatchTheHostJustBelowEveryPowerOfTen) {
  char text[64], host[64];
  for (int k = -323; k <= 308; ++k) {
    for (const char* mantissa : {"9.99999999999999995", "9.9999999995", "9.5", "1.00000000000000001"}) {
      std::snprintf(text, sizeof text, "%se%d", mantissa, k);
      const double x = std::strtod(text, nullptr);
      // 9.5e308 overflows to infinity, which has no digits for decimal_form to compare.
      if (!std::isfinite(x) || x == 0) continue;
      for (int n : {9, 16}) {
        std::snprintf(host, sizeof host, "%.*e", n - 1, x);
        ASSERT_EQ(decimal_form(std::string(format_significant_digits(bits_of(x), n))), decimal_form(host)) << text << " at " << n;
      }
    }
  }
}

// An unnormal denotes m x 2^(e - 16446): the same text as that value's
// normal (or denormal) encoding.
TEST(FormatLongDouble, UnnormalsShowTheValueOfTheirBits) {
  std::mt19937_64 rng(5);
  for (int i = 0; i < 5000; ++i) {
    // The shift by at least one clears the top significand bit while the exponent stays at 1 or
    // more, which makes the encoding an unnormal.
    Extended x{static_cast<bool>(rng() & 1), static_cast<std::uint16_t>(1 + rng() % 32766),
               rng() >> (1 + rng() % 63)};
    Extended normal = x;
    // Doubling the significand and lowering the exponent by one keeps the value: 0x3fff with
    // 4000... becomes 0x3ffe with 8000..., both 0.5. The loop stops at exponent 1, where no lower
    // scale exists; from there the change to field 0 keeps the value too. A zero significand skips
    // the loop, since it could never be normalized.
    while (normal.significand != 0 && (normal.significand >> 63) == 0 && normal.exponent > 1) {
      normal.significand <<= 1;
      --normal.exponent;
    }
    if ((normal.significand >> 63) == 0) normal.exponent = 0;  // zero or denormal
    ASSERT_EQ(format_long_double(x, 6), host_text(normal, "%Lg")) << std::hex << x.exponent << " " << x.significand;
    ASSERT_EQ(format_long_double(x, 20), host_text(normal, "%.20Lg"));
  }
}
#endif

}  // namespace
}  // namespace quorvex
