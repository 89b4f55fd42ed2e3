// The type modes beyond the dialog's five, through the operations of the
// front ends: selection, the three commits, the Value text, the anatomy,
// the exact value and the neighbours.
//
// The 8- and 16-bit floating formats are checked over every encoding
// against a reference written here from the formats' definitions alone
// (the value of each encoding as a host double, exactly; the host's own
// _Float16 confirms the binary16 and E5M2 values where it has one), with
// glibc's exact printf("%.*f") for the exact decimals and the host's
// strtod with a rounding by search in the sorted encodings for the texts.
// binary128 is checked against libquadmath (ieee_binary128_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "commit.h"
#include "encoding_anatomy.h"
#include "field_text_printer.h"
#include "store_hex.h"
#include "value_step.h"

namespace quorvex {
namespace {

using namespace testing_support;

// --- the reference of the small floating formats ---------------------------------

// A format by its definition: precision p (the integer bit counted),
// exponent field w bits, bias 2^(w-1) - 1, and whether its all-ones
// exponent field is finite but for the one NaN S.1...1.1...1 (E4M3FN).
struct SmallFormat {
  TypeMode mode;
  const char* name;
  int precision;
  int exponent_bits;
  bool nan_only;

  int bits() const { return precision + exponent_bits; }  // the sign, w and p - 1
  std::uint32_t count() const { return std::uint32_t{1} << bits(); }
  std::uint32_t fraction_mask() const { return (std::uint32_t{1} << (precision - 1)) - 1; }
  std::uint32_t max_field() const { return (std::uint32_t{1} << exponent_bits) - 1; }
  int bias() const { return (1 << (exponent_bits - 1)) - 1; }
  bool is_nan(std::uint32_t b) const {
    const std::uint32_t field = b >> (precision - 1) & max_field(), fraction = b & fraction_mask();
    if (field != max_field()) return false;
    return nan_only ? fraction == fraction_mask() : fraction != 0;
  }
  // The value of a non-NaN encoding, exactly (every one is a double).
  double value(std::uint32_t b) const {
    const bool negative = (b >> (bits() - 1) & 1) != 0;
    const int field = static_cast<int>(b >> (precision - 1) & max_field());
    const double fraction = b & fraction_mask();
    double v;
    if (field == static_cast<int>(max_field()) && !nan_only)
      v = INFINITY;
    else if (field == 0)
      v = std::ldexp(fraction, 1 - bias() - (precision - 1));
    else
      v = std::ldexp(fraction + std::ldexp(1.0, precision - 1), field - bias() - (precision - 1));
    return negative ? -v : v;
  }
  double smallest_normal() const { return std::ldexp(1.0, 1 - bias()); }
};

const SmallFormat kSmallFormats[] = {
    {TypeMode::Binary16, "binary16", 11, 5, false},
    {TypeMode::BFloat16, "bfloat16", 8, 8, false},
    {TypeMode::Float8E5M2, "float8-e5m2", 3, 5, false},
    {TypeMode::Float8E4M3Fn, "float8-e4m3fn", 4, 4, true},
};

ValueStore store_with(const SmallFormat& f, std::uint32_t b) {
  ValueStore s;
  s.bytes.fill(kMarkerByte);
  write_le(s, f.bits() / 8, b);
  return s;
}
std::uint32_t bits_in(const ValueStore& s, const SmallFormat& f) {
  return static_cast<std::uint32_t>(read_le(s, f.bits() / 8));
}
bool marker_kept(const ValueStore& s, const SmallFormat& f) {
  return std::all_of(s.bytes.begin() + f.bits() / 8, s.bytes.end(), [](std::uint8_t b) { return b == kMarkerByte; });
}

// A double rounded to the format, to nearest, ties to the even encoding:
// the positive encodings rise with their bits, so the two around |d| are
// found by binary search.  Above the largest finite value the next
// encoding stands for the value one step of the top binade further: the
// infinity (its bits even, so a tie at the top goes to it) or E4M3FN's NaN
// (odd, so 464 goes to 448 and beyond it to the NaN).
std::uint32_t rounded(const SmallFormat& f, double d) {
  const std::uint32_t sign = std::signbit(d) ? std::uint32_t{1} << (f.bits() - 1) : 0;
  const double a = std::fabs(d);
  const std::uint32_t largest = f.nan_only ? (f.count() / 2 - 2) : (f.max_field() << (f.precision - 1)) - 1;
  const auto value_at = [&](std::uint32_t b) {
    return b <= largest ? f.value(b) : 2 * f.value(largest) - f.value(largest - 1);
  };
  std::uint32_t lo = 0, hi = largest + 1;  // value_at(lo) <= a < value_at(hi), or a beyond
  if (a >= value_at(hi)) return sign | (largest + 1);
  while (hi - lo > 1) {
    const std::uint32_t mid = (lo + hi) / 2;
    (value_at(mid) <= a ? lo : hi) = mid;
  }
  const double below = a - value_at(lo), above = value_at(hi) - a;
  const std::uint32_t nearest = below < above ? lo : above < below ? hi : (lo % 2 == 0 ? lo : hi);
  return sign | nearest;
}

// glibc's printf writes every digit of a double exactly; trailing zeros
// and a bare point dropped.
std::string exact_text(double v) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.200f", v);
  std::string s = buffer;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string exact_of(const ValueStore& s, const TypeMode& mode) {
  ExactDecimalBuffer buffer;
  const std::optional<std::string_view> text = exact_decimal(s, mode, buffer);
  return text ? std::string(*text) : "(none)";
}

std::string class_of(const ValueStore& s, const TypeMode& mode) { return std::string(encoding_anatomy(s, mode)->class_name); }

// The class from the value: a NaN by the format's rule and its top
// fraction bit (the quiet bit of IEEE 754), else by magnitude.
std::string reference_class(const SmallFormat& f, std::uint32_t b) {
  if (f.is_nan(b)) {
    if (f.nan_only) return "NaN";
    return (b >> (f.precision - 2) & 1) != 0 ? "quiet NaN" : "signalling NaN";
  }
  const double v = std::fabs(f.value(b));
  if (std::isinf(v)) return "infinity";
  if (v == 0) return "zero";
  return v < f.smallest_normal() ? "subnormal" : "normal";
}

// The significant digits and the decimal exponent of the first one, of a
// text in Python repr's layout ("0.0001" -> "1", -4; "6.104e-05" -> "6104", -5).
struct Digits {
  std::string digits;
  int exponent;
};
Digits digits_of(const std::string& text) {
  std::string mantissa = text.substr(text[0] == '-' ? 1 : 0);
  int exponent = 0;
  if (const std::size_t e = mantissa.find('e'); e != std::string::npos) {
    exponent = std::atoi(mantissa.c_str() + e + 1);
    mantissa.resize(e);
  }
  const std::size_t point = mantissa.find('.');
  const int integer_digits = static_cast<int>(point == std::string::npos ? mantissa.size() : point);
  std::string all = mantissa;
  if (point != std::string::npos) all.erase(point, 1);
  const std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return {"", 0};
  all = all.substr(first);
  while (all.back() == '0') all.pop_back();
  return {all, exponent + integer_digits - 1 - static_cast<int>(first)};
}

// The repr layout: positional, with a digit either side of the point,
// when the first digit's decimal exponent x is -4 <= x < 16; otherwise
// d[.ddd]e+XX / e-XX with at least two exponent digits.
bool repr_layout(const std::string& text, const Digits& d) {
  const std::string body = text.substr(text[0] == '-' ? 1 : 0);
  const std::size_t e = body.find('e');
  if (d.exponent >= -4 && d.exponent < 16) {
    const std::size_t point = body.find('.');
    return e == std::string::npos && point != std::string::npos && point > 0 && point + 1 < body.size();
  }
  if (e == std::string::npos || e + 3 > body.size() || (body[e + 1] != '+' && body[e + 1] != '-')) return false;
  const std::string exponent_digits = body.substr(e + 2);
  return exponent_digits.size() >= 2 && std::atoi(exponent_digits.c_str()) == std::abs(d.exponent) &&
         body.find('.') == (d.digits.size() > 1 ? 1 : std::string::npos);
}

// Whether the text with `count` significant digits nearest to v, or the
// one a unit of its last digit either side, reads back to b.
bool fewer_digits_read_back(const SmallFormat& f, std::uint32_t b, double v, int count) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", count - 1, v);
  const double nearest = std::strtod(buffer, nullptr);
  const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
  const double unit = std::pow(10.0, exponent - (count - 1));  // close enough to pick the decimal's neighbours
  for (const double candidate : {nearest - unit, nearest, nearest + unit}) {
    std::snprintf(buffer, sizeof buffer, "%.*e", count - 1, candidate);
    if (rounded(f, std::strtod(buffer, nullptr)) == b) return true;
  }
  return false;
}

// --- every encoding of the small formats ---------------------------------------------

#if defined(QUORVEX_HAVE_FLOAT16)
// The reference values against the host's own binary16, of which E5M2 is
// the top byte.
TEST(SmallFormats, ReferenceValuesAreTheHostBinary16s) {
  for (const SmallFormat& f : {kSmallFormats[0], kSmallFormats[2]}) {
    for (std::uint32_t b = 0; b < f.count(); ++b) {
      const auto half_bits = static_cast<std::uint16_t>(b << (16 - f.bits()));
      _Float16 h;
      std::memcpy(&h, &half_bits, 2);
      const double host = static_cast<double>(h);
      ASSERT_EQ(std::isnan(host), f.is_nan(b)) << f.name << " " << b;
      if (!std::isnan(host)) { ASSERT_EQ(host, f.value(b)) << f.name << " " << b; }
    }
  }
}
#endif

// bfloat16 is the top half of a Float.
TEST(SmallFormats, ReferenceValuesAreTheHostFloatsTopHalves) {
  const SmallFormat& f = kSmallFormats[1];
  for (std::uint32_t b = 0; b < f.count(); ++b) {
    const std::uint32_t float_bits = b << 16;
    float host;
    std::memcpy(&host, &float_bits, 4);
    ASSERT_EQ(std::isnan(host), f.is_nan(b)) << b;
    if (!std::isnan(host)) { ASSERT_EQ(static_cast<double>(host), f.value(b)) << b; }
  }
}

TEST(SmallFormats, EveryEncodingsTextExactValueAndClass) {
  for (const SmallFormat& f : kSmallFormats) {
    SCOPED_TRACE(f.name);
    for (std::uint32_t b = 0; b < f.count(); ++b) {
      const ValueStore s = store_with(f, b);
      const std::string text(value_text(s, f.mode, LongDoubleText::Selection).view());
      ASSERT_EQ(class_of(s, f.mode), reference_class(f, b)) << b;

      // The Value text committed gives the same bits back (NaNs: a NaN).
      ValueStore committed = store_with(f, b ^ 1);
      const Outcome out = commit(committed, f.mode, FieldId::Value, text);
      ASSERT_FALSE(out.error) << b << " " << text;
      ASSERT_TRUE(marker_kept(committed, f));
      if (f.is_nan(b)) {
        ASSERT_EQ(text, "nan") << b;
        ASSERT_TRUE(f.is_nan(bits_in(committed, f))) << b;
        ASSERT_EQ(exact_of(s, f.mode), "(none)");
        continue;
      }
      ASSERT_EQ(bits_in(committed, f), b) << text;
      const double v = f.value(b);
      if (std::isinf(v)) {
        ASSERT_EQ(text, v > 0 ? "inf" : "-inf");
        ASSERT_EQ(exact_of(s, f.mode), "(none)");
        continue;
      }
      ASSERT_EQ(exact_of(s, f.mode), exact_text(v)) << b;

      // The text reads back by the host's reading too, in repr's layout,
      // and no text of fewer digits does.
      ASSERT_EQ(rounded(f, std::strtod(text.c_str(), nullptr)), b) << text;
      const Digits d = digits_of(text);
      if (v == 0) {
        ASSERT_EQ(text, std::signbit(v) ? "-0.0" : "0.0");
        continue;
      }
      ASSERT_TRUE(repr_layout(text, d)) << text;
      if (d.digits.size() > 1) {
        ASSERT_FALSE(fewer_digits_read_back(f, b, v, static_cast<int>(d.digits.size()) - 1)) << text;
      }
    }
  }
}

// The neighbours by an enumeration of the values in order: one entry for
// both zeros, every other non-NaN encoding by its value.  Up from the
// entry before zero is -0 and down from the one after it +0 (IEEE 754's
// nextUp(-tiny) = -0); nothing beyond the first and the last entry, and
// nothing for NaNs.
TEST(SmallFormats, EveryEncodingsNeighboursAgainstTheValuesInOrder) {
  for (const SmallFormat& f : kSmallFormats) {
    SCOPED_TRACE(f.name);
    const std::uint32_t negative_zero = std::uint32_t{1} << (f.bits() - 1);
    std::vector<std::uint32_t> order;
    for (std::uint32_t b = 0; b < f.count(); ++b)
      if (!f.is_nan(b) && b != negative_zero) order.push_back(b);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return f.value(a) < f.value(b); });
    const auto zero_at = std::find(order.begin(), order.end(), 0u) - order.begin();
    const auto place = [&](std::uint32_t b) {
      return b == negative_zero ? zero_at : std::find(order.begin(), order.end(), b) - order.begin();
    };
    for (std::uint32_t b = 0; b < f.count(); ++b) {
      const ValueStore s = store_with(f, b);
      for (const StepDirection direction : {StepDirection::Up, StepDirection::Down}) {
        std::optional<std::uint32_t> expected;
        if (!f.is_nan(b)) {
          const auto i = place(b) + (direction == StepDirection::Up ? 1 : -1);
          if (i >= 0 && i < static_cast<std::ptrdiff_t>(order.size()))
            expected = i == zero_at ? (direction == StepDirection::Up ? negative_zero : 0u)
                                    : order[static_cast<std::size_t>(i)];
        }
        const std::optional<ValueStore> next = neighbour(s, f.mode, direction);
        ASSERT_EQ(next.has_value(), expected.has_value()) << b;
        if (!next) continue;
        ASSERT_EQ(bits_in(*next, f), *expected) << b;
        ASSERT_TRUE(marker_kept(*next, f));
      }
    }
  }
}

// --- anatomy of the new types ---------------------------------------------------------

TEST(NewTypes, AnatomyFields) {
  struct Case { TypeMode mode; const char* hex; const char* name; bool sign; const char* exponent; const char* significand; };
  const Case cases[] = {
      {TypeMode::Binary16, "3c 00", "normal", false, "0f (0)", "000"},
      {TypeMode::Binary16, "fb ff", "normal", true, "1e (15)", "3ff"},
      {TypeMode::Binary16, "00 01", "subnormal", false, "00 (zero or subnormal)", "001"},
      {TypeMode::Binary16, "fe 00", "quiet NaN", true, "1f (infinity or NaN)", "200"},  // no "indefinite" note
      {TypeMode::Binary16, "7c 01", "signalling NaN", false, "1f (infinity or NaN)", "001"},
      {TypeMode::BFloat16, "3f 80", "normal", false, "7f (0)", "00"},
      {TypeMode::BFloat16, "ff 80", "infinity", true, "ff (infinity or NaN)", "00"},
      {TypeMode::Float8E5M2, "7b", "normal", false, "1e (15)", "3"},
      {TypeMode::Float8E5M2, "7c", "infinity", false, "1f (infinity or NaN)", "0"},
      {TypeMode::Float8E5M2, "7e", "quiet NaN", false, "1f (infinity or NaN)", "2"},
      {TypeMode::Float8E5M2, "80", "zero", true, "00 (zero or subnormal)", "0"},
      {TypeMode::Float8E4M3Fn, "7e", "normal", false, "f (8)", "6"},  // 448
      {TypeMode::Float8E4M3Fn, "ff", "NaN", true, "f (8)", "7"},
      {TypeMode::Float8E4M3Fn, "07", "subnormal", false, "0 (zero or subnormal)", "7"},
      {TypeMode::Float8E4M3Fn, "08", "normal", false, "1 (-6)", "0"},
      {TypeMode::Binary128, "3f ff 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "normal", false, "3fff (0)",
       "0000000000000000000000000000"},
      {TypeMode::Binary128, "ff ff 80 00 00 00 00 00 00 00 00 00 00 00 00 00", "quiet NaN", true,
       "7fff (infinity or NaN)", "8000000000000000000000000000"},
      {TypeMode::Binary128, "00 00 ff ff ff ff ff ff ff ff ff ff ff ff ff ff", "subnormal", false,
       "0000 (zero or subnormal)", "ffffffffffffffffffffffffffff"},
      {TypeMode::Int8, "80", "integer", true, "", ""},
      {TypeMode::UInt8, "80", "integer", false, "", ""},  // no sign bit: the value is 128
      {TypeMode::UInt64, "ff ff ff ff ff ff ff ff", "integer", false, "", ""},
      {TypeMode::Int64, "ff ff ff ff ff ff ff ff", "integer", true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    const std::optional<EncodingAnatomy> a = encoding_anatomy(store_of(c.mode, c.hex), c.mode);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->class_name, c.name);
    EXPECT_EQ(a->note, "");
    EXPECT_EQ(a->sign, c.sign);
    ASSERT_EQ(a->fields.has_value(), *c.exponent != '\0');
    if (!a->fields) continue;
    EXPECT_EQ(exponent_text(*a->fields), c.exponent);
    EXPECT_EQ(significand_text(*a->fields), c.significand);
  }
}

// --- selection and the hex commits ----------------------------------------------------

// Selecting a new type reads the same bytes, without any conversion, and
// sets the limits of its row; the Value text is the type's.
TEST(NewTypes, SelectionReadsTheSameBytes) {
  struct Case { TypeMode mode; const char* hex; const char* value; };
  // The initial store: 69 57 14 8b 0a bf 05 40, then zeros.
  const Case cases[] = {
      {TypeMode::Int8, "69", "105"},
      {TypeMode::UInt16, "57 69", "22377"},
      {TypeMode::UInt32, "8b 14 57 69", "2333366121"},
      {TypeMode::Int64, "40 05 bf 0a 8b 14 57 69", "4613303445314885481"},
      {TypeMode::Float8E4M3Fn, "69", "70.0"},   // 0.1101.001: 1.001b x 2^(13 - 7) = 72, within 68 to 76
      {TypeMode::Float8E5M2, "69", "2600.0"},   // 0.11010.01: 1.01b x 2^(26 - 15) = 2560, within 2304 to 2816
      {TypeMode::Binary128, "00 00 00 00 00 00 00 00 40 05 bf 0a 8b 14 57 69", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    ValueStore store = initial_store();
    TypeMode mode = TypeMode::Double;
    const Outcome out = select_type_mode(store, mode, c.mode);
    const TypeMode& info = c.mode;
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(store.bytes, initial_store().bytes);
    EXPECT_EQ(out.limits, (TextLimits{3 * info.bytes - 1, 3 * info.bytes - 1, kMaxIeeeText}));
    EXPECT_EQ(out.label, info.label);
    EXPECT_FALSE(out.focus || out.error);
    ASSERT_EQ(out.updates.size(), 3u);
    EXPECT_EQ(out.updates[0].field, FieldId::Value);
    if (*c.value != '\0') { EXPECT_EQ(out.updates[0].text, c.value); }
    EXPECT_EQ(out.updates[0].text, value_text(store, c.mode, LongDoubleText::Selection));
    EXPECT_EQ(out.updates[1], (FieldUpdate{FieldId::Swapped, format_memory_order(store, info.bytes)}));
    EXPECT_EQ(out.updates[2], (FieldUpdate{FieldId::Hex, FieldText(c.hex)}));
  }
}

// The Hex and Swapped fields of binary128 hold 47 and 48 characters, past
// the dialog's 34; loose texts come back canonical, and only n bytes change.
TEST(NewTypes, HexCommitsOfTheTypesBytes) {
  ValueStore store = initial_store();
  const std::string loose = "  3F FF 0 0 0 0 0 0 0 0 0 0 0 0 0 1\t";
  Outcome out = commit(store, TypeMode::Binary128, FieldId::Hex, loose);
  ASSERT_FALSE(out.error);
  EXPECT_EQ(out.updates, (FieldUpdates{{FieldId::Value, "1.0000000000000000000000000000000002"},
                                       {FieldId::Swapped, "01 00 00 00 00 00 00 00 00 00 00 00 00 00 ff 3f "},
                                       {FieldId::Hex, "3f ff 00 00 00 00 00 00 00 00 00 00 00 00 00 01"}}));
  out = commit(store, TypeMode::Float8E4M3Fn, FieldId::Swapped, " 7e ");
  ASSERT_FALSE(out.error);
  // 448: 450 is the shortest of [432, 464] (a tie that reads back as 448).
  EXPECT_EQ(out.updates, (FieldUpdates{{FieldId::Value, "450.0"}, {FieldId::Swapped, "7e "}, {FieldId::Hex, "7e"}}));
  EXPECT_EQ(format_reversed(store, 16), "3f ff 00 00 00 00 00 00 00 00 00 00 00 00 00 7e");
  // Too few or too many bytes for the type.
  for (const char* text : {"3f ff", "0 1 2 3 4 5 6 7 8 9 a b c d e f 0", "0x3fff"}) {
    ValueStore s = initial_store();
    EXPECT_EQ(commit(s, TypeMode::Binary128, FieldId::Hex, text).error, text);
    EXPECT_EQ(s.bytes, initial_store().bytes);
  }
}

// --- Value commits ----------------------------------------------------------------------

struct ValueCase {
  TypeMode mode;
  const char* text;
  const char* hex;  // nullptr: rejected
};

// Every digit counts, subnormals are kept, overflow gives infinity (E4M3FN
// its NaN); hex floats, inf and nan are read; anything but one number with
// white space around it is rejected.  Expected bits from exact rational
// arithmetic in Python: Fraction(text) rounded to nearest, ties to even,
// by a search over the encodings' values from the formats' definitions.
const ValueCase kValueCases[] = {
    {TypeMode::Binary16, "0.1", "2e 66"},
    {TypeMode::Binary16, " -65504 ", "fb ff"},
    {TypeMode::Binary16, "65519.999999", "7b ff"},
    {TypeMode::Binary16, "65520", "7c 00"},                      // the tie at the top goes to infinity
    {TypeMode::Binary16, "1e-8", "00 00"},                       // below half the smallest subnormal
    {TypeMode::Binary16, "2.98023223876953125e-8", "00 00"},     // exactly half of 2^-24: a tie, to even 0
    {TypeMode::Binary16, "2.98023223876953125000001e-8", "00 01"},  // a digit beyond the tie counts
    {TypeMode::Binary16, "0x1.ffcp15", "7b ff"},
    {TypeMode::Binary16, "-inf", "fc 00"},
    {TypeMode::Binary16, "Infinity", "7c 00"},
    {TypeMode::Binary16, "nan", "7e 00"},
    {TypeMode::Binary16, "-0", "80 00"},
    {TypeMode::Binary16, "\t1.0009765625\n", "3c 01"},
    {TypeMode::BFloat16, "3.3895313892515355e38", "7f 7f"},
    {TypeMode::BFloat16, "1.00390625", "3f 80"},                 // 1 + 2^-8: a tie, to even
    {TypeMode::BFloat16, "1.0039062500000001", "3f 81"},
    {TypeMode::Float8E5M2, "57344", "7b"},
    {TypeMode::Float8E5M2, "61440", "7c"},                       // the tie above the largest: infinity
    {TypeMode::Float8E5M2, "1.52587890625e-5", "01"},            // 2^-16, the smallest subnormal
    {TypeMode::Float8E5M2, "7.62939453125e-6", "00"},            // half of it: a tie, to even 0
    {TypeMode::Float8E5M2, "7.62939453125001e-6", "01"},
    {TypeMode::Float8E4M3Fn, "448", "7e"},
    {TypeMode::Float8E4M3Fn, "464", "7e"},                       // the tie beyond 448 goes to 448
    {TypeMode::Float8E4M3Fn, "464.0001", "7f"},                  // beyond it the NaN
    {TypeMode::Float8E4M3Fn, "-1e9", "ff"},
    {TypeMode::Float8E4M3Fn, "inf", "7f"},
    {TypeMode::Float8E4M3Fn, "0.001953125", "01"},               // 2^-9, the smallest subnormal
    {TypeMode::Binary128, "0.1", "3f fb 99 99 99 99 99 99 99 99 99 99 99 99 99 9a"},
    {TypeMode::Binary128, "6.5e-4966", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01"},  // 2^-16494 is 6.48e-4966
    {TypeMode::Binary128, "3.2e-4966", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {TypeMode::Binary128, "1e4933", "7f ff 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {TypeMode::Binary16, "", nullptr},
    {TypeMode::Binary16, "   ", nullptr},
    {TypeMode::Binary16, "1.5x", nullptr},
    {TypeMode::Binary16, "1 2", nullptr},
    {TypeMode::Binary16, "1e", nullptr},
    {TypeMode::Binary16, "0x", nullptr},
    {TypeMode::Binary16, "--1", nullptr},
    {TypeMode::Binary16, "nan(", nullptr},
    {TypeMode::Binary16, "infinit", nullptr},
    {TypeMode::BFloat16, "1,5", nullptr},
    {TypeMode::Binary128, ".", nullptr},
};

TEST(NewTypes, ValueCommitsReadTheWholeText) {
  for (const ValueCase& c : kValueCases) {
    SCOPED_TRACE(c.text);
    const TypeMode& info = c.mode;
    ValueStore store = initial_store();
    store.bytes.fill(kMarkerByte);
    const ValueStore before = store;
    const Outcome out = commit(store, c.mode, FieldId::Value, c.text);
    EXPECT_EQ(out.focus, FieldId::Value);
    EXPECT_FALSE(out.limits || out.label);
    if (c.hex == nullptr) {
      EXPECT_EQ(out.error, c.text);
      EXPECT_TRUE(out.updates.empty());
      EXPECT_EQ(store.bytes, before.bytes);
      continue;
    }
    ASSERT_FALSE(out.error);
    EXPECT_EQ(hex_of(store, c.mode), c.hex);
    // The Value field keeps the typed text: Swapped, then Hex.
    EXPECT_EQ(out.updates, (FieldUpdates{{FieldId::Swapped, format_memory_order(store, info.bytes)},
                                         {FieldId::Hex, FieldText(c.hex)}}));
    EXPECT_TRUE(std::equal(store.bytes.begin() + info.bytes, store.bytes.end(), before.bytes.begin() + info.bytes));
  }
}

// A long text: every one of up to 256 characters is read; the rest never.
TEST(NewTypes, ValueTextsOfUpTo256CharactersAreRead) {
  // 2^-24 x (1/2 + 10^-200): just above the tie between 0 and the smallest
  // subnormal, so only the last digit makes it 00 01.
  std::string above_tie = "0.0000000298023223876953125";
  above_tie += std::string(200, '0') + "1";
  ASSERT_LE(above_tie.size(), static_cast<std::size_t>(kMaxIeeeText));
  ValueStore store;
  ASSERT_FALSE(commit(store, TypeMode::Binary16, FieldId::Value, above_tie).error);
  EXPECT_EQ(hex_of(store, TypeMode::Binary16), "00 01");
  // Characters past the 256th are not read (as the dialog reads 34).
  const std::string long_text = "1" + std::string(kMaxIeeeText - 1, ' ') + "x";
  EXPECT_FALSE(commit(store, TypeMode::Binary16, FieldId::Value, long_text).error);
  EXPECT_EQ(hex_of(store, TypeMode::Binary16), "3c 00");
}

// --- the integer types ---------------------------------------------------------------

struct IntegerType {
  TypeMode mode;
  int bits;
  bool is_signed;
  const char* min;
  const char* max;
  const char* below_min;
  const char* above_max;
};
const IntegerType kIntegerTypes[] = {
    {TypeMode::Int8, 8, true, "-128", "127", "-129", "128"},
    {TypeMode::UInt8, 8, false, "0", "255", "-1", "256"},
    {TypeMode::UInt16, 16, false, "0", "65535", "-1", "65536"},
    {TypeMode::UInt32, 32, false, "0", "4294967295", "-1", "4294967296"},
    {TypeMode::Int64, 64, true, "-9223372036854775808", "9223372036854775807", "-9223372036854775809",
     "9223372036854775808"},
    {TypeMode::UInt64, 64, false, "0", "18446744073709551615", "-1", "18446744073709551616"},
};

std::uint64_t mask_of(int bits) { return bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1; }

// The host's reading of n bytes as the type.
std::string host_integer_text(std::uint64_t raw, const IntegerType& t) {
  if (!t.is_signed) return std::to_string(raw);
  const int shift = 64 - t.bits;
  return std::to_string(static_cast<std::int64_t>(raw << shift) >> shift);
}

TEST(IntegerTypes, RangesNeighboursAndRejections) {
  std::mt19937_64 rng(11);
  for (const IntegerType& t : kIntegerTypes) {
    SCOPED_TRACE(t.max);
    const int n = t.bits / 8;
    const std::uint64_t mask = mask_of(t.bits);
    const std::uint64_t min_bits = t.is_signed ? (mask >> 1) + 1 : 0, max_bits = t.is_signed ? mask >> 1 : mask;
    // The ends: accepted, and their values' texts; no step beyond them.
    for (const auto& [text, bits] : {std::pair{t.min, min_bits}, std::pair{t.max, max_bits}}) {
      ValueStore s = initial_store();
      ASSERT_FALSE(commit(s, t.mode, FieldId::Value, text).error) << text;
      EXPECT_EQ(read_le(s, n), bits);
      EXPECT_EQ(value_text(s, t.mode, LongDoubleText::Selection), text);
      EXPECT_EQ(exact_of(s, t.mode), text);
    }
    ValueStore at_max, at_min;
    write_le(at_max, n, max_bits);
    write_le(at_min, n, min_bits);
    EXPECT_FALSE(neighbour(at_max, t.mode, StepDirection::Up));
    EXPECT_FALSE(neighbour(at_min, t.mode, StepDirection::Down));
    EXPECT_FALSE(step_value(at_max, t.mode, StepDirection::Up));

    // Out of range, signs on unsigned types, anything not one integer.
    for (const char* text : {t.below_min, t.above_max, "", " ", "1.5", "1e3", "5x", "0x", "--5", "+", "1 2", "nan"}) {
      ValueStore s = initial_store();
      const Outcome out = commit(s, t.mode, FieldId::Value, text);
      EXPECT_EQ(out.error, text);
      EXPECT_EQ(s.bytes, initial_store().bytes);
    }
    // Other spellings of numbers in range.
    for (const auto& [text, bits] : {std::pair{" 7\t", std::uint64_t{7}}, std::pair{"-0", std::uint64_t{0}},
                                      std::pair{"+0x7f", std::uint64_t{0x7f}}, std::pair{"0X1A", std::uint64_t{26}},
                                      std::pair{"00000000000000000000000000042", std::uint64_t{42}}}) {
      ValueStore s;
      ASSERT_FALSE(commit(s, t.mode, FieldId::Value, text).error) << text;
      EXPECT_EQ(read_le(s, n), bits) << text;
    }

    // Every pattern (8 and 16 bits) or random ones: the host's reading,
    // its text read back, and the neighbours one above and below.
    const std::uint64_t count = t.bits <= 16 ? std::uint64_t{1} << t.bits : 20000;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t raw = t.bits <= 16 ? i : rng() >> (rng() % 64) & mask;
      ValueStore s;
      s.bytes.fill(kMarkerByte);
      write_le(s, n, raw);
      const std::string text = host_integer_text(raw, t);
      ASSERT_EQ(value_text(s, t.mode, LongDoubleText::Selection), text);
      ASSERT_EQ(exact_of(s, t.mode), text);
      ValueStore committed;
      ASSERT_FALSE(commit(committed, t.mode, FieldId::Value, text).error) << text;
      ASSERT_EQ(read_le(committed, n), raw) << text;
      for (const StepDirection direction : {StepDirection::Up, StepDirection::Down}) {
        const bool up = direction == StepDirection::Up;
        const std::optional<ValueStore> next = neighbour(s, t.mode, direction);
        ASSERT_EQ(next.has_value(), raw != (up ? max_bits : min_bits)) << text;
        if (next) { ASSERT_EQ(read_le(*next, n), (raw + (up ? 1 : mask)) & mask) << text; }
      }
    }
  }
}

}  // namespace
}  // namespace quorvex
