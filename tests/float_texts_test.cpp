// The repr layout of decimal digits beyond the Double's (binary128's 36
// digits and 4-digit exponents), as Python's repr lays them out.
#include <gtest/gtest.h>

#include "float_texts.h"

namespace quorvex {
namespace {

DecimalDigits digits(std::string_view text, int point) {
  DecimalDigits d{};
  for (std::size_t i = 0; i < text.size(); ++i) d.chars[i] = text[i];
  d.count = static_cast<int>(text.size());
  d.point = point;
  return d;
}

TEST(FloatTexts, ReprLayout) {
  struct Case {
    const char* digits;
    int point;
    bool negative;
    const char* text;  // Python: repr(float(Decimal('0.' + digits + 'e' + str(point)))) where a Double holds it
  };
  const Case cases[] = {
      {"1", -3, false, "0.0001"},
      {"1", -4, false, "1e-05"},
      {"6104", -4, true, "-6.104e-05"},
      {"1", 16, false, "1000000000000000.0"},
      {"1", 17, false, "1e+16"},
      {"12345", 3, false, "123.45"},
      {"65504", 5, false, "65504.0"},
      {"118973149535723176508575932662800702", 4933, false, "1.18973149535723176508575932662800702e+4932"},
      {"648519249434780350297961308050946", -4965, false, "6.48519249434780350297961308050946e-4966"},
      {"123456789012345678901234567890123456", 16, true, "-1234567890123456.78901234567890123456"},
      {"123456789012345678901234567890123456", -3, false, "0.000123456789012345678901234567890123456"},
  };
  for (const Case& c : cases) {
    FieldText out;
    append_repr(out, c.negative, digits(c.digits, c.point));
    EXPECT_EQ(out.view(), c.text);
  }
  FieldText zero;
  append_zero_repr(zero, true);
  EXPECT_EQ(zero.view(), "-0.0");
}

}  // namespace
}  // namespace quorvex
