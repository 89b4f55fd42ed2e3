// binary128 through the operations of the front ends, against libquadmath
// (the host's __float128): its reading of texts (strtoflt128), its exact
// printing (quadmath_snprintf "%.*Qf" writes every digit), its classes
// (__builtin_fpclassify) and its neighbours (nextafterq), over the ends of
// every range and random encodings of every class.
#include <gtest/gtest.h>

#include <quadmath.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "commit.h"
#include "encoding_anatomy.h"
#include "field_text_printer.h"
#include "number_parse.h"
#include "reading_edges.h"
#include "store_hex.h"
#include "wide_value.h"

namespace quorvex {
namespace {

using namespace testing_support;

constexpr TypeMode kQuad = TypeMode::Binary128;
constexpr uint128 kFractionMask = (uint128{1} << 112) - 1;
constexpr uint128 kSignBit = uint128{1} << 127;

// The field is not masked: above 0x7fff it would run into the sign bit. It is widened before the
// shift, as 112 is more than an unsigned holds. make(false, 0x3fff, 0) is 1.0.
uint128 make(bool sign, unsigned field, uint128 fraction) {
  return (sign ? kSignBit : 0) | uint128{field} << 112 | (fraction & kFractionMask);
}

// Copies the bits unchanged, where a cast would convert the integer's value.
__float128 quad_of(uint128 bits) {
  __float128 q;
  std::memcpy(&q, &bits, 16);
  return q;
}
uint128 bits_of_quad(__float128 q) {
  uint128 b;
  std::memcpy(&b, &q, 16);
  return b;
}

ValueStore store_with(uint128 bits) {
  ValueStore s;
  write_wide(s, 16, bits);
  return s;
}

// Two 64-bit halves, high one first, as printf has no conversion for 128 bits. The 32 digits and
// the terminator fit the 40 characters.
std::string hex128(uint128 b) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%016llx%016llx", static_cast<unsigned long long>(b >> 64),
                static_cast<unsigned long long>(b));
  return buffer;
}

// The ends of the ranges and the classes' edges, then random encodings.
std::vector<uint128> encodings() {
  std::vector<uint128> all;
  for (const bool sign : {false, true}) {
    // Zero, the ends of the subnormals and normals, 1 and the values beside it, infinity, and NaNs
    // with the quiet bit (bit 111) clear and set.
    for (const uint128 b : {make(sign, 0, 0), make(sign, 0, 1), make(sign, 0, kFractionMask), make(sign, 1, 0),
                            make(sign, 1, 1), make(sign, 0x3fff, 0), make(sign, 0x3ffe, kFractionMask),
                            make(sign, 0x3fff, 1), make(sign, 0x7ffe, kFractionMask), make(sign, 0x7ffe, 0),
                            make(sign, 0x7fff, 0), make(sign, 0x7fff, 1), make(sign, 0x7fff, uint128{1} << 111),
                            make(sign, 0x7fff, kFractionMask), make(sign, 0x406f, 0),  // 2^112
                            make(sign, 0x4070, 1)})
      all.push_back(b);
  }
  std::mt19937_64 rng(128);
  for (int i = 0; i < 3000; ++i) {
    // One fraction in four is shifted right by up to 111 places, leaving as few as 17 random bits,
    // so that small fractions and short subnormals turn up too. make() cuts off what lies above
    // bit 111.
    const uint128 fraction = (uint128{rng()} << 64 | rng()) >> (rng() % 4 == 0 ? rng() % 112 : 0);
    unsigned field;
    // A uniform field would seldom hit the edges, so these get their own cases: subnormals, the
    // 200 lowest and the 200 highest normal fields, and fields near that of 1, where one in eight
    // becomes an infinity or NaN instead. The default takes any finite field.
    switch (rng() % 6) {
      case 0: field = 0; break;
      case 1: field = static_cast<unsigned>(1 + rng() % 200); break;
      case 2: field = static_cast<unsigned>(0x7ffe - rng() % 200); break;
      case 3: field = rng() % 8 == 0 ? 0x7fff : static_cast<unsigned>(0x3fff - 120 + rng() % 240); break;
      default: field = static_cast<unsigned>(rng() % 0x7fff); break;
    }
    all.push_back(make((rng() & 1) != 0, field, fraction));
  }
  return all;
}

// Every digit of q, exactly, trailing zeros and a bare point dropped.
std::string quad_exact_text(__float128 q, int fraction_digits) {
  // The longest text is that of the lowest binades: 16494 fraction digits with a sign, "0." and
  // the terminator. The largest values have 4933 integer digits, so both ends fit.
  std::vector<char> buffer(20000);
  quadmath_snprintf(buffer.data(), buffer.size(), "%.*Qf", fraction_digits, q);
  std::string s = buffer.data();
  // Without a point the zeros at the end belong to the integer, and dropping them would turn 100
  // into 1.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

std::string class_name_of(__float128 q, uint128 bits) {
  switch (__builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, q)) {
    // fpclassify does not tell the two kinds of NaN apart, so the top fraction bit decides.
    case FP_NAN: return (bits >> 111 & 1) != 0 ? "quiet NaN" : "signalling NaN";
    case FP_INFINITE: return "infinity";
    case FP_NORMAL: return "normal";
    case FP_SUBNORMAL: return "subnormal";
    default: return "zero";
  }
}

std::size_t significant_digits(const std::string& text) {
  // The exponent goes first, or its digits would count. For "-0.00120e-5" the digits are 000120,
  // and the span from the 1 to the 2 gives 2.
  std::string mantissa = text.substr(0, text.find('e'));
  std::string digits;
  for (const char c : mantissa)
    if (c >= '0' && c <= '9') digits += c;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  const std::size_t last = digits.find_last_not_of('0');
  return last - first + 1;
}

TEST(Binary128, TextExactValueClassAndNeighboursAgainstLibquadmath) {
  for (const uint128 b : encodings()) {
    SCOPED_TRACE(hex128(b));
    const ValueStore s = store_with(b);
    const __float128 q = quad_of(b);
    const std::string name = class_name_of(q, b);
    ASSERT_EQ(encoding_anatomy(s, kQuad)->class_name, name);

    const std::string text(value_text(s, kQuad, LongDoubleText::Selection).view());
    ValueStore committed = store_with(~b);
    ASSERT_FALSE(commit(committed, kQuad, FieldId::Value, text).error) << text;
    ExactDecimalBuffer buffer;
    const std::optional<std::string_view> exact = exact_decimal(s, kQuad, buffer);
    if (isnanq(q)) {
      ASSERT_EQ(text, "nan");
      ASSERT_TRUE(isnanq(quad_of(read_wide(committed, 16))));
      ASSERT_FALSE(exact);
    } else if (isinfq(q)) {
      ASSERT_EQ(text, b == make(false, 0x7fff, 0) ? "inf" : "-inf");
      ASSERT_EQ(read_wide(committed, 16), b);
      ASSERT_FALSE(exact);
    } else {
      // The shortest text: libquadmath reads it back to the same bits, and
      // it has at most the 36 digits that every binary128 needs.
      ASSERT_EQ(read_wide(committed, 16), b) << text;
      ASSERT_EQ(bits_of_quad(strtoflt128(text.c_str(), nullptr)), b) << text;
      ASSERT_LE(significant_digits(text), 36u) << text;
      // The exact value: as many fraction digits as the lowest set bit's place.
      const unsigned field = static_cast<unsigned>(b >> 112 & 0x7fff);
      const uint128 fraction = b & kFractionMask;
      int fraction_digits = 0;
      if (fraction != 0 || field != 0) {
        const uint128 significand = field == 0 ? fraction : fraction | uint128{1} << 112;
        int exponent = (field == 0 ? 1 : static_cast<int>(field)) - 16383 - 112;
        uint128 m = significand;
        while ((m & 1) == 0) m >>= 1, ++exponent;
        fraction_digits = exponent < 0 ? -exponent : 0;
      }
      ASSERT_TRUE(exact);
      ASSERT_EQ(std::string(*exact), quad_exact_text(q, fraction_digits));
    }

    for (const StepDirection direction : {StepDirection::Up, StepDirection::Down}) {
      const __float128 toward = direction == StepDirection::Up ? HUGE_VALQ : -HUGE_VALQ;
      const std::optional<ValueStore> next = neighbour(s, kQuad, direction);
      const bool none = isnanq(q) || q == toward;
      ASSERT_EQ(next.has_value(), !none);
      if (next) { ASSERT_EQ(hex128(read_wide(*next, 16)), hex128(bits_of_quad(nextafterq(q, toward)))); }
    }
  }
}

// The longest exact text of all: "-0." and the 16,494 fraction digits of
// the smallest subnormal with the sign bit set.
TEST(Binary128, SmallestSubnormalHasTheLongestExactText) {
  ExactDecimalBuffer buffer;
  const std::optional<std::string_view> exact = exact_decimal(store_with(make(true, 0, 1)), kQuad, buffer);
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->size(), kMaxExactDecimal);
  EXPECT_EQ(std::string(*exact), "-" + quad_exact_text(quad_of(make(false, 0, 1)), 16494));
}

// Value texts of every length up to 40 significant digits, read as
// libquadmath reads them, correctly rounded.
TEST(Binary128, ValueCommitsAsStrtoflt128) {
  std::mt19937_64 rng(5);
  for (int i = 0; i < 3000; ++i) {
    std::string text = rng() % 2 == 0 ? "-" : "";
    const int digits = 1 + static_cast<int>(rng() % 40);
    for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + rng() % 10);
    // The point goes after the first digit at the earliest and after the last at the latest, so
    // "12" may become "1.2" or "12." but never ".12".
    if (rng() % 2 == 0) text.insert(text.size() - rng() % static_cast<std::size_t>(digits), ".");
    // Exponents from -4990 to 4969 go past both ends of the range, so some texts round to zero, a
    // subnormal or infinity, and these must be accepted as well.
    text += "e" + std::to_string(static_cast<int>(rng() % 9960) - 4990);
    ValueStore s;
    ASSERT_FALSE(commit(s, kQuad, FieldId::Value, text).error) << text;
    ASSERT_EQ(hex128(read_wide(s, 16)), hex128(bits_of_quad(strtoflt128(text.c_str(), nullptr)))) << text;
  }
}

// parse_number at the edges where its steps decide (reading_edges.h:
// values and midpoints written out, cut to 19 to 39 digits and nudged,
// integers around 2^113, binary fractions, powers of ten where the words'
// exact reach ends, zeros after the digits), read as libquadmath reads
// them.
TEST(Binary128, ReadingEdgesAsStrtoflt128) {
  for (const std::string& text : edge_texts(kBinary128Format)) {
    const NumberParse r = parse_number(text, kBinary128Format);
    ASSERT_EQ(hex128(pack_wide(encode_wide(r.value, kBinary128Format), kBinary128Format)),
              hex128(bits_of_quad(strtoflt128(text.c_str(), nullptr))))
        << text;
  }
}

}  // namespace
}  // namespace quorvex
