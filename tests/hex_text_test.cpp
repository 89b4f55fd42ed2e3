/*
 * Checks the conversion between the leading bytes of a ValueStore and their hex text in two
 * orders: reversed, with the highest byte first, and memory order, which ends in a space. Fixed
 * byte patterns pin the formatters, a table of texts pins the validator, and the same table runs
 * again through both parsers, which must agree with it. The last test joins the two directions by
 * formatting, validating and parsing back.
 */
#include "hex_text.h"

#include <gtest/gtest.h>

#include "field_text_printer.h"
#include "value_store.h"

namespace quorvex {
namespace {

TEST(HexText, FormatsLeadingBytesBothWays) {
  const ValueStore e = initial_store();
  struct Case { int n; const char* reversed; const char* memory; };
  for (const Case& c : {Case{2, "57 69", "69 57 "},
                        Case{4, "8b 14 57 69", "69 57 14 8b "},
                        Case{8, "40 05 bf 0a 8b 14 57 69", "69 57 14 8b 0a bf 05 40 "}}) {
    EXPECT_EQ(format_reversed(e, c.n), c.reversed) << c.n;
    EXPECT_EQ(format_memory_order(e, c.n), c.memory) << c.n;
    // n pairs with n - 1 spaces between them make 3n - 1 characters, 23 for n = 8; the memory
    // order text is one longer for its trailing space.
    EXPECT_EQ(format_reversed(e, c.n).size(), static_cast<std::size_t>(3 * c.n - 1));
  }
  ValueStore small;
  // Bytes below 0x10 show that a group keeps its leading zero, and n = 10 goes past the eight
  // bytes of the cases above.
  small.bytes = {0x00, 0x0a, 0x05, 0xff, 0xab, 0, 0, 0, 0x10, 0x0f};
  EXPECT_EQ(format_reversed(small, 10), "0f 10 00 00 00 ab ff 05 0a 00");
  EXPECT_EQ(format_memory_order(small, 10), "00 0a 05 ff ab 00 00 00 10 0f ");
}

struct ValidationCase {
  const char* name;  // the case's name in the test list
  const char* text;
  int n;
  bool valid;
};

class HexValidation : public testing::TestWithParam<ValidationCase> {};

TEST_P(HexValidation, AcceptsExactlyNByteGroups) {
  EXPECT_EQ(validate_hex_text(GetParam().text, GetParam().n), GetParam().valid);
}

// The parsers check as they read: they accept what the check accepts, and
// a text it rejects leaves every byte of the store as it was.
TEST_P(HexValidation, ParsersAcceptTheSameTextsAndLeaveTheStoreOnRejection) {
  // The leading bytes of this store are not zero, so a write made before a late rejection, such as
  // the 12 of "12 34 56", shows in the comparison.
  const ValueStore before = initial_store();
  ValueStore reversed = before, memory = before;
  EXPECT_EQ(parse_reversed(GetParam().text, GetParam().n, reversed), GetParam().valid);
  EXPECT_EQ(parse_memory_order(GetParam().text, GetParam().n, memory), GetParam().valid);
  if (!GetParam().valid) {
    EXPECT_EQ(reversed.bytes, before.bytes);
    EXPECT_EQ(memory.bytes, before.bytes);
  }
}

// The same four groups are tried with n of 4, 2, 8 and 10, so too many and too few both fail. In
// the text with \x80 the space also ends the escape, which would otherwise take in the hex digits
// after it. The names become test name suffixes, so they must be unique and without spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, HexValidation, testing::Values(
    ValidationCase{"OneAndTwoDigitGroups", "1 A2", 2, true},
    ValidationCase{"SpacesAroundAndBetween", "  12   34  ", 2, true},
    ValidationCase{"TabBetween", "12\t34", 2, true},
    ValidationCase{"OtherWhiteSpaceAround", "\n12\v34\f\r", 2, true},
    ValidationCase{"LowerAndUpperCase", "a B", 2, true},
    ValidationCase{"FourDigitsInARow", "1234", 2, false},
    ValidationCase{"ThreeDigits", "123 4", 2, false},
    ValidationCase{"ZeroXPrefix", "0x12 34", 2, false},
    ValidationCase{"CommaBetween", "12,34", 2, false},
    ValidationCase{"ColonBetween", "12:34", 2, false},
    ValidationCase{"MinusSign", "-1 2", 2, false},
    ValidationCase{"OneGroup", "12", 2, false},
    ValidationCase{"ThreeGroups", "12 34 56", 2, false},
    ValidationCase{"Empty", "", 2, false},
    ValidationCase{"OnlySpaces", "    ", 2, false},
    ValidationCase{"NonHexLetter", "1g 2", 2, false},
    ValidationCase{"Code80IsNoWhiteSpace", "12 \x80 34", 2, false},  // codes above 127 are no white space
    ValidationCase{"CodeA0IsNoWhiteSpace", "12 34\xa0", 2, false},
    ValidationCase{"FourGroupsForFour", "01 02 03 04", 4, true},
    ValidationCase{"FourGroupsForTwo", "01 02 03 04", 2, false},
    ValidationCase{"FourGroupsForEight", "01 02 03 04", 8, false},
    ValidationCase{"FourGroupsForTen", "01 02 03 04", 10, false},
    ValidationCase{"SwappedTextWithItsTrailingSpace", "69 57 14 8b 0a bf 05 40 ", 8, true},
    ValidationCase{"EightGroupsForEight", "69 57 14 8b 0a bf 05 40", 8, true},
    ValidationCase{"TenOneDigitGroupsForTen", "0 1 2 3 4 5 6 7 8 9", 10, true}),
    [](const testing::TestParamInfo<ValidationCase>& info) { return std::string(info.param.name); });

TEST(HexText, ParsesGroupsIntoTheStoreInEitherOrder) {
  ValueStore reversed = initial_store();
  parse_reversed("1 A2", 2, reversed);
  EXPECT_EQ(reversed.bytes[1], 0x01);
  EXPECT_EQ(reversed.bytes[0], 0xa2);
  EXPECT_EQ(format_reversed(reversed, 2), "01 a2");
  EXPECT_EQ(format_memory_order(reversed, 2), "a2 01 ");
  // Bytes past n keep their contents.
  EXPECT_EQ(format_reversed(reversed, 8), "40 05 bf 0a 8b 14 01 a2");

  ValueStore memory = initial_store();
  parse_memory_order("1 A2", 2, memory);
  // In memory order 1 goes to byte 0 and a2 to byte 1, which reads as 0xa201 = 41473, or 41473 -
  // 65536 = -24063 as a signed 16-bit number.
  EXPECT_EQ(static_cast<std::int16_t>(read_le(memory, 2)), -24063);

  ValueStore d;
  parse_reversed("3f f8 0 0 0 0 0 0", 8, d);
  EXPECT_EQ(format_reversed(d, 8), "3f f8 00 00 00 00 00 00");

  // Every text a formatter writes parses back to the same bytes.
  ValueStore x;
  x.bytes = {1, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0xf0, 0x0f};
  for (int n : {2, 4, 8, 10}) {
    ValueStore a, b;
    // The results of the parsers below are not looked at, so a text that fails the check must stop
    // the test here.
    ASSERT_TRUE(validate_hex_text(format_reversed(x, n), n));
    ASSERT_TRUE(validate_hex_text(format_memory_order(x, n), n));
    parse_reversed(format_reversed(x, n), n, a);
    parse_memory_order(format_memory_order(x, n), n, b);
    EXPECT_EQ(format_reversed(a, n), format_reversed(x, n));
    EXPECT_EQ(a.bytes, b.bytes);
  }
}

}  // namespace
}  // namespace quorvex
