// parse_number and parse_integer against independent sources: the host's
// strtof, strtod, strtold and libquadmath's strtoflt128 (all correctly
// rounded for any number of digits), and exact midpoints between
// neighbouring encodings written out with all their digits, which must
// round to the even neighbour (and a hair either side to each side).
#include "number_parse.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#ifdef QUORVEX_HAVE_QUADMATH
#include <quadmath.h>
#endif

#include "host_reference.h"

namespace quorvex {
namespace {

uint128 encoding(const NumberParse& r, const BinaryFormat& f) { return pack_wide(encode_wide(r.value, f), f); }

std::string hex128(uint128 x) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%016llx%016llx", static_cast<unsigned long long>(x >> 64),
                static_cast<unsigned long long>(x));
  return buffer;
}

// The host's reading of a text as an encoding of `f`, and its end.
struct HostRead {
  uint128 bits;
  std::size_t length;
};
HostRead host_read(const std::string& text, const BinaryFormat& f) {
  char* end = nullptr;
  uint128 bits = 0;
  if (&f == &kFloatFormat) {
    const float v = std::strtof(text.c_str(), &end);
    bits = testing_support::bits_of(v);
  } else if (&f == &kDoubleFormat) {
    const double v = std::strtod(text.c_str(), &end);
    bits = testing_support::bits_of(v);
#ifdef QUORVEX_HOST_X87
  } else if (&f == &kExtendedFormat) {
    const long double v = std::strtold(text.c_str(), &end);
    std::memcpy(&bits, &v, 10);
#endif
#ifdef QUORVEX_HAVE_QUADMATH
  } else if (&f == &kBinary128Format) {
    const __float128 v = strtoflt128(text.c_str(), &end);
    std::memcpy(&bits, &v, 16);
#endif
  } else {
    ADD_FAILURE() << "no host reading for this format";
  }
  return {bits, static_cast<std::size_t>(end - text.c_str())};
}

std::vector<const BinaryFormat*> host_formats() {
  std::vector<const BinaryFormat*> formats{&kFloatFormat, &kDoubleFormat};
#ifdef QUORVEX_HOST_X87
  formats.push_back(&kExtendedFormat);
#endif
#ifdef QUORVEX_HAVE_QUADMATH
  formats.push_back(&kBinary128Format);
#endif
  return formats;
}

// A random decimal text of up to 40 digits, the point anywhere, an exponent
// reaching past both ends of binary128's range (and often near Double's).
std::string random_decimal(std::mt19937_64& rng) {
  std::string s;
  if (rng() % 2) s += "-+"[rng() % 2];
  const int digits = 1 + static_cast<int>(rng() % 40);
  const int point = static_cast<int>(rng() % (digits + 1));
  if (rng() % 4 == 0) s += "000";
  for (int i = 0; i < digits; ++i) {
    if (i == point) s += '.';
    s += static_cast<char>('0' + rng() % 10);
  }
  int e;
  switch (rng() % 4) {
    case 0: e = static_cast<int>(rng() % 100) - 50; break;
    case 1: e = static_cast<int>(rng() % 700) - 360; break;
    case 2: e = static_cast<int>(rng() % 90) - 80 + (rng() % 2 ? -4900 : 4900); break;
    default: e = static_cast<int>(rng() % 10400) - 5200; break;
  }
  s += rng() % 2 ? 'e' : 'E';
  s += std::to_string(e);
  return s;
}

TEST(ParseNumber, MatchesTheHostOverRandomDecimalTexts) {
  std::mt19937_64 rng(20240611);
  for (int i = 0; i < 40000; ++i) {
    const std::string text = random_decimal(rng);
    for (const BinaryFormat* f : host_formats()) {
      const HostRead host = host_read(text, *f);
      const NumberParse r = parse_number(text, *f);
      ASSERT_EQ(hex128(encoding(r, *f)), hex128(host.bits)) << text << " precision " << f->precision;
      ASSERT_EQ(r.length, host.length) << text;
      ASSERT_FALSE(r.special);
      // The far ends: an infinity only by overflow, a zero from nonzero
      // digits only by underflow.
      const WideFields fields = unpack_wide(host.bits, *f);
      const bool nonzero_digits = text.find_first_of("123456789") < text.find_first_of("eE");
      EXPECT_EQ(r.overflow, fields.exponent == f->max_field()) << text;
      EXPECT_EQ(r.underflow, nonzero_digits && fields.exponent == 0 && fields.significand == 0) << text;
    }
  }
}

TEST(ParseNumber, MatchesTheHostOverRandomHexTexts) {
  std::mt19937_64 rng(7);
  const char* kHex = "0123456789abcdefABCDEF";
  for (int i = 0; i < 20000; ++i) {
    std::string text = rng() % 2 ? "-0x" : "0X";
    const int digits = 1 + static_cast<int>(rng() % 45);  // past 30, the kept digits
    const int point = static_cast<int>(rng() % (digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += kHex[rng() % 22];
    }
    const int e = rng() % 2 ? static_cast<int>(rng() % 300) - 150
                            : static_cast<int>(rng() % 33400) - 16700;
    text += rng() % 2 ? "p" : "P";
    text += std::to_string(e);
    for (const BinaryFormat* f : host_formats()) {
      const HostRead host = host_read(text, *f);
      const NumberParse r = parse_number(text, *f);
      ASSERT_EQ(hex128(encoding(r, *f)), hex128(host.bits)) << text << " precision " << f->precision;
      ASSERT_EQ(r.length, host.length) << text;
    }
  }
}

// Texts strtod reads only in part, or not at all, and the words.
TEST(ParseNumber, ReadsAsMuchAsStrtodReads) {
  for (const char* text :
       {"", " ", "+", "-", ".", "-.", "+.e5", "e5", "1e", "1e+", "1e-x", "1.e5", ".5e-1x", "1.5.3", "00012",
        "0x", "0x.", "0xg", "-0x.p1", "0x1p", "0x1p+", "0x.8p1", "0x1.8p1e", "0X1P-3", "0x10e2", " \t\n\v\f\r7",
        "inf", "-INF", "infin", "infinity", "InFiNiTyX", "nan", "-NaN", "nan(", "nan()", "nan(abc_09)", "nan(a b)",
        "nan(a-b)", "nanx", "in", "n", "x1", "1e999999999999999999999", "1e-999999999999999999999",
        "0x1p999999999999999999", "0e999999999", "-0.000e-5", "\xb5" "1"}) {
    const std::string s(text);
    for (const BinaryFormat* f : host_formats()) {
      const HostRead host = host_read(s, *f);
      const NumberParse r = parse_number(s, *f);
      EXPECT_EQ(r.length, host.length) << '"' << s << '"';
      // libquadmath drops the sign of "-nan"; glibc's strtod keeps it, as we do.
      const uint128 sign = uint128{1} << (encoding_bits(*f) - 1);
      const bool quad_nan = f == &kBinary128Format && r.value.kind == ValueClass::NaN;
      EXPECT_EQ(hex128(encoding(r, *f) & (quad_nan ? ~sign : ~uint128{0})), hex128(host.bits))
          << '"' << s << '"' << " precision " << f->precision;
    }
  }
}

TEST(ParseNumber, Flags) {
  struct Case {
    const char* text;
    const BinaryFormat* format;
    bool overflow, underflow, exact, special;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"1.5", &kDoubleFormat, false, false, true, false},
           {"0.1", &kDoubleFormat, false, false, false, false},
           {"0x1p-1074", &kDoubleFormat, false, false, true, false},
           {"0x1p-1075", &kDoubleFormat, false, true, false, false},     // a tie, to the even zero
           {"0x1.000001p-1075", &kDoubleFormat, false, false, false, false},
           {"1e-999999999", &kBinary128Format, false, true, false, false},
           {"1e999999999", &kBinary16Format, true, false, false, false},
           {"65504", &kBinary16Format, false, false, true, false},
           {"65520", &kBinary16Format, true, false, false, false},       // the tie above the largest: to infinity
           {"448", &kFloat8E4M3FnFormat, false, false, true, false},
           {"464", &kFloat8E4M3FnFormat, false, false, false, false},    // a tie, to 448
           {"464.0000000000000000000000000000000000000001", &kFloat8E4M3FnFormat, true, false, false, false},
           {"0.3", &kFloat8E4M3FnFormat, false, false, false, false},
           {"0", &kBinary128Format, false, false, true, false},
           {"-0e-99999", &kBinary128Format, false, false, true, false},
           {"inf", &kBinary16Format, false, false, true, true},
           {"nan(7)", &kBFloat16Format, false, false, true, true},
           {"x", &kDoubleFormat, false, false, true, false},
       }) {
    const NumberParse r = parse_number(c.text, *c.format);
    EXPECT_EQ(r.overflow, c.overflow) << c.text;
    EXPECT_EQ(r.underflow, c.underflow) << c.text;
    EXPECT_EQ(r.exact, c.exact) << c.text;
    EXPECT_EQ(r.special, c.special) << c.text;
  }
  // Which texts were an infinity, whatever the format stores for them.
  for (const char* text : {"inf", "-INF", "+Infinity", "  infinity"})
    for (const BinaryFormat* f : {&kDoubleFormat, &kFloat8E4M3FnFormat}) EXPECT_TRUE(parse_number(text, *f).infinity) << text;
  for (const char* text : {"nan", "-nan(1)", "1e400", "465", "in"})
    for (const BinaryFormat* f : {&kDoubleFormat, &kFloat8E4M3FnFormat}) EXPECT_FALSE(parse_number(text, *f).infinity) << text;
  // E4M3FN has no infinity: overflow and "inf" both give its NaN 0x7f / 0xff.
  EXPECT_EQ(encoding(parse_number("465", kFloat8E4M3FnFormat), kFloat8E4M3FnFormat), 0x7f);
  EXPECT_EQ(encoding(parse_number("-inf", kFloat8E4M3FnFormat), kFloat8E4M3FnFormat), 0xff);
  EXPECT_EQ(encoding(parse_number("464", kFloat8E4M3FnFormat), kFloat8E4M3FnFormat), 0x7e);
  EXPECT_EQ(encoding(parse_number("-nan", kBinary16Format), kBinary16Format), 0xfe00);
}

// ---- Exact midpoints ----------------------------------------------------

// The exact decimal text of odd x 2^exponent, all digits: an integer in
// base 10^9 limbs, then "e-k" for negative exponents.
std::string exact_decimal(uint128 odd, int exponent) {
  std::vector<std::uint32_t> limbs;  // base 10^9, least significant first
  for (uint128 x = odd; x != 0; x /= 1000000000) limbs.push_back(static_cast<std::uint32_t>(x % 1000000000));
  const auto multiply = [&limbs](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t v = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(v % 1000000000);
      carry = v / 1000000000;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
  };
  for (int i = 0; i < exponent; ++i) multiply(2);
  for (int i = 0; i < -exponent; ++i) multiply(5);  // odd x 5^k x 10^-k
  std::string digits = std::to_string(limbs.back());
  char buffer[16];
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    std::snprintf(buffer, sizeof buffer, "%09u", limbs[i]);
    digits += buffer;
  }
  return exponent < 0 ? digits + "e-" + std::to_string(-exponent) : digits;
}

// The same number a hair above and below: one more digit, 1, after 45
// zeros; or one less in the last place, then 45 nines.  (Beyond 38
// significant digits, so that every digit of the text has to count.)
std::string nudged(const std::string& text, bool up) {
  const std::size_t mark = text.find('e');
  std::string digits = text.substr(0, mark);
  long exponent = mark == std::string::npos ? 0 : std::stol(text.substr(mark + 1));
  if (up) {
    digits += std::string(45, '0') + "1";
  } else {
    std::size_t i = digits.size();
    while (digits[--i] == '0') digits[i] = '9';
    --digits[i];
    digits += std::string(46, '9');
  }
  exponent -= 46;
  return digits + "e" + std::to_string(exponent);
}

// An encoding's magnitude as m x 2^e from its fields, by the IEEE rule
// (the 80-bit format's integer bit is stored).
struct Magnitude {
  uint128 m;
  int e;
};
Magnitude magnitude(uint128 bits, const BinaryFormat& f) {
  const int stored = f.stored_bits();
  const uint128 fraction = bits & ((uint128{1} << stored) - 1);
  const int field = static_cast<int>(bits >> stored) & ((1 << f.exponent_bits) - 1);
  const uint128 implied = f.explicit_integer_bit || field == 0 ? 0 : uint128{1} << stored;
  return {fraction | implied, (field == 0 ? 1 : field) - f.exponent_bias - (f.precision - 1)};
}

// The next positive encoding up.  The 80-bit format stores its integer
// bit: set under every nonzero exponent field, clear under the zero one.
uint128 next_encoding(uint128 bits, const BinaryFormat& f) {
  if (!f.explicit_integer_bit) return bits + 1;
  const uint128 fraction_mask = wide_integer_bit(f) - 1;
  if ((bits & fraction_mask) != fraction_mask) return bits + 1;
  const uint128 field = bits >> f.stored_bits();
  return (field + 1) << f.stored_bits() | wide_integer_bit(f);
}

// The midpoint between positive encoding `below` and the next one up
// (the value 2^(max_exponent + 1) above the largest finite one), as odd x
// 2^e.
Magnitude midpoint(uint128 below, const BinaryFormat& f, bool largest) {
  const Magnitude a = magnitude(below, f);
  const Magnitude b = largest ? Magnitude{1, f.max_exponent + 1} : magnitude(next_encoding(below, f), f);
  const int e = std::min(a.e, b.e);
  uint128 sum = (a.m << (a.e - e)) + (b.m << (b.e - e));
  int exponent = e - 1;
  while ((sum & 1) == 0) {
    sum >>= 1;
    ++exponent;
  }
  return {sum, exponent};
}

// Checks the midpoint after encoding `below` (of either sign): exactly on
// it the even neighbour, a hair below `below`, a hair above the next.
void check_midpoint(uint128 below, const BinaryFormat& f, bool largest, bool negative, bool against_host) {
  const Magnitude mid = midpoint(below, f, largest);
  const uint128 sign = negative ? uint128{1} << (encoding_bits(f) - 1) : 0;
  const uint128 above = next_encoding(below, f);  // infinity after the largest, E4M3FN's NaN
  const std::string text = (negative ? "-" : "") + exact_decimal(mid.m, mid.e);
  const std::string texts[] = {text, nudged(text, false), nudged(text, true)};
  const uint128 expected[] = {(below & 1) == 0 ? below : above, below, above};
  for (int i = 0; i < 3; ++i) {
    const NumberParse r = parse_number(texts[i], f);
    ASSERT_EQ(hex128(encoding(r, f)), hex128(expected[i] | sign))
        << texts[i].substr(0, 80) << "... (" << texts[i].size() << " characters) precision " << f.precision;
    ASSERT_EQ(r.length, texts[i].size());
    // libquadmath's strtoflt128 reads the exact half of binary128's
    // smallest subnormal (2^-16495, 11,537 digits) as that subnormal, not
    // as the even zero; glibc's strtold reads the 80-bit format's like
    // case right.  There the exact arithmetic above stands alone.
    const bool host_misreads = f.precision == 113 && below == 0 && i == 0;
    if (against_host && !host_misreads) {
      EXPECT_EQ(hex128(host_read(texts[i], f).bits), hex128(expected[i] | sign))
          << texts[i].substr(0, 80) << "... precision " << f.precision;
    }
  }
}

// The largest finite positive encoding.
uint128 largest_finite(const BinaryFormat& f) {
  const uint128 infinity = uint128{f.max_field()} << f.stored_bits();
  if (f.specials == Specials::NanOnly) return infinity | ((uint128{1} << f.stored_bits()) - 2);
  return infinity - 1;
}

TEST(ParseNumber, EveryMidpointOfTheSmallFormats) {
  for (const BinaryFormat* f : {&kBinary16Format, &kBFloat16Format, &kFloat8E5M2Format, &kFloat8E4M3FnFormat}) {
    const uint128 top = largest_finite(*f);
    for (uint128 below = 0; below <= top; ++below)
      for (bool negative : {false, true})  // E4M3FN's next one up is the NaN's 480: a value to round to
        check_midpoint(below, *f, below == top && f->specials == Specials::Ieee, negative, false);
  }
}

// For the wide formats, a sample of encodings: the ends of the range, the
// subnormal boundary, and random ones; also read by the host.
TEST(ParseNumber, MidpointsOfTheWideFormats) {
  std::mt19937_64 rng(99);
  for (const BinaryFormat* f : host_formats()) {
    const uint128 top = largest_finite(*f);
      const uint128 smallest_normal = uint128{1} << f->stored_bits() | (f->explicit_integer_bit ? wide_integer_bit(*f) : 0);
    const uint128 largest_subnormal = (uint128{1} << f->stored_bits()) - 1 - (f->explicit_integer_bit ? wide_integer_bit(*f) : 0);
    std::vector<uint128> samples{0, 1, 2, top, top - 1, largest_subnormal, smallest_normal};
    const int count = f->precision > 64 ? 30 : 300;
    for (int i = 0; i < count; ++i) {
      uint128 bits = (uint128{rng()} << 64 | rng()) % top;
      if (i % 3 == 0) bits %= smallest_normal;  // subnormals
      if (f->explicit_integer_bit)
        bits = bits >= smallest_normal ? bits | wide_integer_bit(*f) : bits & (wide_integer_bit(*f) - 1);
      samples.push_back(bits);
    }
    for (uint128 below : samples) check_midpoint(below, *f, below == top, (below & 1) != 0, true);
  }
}

// ---- Integers ------------------------------------------------------------

TEST(ParseInteger, RangesOfEveryWidth) {
  for (int bits : {8, 16, 32, 64})
    for (bool is_signed : {true, false}) {
      const std::uint64_t mask = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
      const uint128 max = is_signed ? mask >> 1 : mask;
      const uint128 min_magnitude = is_signed ? (mask >> 1) + 1 : 0;
      const auto decimal = [](uint128 v) {
        std::string s;
        do s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10))); while ((v /= 10) != 0);
        return s;
      };
      struct Case {
        std::string text;
        bool in_range;
        std::uint64_t bits;
      };
      std::vector<Case> cases{
          {decimal(max), true, static_cast<std::uint64_t>(max)},
          {decimal(max + 1), false, 0},
          {"-" + decimal(min_magnitude), true, static_cast<std::uint64_t>(-min_magnitude) & mask},
          {"-" + decimal(min_magnitude + 1), false, 0},
          {"-0", true, 0},
          {"+0x" + std::string(static_cast<std::size_t>(bits / 4), 'f'), !is_signed, is_signed ? 0 : mask},
          {"0X7" + std::string(static_cast<std::size_t>(bits / 4 - 1), 'F'), true, mask >> 1},
          {" \t-1", is_signed, is_signed ? mask : 0},
          {"000000000000000000000000000000042", true, 42},
          {"99999999999999999999999999999", false, 0},
          {"-0x" + std::string(40, 'f'), false, 0},
      };
      for (const Case& c : cases) {
        const IntegerParse r = parse_integer(c.text, bits, is_signed);
        EXPECT_EQ(r.out_of_range, !c.in_range) << c.text << " bits " << bits << " signed " << is_signed;
        EXPECT_EQ(r.bits, c.bits) << c.text << " bits " << bits << " signed " << is_signed;
        EXPECT_EQ(r.length, c.text.size()) << c.text;
      }
    }
}

// What is read, as strtoull reads it (its endptr).
TEST(ParseInteger, ReadsAsMuchAsStrtoullReads) {
  for (const char* text : {"", "+", "-", " 12abc", "0x", "0xg", "0x1g", "-0x10", "1e5", "1.5", "  +7", "x1", "0x0x1"}) {
    char* end = nullptr;
    (void)std::strtoull(text, &end, 0);
    const std::size_t host = static_cast<std::size_t>(end - text);
    const IntegerParse r = parse_integer(text, 64, false);
    // strtoull reads "0" of a leading zero as octal; our texts are decimal
    // or hex, which read the same characters here.
    EXPECT_EQ(r.length, host) << '"' << text << '"';
  }
  EXPECT_EQ(parse_integer("0x1g", 16, false).bits, 1u);
  EXPECT_EQ(parse_integer("010", 8, true).bits, 10u);  // decimal, not octal
}

}  // namespace
}  // namespace quorvex
