#include "commit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "field_text_printer.h"
#include "hex_text.h"

namespace quorvex {
namespace {

using Updates = FieldUpdates;

// The starting bytes are the Double 0x4005bf0a8b145769, stored lowest byte first. Only the updates
// and the focus are filled in; limits, label and error must stay empty.
TEST(InitialRefresh, FillsValueSwappedHexAndFocusesHex) {
  const Outcome out = initial_refresh(initial_store());
  EXPECT_EQ(out.updates, (Updates{{FieldId::Value, "2.718281828459045"},
                                  {FieldId::Swapped, "69 57 14 8b 0a bf 05 40 "},
                                  {FieldId::Hex, "40 05 bf 0a 8b 14 57 69"}}));
  EXPECT_EQ(out.focus, FieldId::Hex);
  EXPECT_FALSE(out.limits || out.label || out.error);
}

// A selection reads the low bytes of the store in the new type and leaves them alone. Short takes
// 69 57 as 0x5769, which is 22377; Long takes four bytes as 0x8b145769, which is negative in 32
// bits. The first two limits are 3n - 1 for n bytes, the length of n hex pairs with single spaces
// between them.
TEST(SelectTypeMode, ReinterpretsTheSameBytes) {
  struct Case { TypeMode mode; const char* value; const char* hex; const char* label; TextLimits limits; };
  for (const Case& c : {Case{TypeMode::Short, "22377", "57 69", "Short", {5, 5, 6}},
                        Case{TypeMode::Long, "-1961601175", "8b 14 57 69", "Long", {11, 11, 11}},
                        Case{TypeMode::Float, "-2.85695233e-32", "8b 14 57 69", "Float", {11, 11, 16}},
                        Case{TypeMode::Double, "2.718281828459045", "40 05 bf 0a 8b 14 57 69", "Double", {23, 23, 24}}}) {
    // Each case needs its own store and starts from Double, so that no case depends on the
    // selection before it.
    ValueStore store = initial_store();
    TypeMode mode = TypeMode::Double;
    const Outcome out = select_type_mode(store, mode, c.mode);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(store.bytes, initial_store().bytes) << c.label;
    EXPECT_EQ(out.limits, c.limits);
    ASSERT_EQ(out.updates.size(), 3u);
    EXPECT_EQ(out.updates[0], (FieldUpdate{FieldId::Value, c.value}));
    EXPECT_EQ(out.updates[1].field, FieldId::Swapped);
    EXPECT_EQ(out.updates[2], (FieldUpdate{FieldId::Hex, c.hex}));
    EXPECT_EQ(out.label, c.label);
    EXPECT_FALSE(out.focus || out.error);
  }
}

// Selecting Long Double rewrites the store: the low eight bytes are taken as a Double and widened
// to ten bytes. The 53-bit significand of 0x4005bf0a8b145769 shifted left by 11 gives
// adf85458a2bb4800, and the exponent is rebiased to 0x4000. Because the result overlays its own
// source, selecting the type again does not give the same value.
TEST(SelectTypeMode, LongDoubleWidensTheDoubleEachTime) {
  ValueStore store = initial_store();
  TypeMode mode = TypeMode::Double;
  const Outcome first = select_type_mode(store, mode, TypeMode::LongDouble);
  EXPECT_EQ(first.updates, (Updates{{FieldId::Value, "2.7182818284590450908"},
                                    {FieldId::Swapped, "00 48 bb a2 58 54 f8 ad 00 40 "},
                                    {FieldId::Hex, "40 00 ad f8 54 58 a2 bb 48 00"}}));
  EXPECT_EQ(first.limits, (TextLimits{29, 29, 29}));
  EXPECT_EQ(first.label, "Long Double");

  // Back to Double: the significand bytes now read as -3.0575533792457436e-87.
  ValueStore copy = store;
  // The detour to Double runs on copies, so the original mode is still Long Double when that type
  // is selected a second time.
  TypeMode copy_mode = mode;
  EXPECT_EQ(select_type_mode(copy, copy_mode, TypeMode::Double).updates[0].text, "-3.057553379245744e-87");

  // Long Double again widens that Double.
  const Outcome second = select_type_mode(store, mode, TypeMode::LongDouble);
  // The source is now the Double 0xadf85458a2bb4800; the two upper bytes of the first result play
  // no part. Its exponent field 0x2df becomes 0x2df - 1023 + 16383 = 0x3edf, or 0xbedf with the
  // sign, and its significand shifted left by 11 is c2a2c515da400000.
  EXPECT_EQ(second.updates[2].text, "be df c2 a2 c5 15 da 40 00 00");
  EXPECT_EQ(second.updates[0].text, "-3.0575533792457435916e-87");
}

TEST(ValueText, ReadsTheStoreWithoutChangingIt) {
  ValueStore store;
  store.bytes = {0x00, 0x48, 0xbb, 0xa2, 0x58, 0x54, 0xf8, 0xad, 0x00, 0x40};
  const ValueStore before = store;
  // Short reads only the first two bytes, 00 48, as 0x4800 = 18432. For Long Double the last
  // argument chooses the precision: 20 digits after a selection, 6 after a hex commit.
  EXPECT_EQ(value_text(store, TypeMode::Short, LongDoubleText::Selection), "18432");
  EXPECT_EQ(value_text(store, TypeMode::LongDouble, LongDoubleText::Selection), "2.7182818284590450908");
  EXPECT_EQ(value_text(store, TypeMode::LongDouble, LongDoubleText::HexCommit), "2.71828");
  EXPECT_EQ(store.bytes, before.bytes);
}

TEST(Commit, HexFieldInLongDoubleShowsTheDefaultSixDigits) {
  ValueStore store = initial_store();
  TypeMode mode = TypeMode::Double;
  // This selection is needed for its side effects: it leaves ten widened bytes in the store and
  // sets the mode that the commit below is given.
  select_type_mode(store, mode, TypeMode::LongDouble);
  const Outcome out = commit(store, mode, FieldId::Hex, "40 00 ad f8 54 58 a2 bb 48 00");
  EXPECT_EQ(out.updates, (Updates{{FieldId::Value, "2.71828"},
                                  {FieldId::Swapped, "00 48 bb a2 58 54 f8 ad 00 40 "},
                                  {FieldId::Hex, "40 00 ad f8 54 58 a2 bb 48 00"}}));
  EXPECT_EQ(out.focus, FieldId::Hex);
}

// Hex text is read highest byte first, so " 1  A2" is 0x01a2 = 418 and is stored as a2 01. Swapped
// text is read in storage order, so "1\tA2" stores 01 a2, which is 0xa201, or -24063 as a Short.
// Missing leading zeros, runs of spaces, tabs and upper case are accepted and come back in the
// standard form.
TEST(Commit, HexAndSwappedComeBackCanonical) {
  ValueStore store = initial_store();
  Outcome out = commit(store, TypeMode::Short, FieldId::Hex, " 1  A2");
  EXPECT_EQ(out.updates, (Updates{{FieldId::Value, "418"}, {FieldId::Swapped, "a2 01 "}, {FieldId::Hex, "01 a2"}}));
  out = commit(store, TypeMode::Short, FieldId::Swapped, "1\tA2");
  EXPECT_EQ(out.updates, (Updates{{FieldId::Value, "-24063"}, {FieldId::Swapped, "01 a2 "}, {FieldId::Hex, "a2 01"}}));
  EXPECT_EQ(out.focus, FieldId::Swapped);
  // Only bytes 0 and 1 changed.
  EXPECT_EQ(format_reversed(store, 8), "40 05 bf 0a 8b 14 a2 01");
}

TEST(Commit, ShortHexCommitKeepsTheUpperBytes) {
  ValueStore store = initial_store();
  TypeMode mode = TypeMode::Double;
  select_type_mode(store, mode, TypeMode::Short);
  commit(store, mode, FieldId::Hex, "00 00");
  // Going back to Double shows all eight bytes again: the two committed ones are zero and the six
  // above them are those of the initial store.
  EXPECT_EQ(select_type_mode(store, mode, TypeMode::Double).updates[2].text, "40 05 bf 0a 8b 14 00 00");
}

// The hex texts fail for their form or for giving too few bytes: "41" is one byte where a Short
// needs two. The Value texts fail on counts: two exponent marks, two points or three signs. The
// error carries the rejected text, and the focus returns to the field it came from.
TEST(Commit, RejectedTextChangesNothingButTheFocus) {
  struct Case { TypeMode mode; FieldId field; const char* text; };
  for (const Case& c : {Case{TypeMode::Short, FieldId::Hex, "41"}, Case{TypeMode::Double, FieldId::Swapped, "0x12"},
                        Case{TypeMode::LongDouble, FieldId::Hex, "12 34 56"}, Case{TypeMode::Float, FieldId::Value, "1e5e"},
                        Case{TypeMode::Long, FieldId::Value, "1.2.3"}, Case{TypeMode::Double, FieldId::Value, "+1-2+3"},
                        Case{TypeMode::Short, FieldId::Value, "E.e"}}) {
    ValueStore store = initial_store();
    const Outcome out = commit(store, c.mode, c.field, c.text);
    EXPECT_EQ(out.error, c.text);
    EXPECT_EQ(out.focus, c.field);
    EXPECT_TRUE(out.updates.empty());
    EXPECT_EQ(store.bytes, initial_store().bytes);
  }
}

// A Value commit never lists the Value field among its updates, so what was typed stays as typed
// even when it did not fit. 70000 is stored as its low 16 bits, 0x1170; -2147483649 wraps to
// 0x7fffffff; an empty text stores zero.
TEST(Commit, ValueFieldKeepsItsTextAndRewritesTheHexFieldsInOrder) {
  struct Case { TypeMode mode; const char* text; Updates updates; };
  for (const Case& c : {
           // Double rewrites Hex before Swapped, while the other types listed here do it the other
           // way round.
           Case{TypeMode::Double, "1.5", {{FieldId::Hex, "3f f8 00 00 00 00 00 00"}, {FieldId::Swapped, "00 00 00 00 00 00 f8 3f "}}},
           Case{TypeMode::Short, "70000", {{FieldId::Swapped, "70 11 "}, {FieldId::Hex, "11 70"}}},
           Case{TypeMode::Long, "-2147483649", {{FieldId::Swapped, "ff ff ff 7f "}, {FieldId::Hex, "7f ff ff ff"}}},
           Case{TypeMode::Float, "0.1", {{FieldId::Swapped, "cd cc cc 3d "}, {FieldId::Hex, "3d cc cc cd"}}},
           Case{TypeMode::LongDouble, "0.1", {{FieldId::Swapped, "cd cc cc cc cc cc cc cc fb 3f "}, {FieldId::Hex, "3f fb cc cc cc cc cc cc cc cd"}}},
           Case{TypeMode::Float, "", {{FieldId::Swapped, "00 00 00 00 "}, {FieldId::Hex, "00 00 00 00"}}},
       }) {
    ValueStore store = initial_store();
    const Outcome out = commit(store, c.mode, FieldId::Value, c.text);
    EXPECT_EQ(out.updates, c.updates) << c.text;
    EXPECT_EQ(out.focus, FieldId::Value);
    EXPECT_FALSE(out.error || out.limits || out.label);
  }
}

TEST(Commit, FloatValueThenSelectionShowsNineDigits) {
  ValueStore store = initial_store();
  TypeMode mode = TypeMode::Double;
  select_type_mode(store, mode, TypeMode::Float);
  commit(store, mode, FieldId::Value, "0.1");
  // Selecting the type that is already active still renders the stored value anew. The Float
  // nearest to 0.1 is 0x3dcccccd, and nine digits make the difference from the typed 0.1 visible.
  EXPECT_EQ(select_type_mode(store, mode, TypeMode::Float).updates[0].text, "0.100000001");
}

// The commit keeps the bits as typed and shows "NAN". Widening then sets the quiet bit and keeps
// the payload: 1 shifted left by 11 is 0x800, so the significand becomes c000000000000800. The
// Long Double text for a NaN is in lower case, unlike the Double one.
TEST(Commit, SignallingNaNWidensToAQuietNaN) {
  ValueStore store = initial_store();
  TypeMode mode = TypeMode::Double;
  EXPECT_EQ(commit(store, mode, FieldId::Hex, "7f f0 00 00 00 00 00 01").updates[0].text, "NAN");
  const Outcome out = select_type_mode(store, mode, TypeMode::LongDouble);
  EXPECT_EQ(out.updates[1].text, "00 08 00 00 00 00 00 c0 ff 7f ");
  EXPECT_EQ(out.updates[0].text, "nan");
}

TEST(Commit, ReadsAtMost34CharactersUpToANul) {
  ValueStore store = initial_store();
  // The 35th character would add a third point; it is never read.
  const std::string text = std::string("1.5") + std::string(31, ' ') + "..";
  EXPECT_FALSE(commit(store, TypeMode::Double, FieldId::Value, text).error);
  EXPECT_EQ(read_le(store, 8), 0x3ff8000000000000u);
  // The explicit length of 8 puts the NUL and the "zz" into the string; without it the string
  // would end at the NUL and the case would prove nothing.
  const Outcome nul = commit(store, TypeMode::Short, FieldId::Hex, std::string("01 02\0zz", 8));
  EXPECT_FALSE(nul.error);
  EXPECT_EQ(nul.updates[2].text, "01 02");
}

// A NUL anywhere in a long text, among bytes that differ from NUL in the
// high bit only: what is read, and reported, is the text before it.
TEST(Commit, ReadsUpToTheFirstNulWhereverItIs) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "e\x80";
  // The last round, with nul equal to the size, leaves the text without any NUL, so only the limit
  // of 34 characters cuts it.
  for (std::size_t nul = 0; nul <= text.size(); ++nul) {
    std::string typed = text;
    if (nul < typed.size()) typed[nul] = '\0';
    // The expected text ends at the NUL or after 34 characters, whichever comes first. Three
    // characters, "e\x80e", are the shortest prefix with two exponent marks, hence the bound of 3
    // below.
    const std::string read = text.substr(0, std::min<std::size_t>(nul, 34));
    ValueStore store = initial_store();
    const Outcome out = commit(store, TypeMode::Double, FieldId::Value, typed);
    // Two exponent marks are rejected; one or none read as 0.
    ASSERT_EQ(out.error.has_value(), read.size() >= 3) << nul;
    if (out.error) {
      EXPECT_EQ(out.error->view(), read) << nul;
    }
  }
}

TEST(Commit, UnnormalHexTextGetsTheValueOfItsBits) {
  // In the second text the significand is 2^62 and the exponent field 0x3fff, so the value is 2^62
  // x 2^(16383 - 16446) = 0.5. In the first the significand is zero, which makes the value zero
  // whatever the exponent.
  ValueStore store;
  const Outcome pseudo_zero = commit(store, TypeMode::LongDouble, FieldId::Hex, "40 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(pseudo_zero.updates[0].text, "0");
  const Outcome unnormal = commit(store, TypeMode::LongDouble, FieldId::Hex, "3f ff 40 00 00 00 00 00 00 00");
  EXPECT_EQ(unnormal.updates[0].text, "0.5");
}

}  // namespace
}  // namespace quorvex
