// conversion_error_text against differences computed in exact rational
// arithmetic by data/conversion_error_vectors.py (Python fractions), which
// also models what each commit stores; the store here comes from the
// core's own conversions.
#include "conversion_error.h"

#include <gtest/gtest.h>

#include "decimal_parse.h"
#include "number_parse.h"
#include "wide_value.h"

namespace quorvex {
namespace {

// What a Value commit of `text` in `mode` stores.
ValueStore committed(const TypeMode& mode, std::string_view text) {
  ValueStore s;
  const TypeMode& info = mode;
  switch (mode.flag) {
    case TypeMode::Float.flag: write_le(s, 4, float_narrowing(double_conversion(text))); break;
    case TypeMode::Double.flag: write_le(s, 8, double_conversion(text)); break;
    case TypeMode::LongDouble.flag: write_extended(s, extended_conversion(text)); break;
    default: {
      const BinaryFormat& f = *info.format;
      write_wide(s, info.bytes, pack_wide(encode_wide(parse_number(text, f).value, f), f));
    }
  }
  return s;
}

TEST(ConversionError, MatchesExactArithmetic) {
  struct Case {
    TypeMode mode;
    const char* text;
    const char* expected;  // nullptr: none
  };
  for (const Case& c : std::initializer_list<Case>{
#include "data/conversion_error_vectors.inc"
       }) {
    const std::optional<FieldText> e = conversion_error_text(committed(c.mode, c.text), c.mode, c.text);
    if (c.expected == nullptr) {
      EXPECT_FALSE(e.has_value()) << c.text << " -> " << (e ? e->c_str() : "");
    } else {
      ASSERT_TRUE(e.has_value()) << c.text;
      EXPECT_EQ(e->view(), c.expected) << c.mode.command_name.view() << " " << c.text;
    }
  }
}

TEST(ConversionError, NoneForIntegersAndForAStoreThatDoesNotHoldTheText) {
  ValueStore s;
  write_le(s, 4, 7);
  EXPECT_FALSE(conversion_error_text(s, TypeMode::Long, "7"));
  EXPECT_FALSE(conversion_error_text(s, TypeMode::UInt32, "7"));
  // 1.0 stored, -1 or 1e10 typed
  write_le(s, 8, 0x3ff0000000000000);
  EXPECT_FALSE(conversion_error_text(s, TypeMode::Double, "-1"));
  EXPECT_FALSE(conversion_error_text(s, TypeMode::Double, "1e10"));
  EXPECT_FALSE(conversion_error_text(s, TypeMode::Double, "nan"));
  EXPECT_EQ(conversion_error_text(s, TypeMode::Double, "1")->view(), "0 (exact)");
}

// Texts of any length: the digits past the first 800 stand for a nonzero
// rest, which leaves the six digits of a difference far larger than it.
TEST(ConversionError, LongTexts) {
  const std::string text = "0.1" + std::string(2000, '0') + "1";
  EXPECT_EQ(conversion_error_text(committed(TypeMode::Binary128, text), TypeMode::Binary128, text)->view(),
            "+4.81482e-36 (+0.40 ulp)");
}

// A hex text far below every range stores a zero; below 2^-17000 its six
// digits lie beyond the exact arithmetic's capacity, so there is no Error
// line (these texts once aborted the program).  The texts just above that
// bound have their line in the vectors above.
TEST(ConversionError, HexTextsFarBelowEveryRange) {
  for (const TypeMode& mode : {TypeMode::Binary16, TypeMode::BFloat16, TypeMode::Float8E5M2, TypeMode::Float8E4M3Fn,
                              TypeMode::Binary128}) {
    for (const char* text : {"0x1p-17005", "-0x1.8p-30000", "0x.01p-39990", "0x1p-40001", "0x1p-99999999999999999999"}) {
      const ValueStore s = committed(mode, text);
      const TypeMode& info = mode;
      ASSERT_EQ(decode_wide(unpack_wide(read_wide(s, info.bytes), *info.format), *info.format).kind, ValueClass::Zero)
          << text;
      EXPECT_FALSE(conversion_error_text(s, mode, text)) << mode.command_name.view() << " " << text;
    }
  }
}

}  // namespace
}  // namespace quorvex
