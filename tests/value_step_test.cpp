#include "value_step.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "field_text_printer.h"
#include "host_reference.h"
#include "store_hex.h"

namespace quorvex {
namespace {

using namespace testing_support;

TEST(StepValue, RewritesTheThreeFieldsAsAHexCommitButLeavesTheFocus) {
  struct Case { TypeMode mode; const char* from; StepDirection direction; const char* hex; const char* value; };
  const Case cases[] = {
      {TypeMode::Short, "7f ff", StepDirection::Up, "80 00", "-32768"},
      {TypeMode::Long, "00 00 00 00", StepDirection::Down, "ff ff ff ff", "-1"},
      {TypeMode::Float, "7f 7f ff ff", StepDirection::Up, "7f 80 00 00", "INFINITY"},
      {TypeMode::Float, "80 00 00 00", StepDirection::Up, "00 00 00 01", "1.40129846e-45"},
      {TypeMode::Double, "3f f0 00 00 00 00 00 00", StepDirection::Down, "3f ef ff ff ff ff ff ff", "0.9999999999999999"},
      {TypeMode::Double, "80 00 00 00 00 00 00 01", StepDirection::Up, "80 00 00 00 00 00 00 00", "-0."},
      {TypeMode::Double, "ff f0 00 00 00 00 00 00", StepDirection::Up, "ff ef ff ff ff ff ff ff", "-1.797693134862316e+308"},
      // Long Double: the 6-digit text of a hex commit
      {TypeMode::LongDouble, "3f ff 80 00 00 00 00 00 00 00", StepDirection::Up, "3f ff 80 00 00 00 00 00 00 01", "1"},
      {TypeMode::LongDouble, "00 00 80 00 00 00 00 00 00 00", StepDirection::Down, "00 00 7f ff ff ff ff ff ff ff", "3.3621e-4932"},
      {TypeMode::LongDouble, "7f fe ff ff ff ff ff ff ff ff", StepDirection::Up, "7f ff 80 00 00 00 00 00 00 00", "infinity"},
      {TypeMode::LongDouble, "c0 00 00 00 00 00 00 00 00 00", StepDirection::Down, "80 00 00 00 00 00 00 00 00 01", "-3.6452e-4951"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    ValueStore store = store_of(c.mode, c.from);
    const std::optional<Outcome> out = step_value(store, c.mode, c.direction);
    ASSERT_TRUE(out);
    ValueStore expected_store = store_of(c.mode, c.hex);
    EXPECT_EQ(store.bytes, expected_store.bytes);  // the later bytes kept too
    const int n = c.mode.bytes;
    EXPECT_EQ(out->updates, (FieldUpdates{{FieldId::Value, FieldText(c.value)},
                                          {FieldId::Swapped, format_memory_order(expected_store, n)},
                                          {FieldId::Hex, FieldText(c.hex)}}));
    EXPECT_FALSE(out->focus || out->error || out->limits || out->label);
  }
}

TEST(StepValue, WithoutANeighbourChangesNothing) {
  struct Case { TypeMode mode; const char* hex; StepDirection direction; };
  // NaNs have no neighbour either way, and an infinity has none on its outer side. Long Double
  // encodings with exponent field 7fff and the integer bit clear, such as 7f ff 00 and 7f ff 40,
  // do not step at all, not even towards the finite values.
  const Case cases[] = {
      {TypeMode::Float, "7f c0 00 00", StepDirection::Up},
      {TypeMode::Float, "7f 80 00 01", StepDirection::Down},
      {TypeMode::Float, "7f 80 00 00", StepDirection::Up},
      {TypeMode::Double, "ff f0 00 00 00 00 00 00", StepDirection::Down},
      {TypeMode::Double, "ff f8 00 00 00 00 00 00", StepDirection::Down},
      {TypeMode::LongDouble, "7f ff 80 00 00 00 00 00 00 00", StepDirection::Up},
      {TypeMode::LongDouble, "7f ff 00 00 00 00 00 00 00 00", StepDirection::Down},
      {TypeMode::LongDouble, "7f ff 40 00 00 00 00 00 00 00", StepDirection::Up},
      {TypeMode::LongDouble, "ff ff c0 00 00 00 00 00 00 00", StepDirection::Up},
  };
  for (const Case& c : cases) {
    ValueStore store = store_of(c.mode, c.hex);
    const ValueStore before = store;
    EXPECT_FALSE(step_value(store, c.mode, c.direction)) << c.hex;
    EXPECT_EQ(store.bytes, before.bytes);
  }
}

// The canonical encoding of the value an 80-bit encoding below exponent
// field 7fff denotes, m x 2^(max(field, 1) - 16446): the integer bit moved
// up while the field stays above 1; what stays below it is a denormal.
Extended canonical_extended(Extended x) {
  // With no significand bit set the value is zero whatever the exponent field says, so only the
  // sign is kept.
  if (x.significand == 0) return {x.sign, 0, 0};
  // Fields 0 and 1 have the same scale, so a field 0 whose integer bit is already set comes out as
  // field 1 with the same significand.
  unsigned field = x.exponent == 0 ? 1 : x.exponent;
  // Each shift doubles the significand and each decrement halves the scale, so the value stays the
  // same. Field 3 with significand 2000000000000000 takes two rounds and ends as field 1 with
  // 8000000000000000.
  while ((x.significand >> 63) == 0 && field > 1) {
    x.significand <<= 1;
    --field;
  }
  // The loop ran out of exponent before the integer bit was reached. Field 2 with 2000000000000000
  // stops at field 1 with 4000000000000000 and is written as field 0.
  if ((x.significand >> 63) == 0) field = 0;
  return {x.sign, static_cast<std::uint16_t>(field), x.significand};
}

bool is_zero(const ValueStore& s, const TypeMode& mode) {
  const int n = mode.bytes;
  if (mode == TypeMode::LongDouble) return read_extended(s).significand == 0 && read_extended(s).exponent != 0x7fff;
  if (mode == TypeMode::Short || mode == TypeMode::Long) return read_le(s, n) == 0;
  return (read_le(s, n) << (64 - 8 * n + 1)) == 0;  // the sign bit dropped
}

TEST(StepValue, UpThenDownAndDownThenUpReturnToTheCanonicalEncoding) {
  std::mt19937_64 rng(3);
  for (int i = 0; i < 3000; ++i) {
    const TypeMode mode = kTypeModes[i % kTypeModes.size()];
    ValueStore start;
    for (std::uint8_t& b : start.bytes) b = static_cast<std::uint8_t>(rng());
    if (i % 3 == 0) write_le(start, 8, random_double_bits(rng));
    if (mode == TypeMode::LongDouble && i % 2 == 0) start.bytes[9] &= 0x80;  // small exponents
    // What the round trip must come back to.
    ValueStore canonical = start;
    if (mode == TypeMode::LongDouble && read_extended(start).exponent != 0x7fff)
      write_extended(canonical, canonical_extended(read_extended(start)));
    for (const auto& [first, second] : {std::pair{StepDirection::Up, StepDirection::Down},
                                        std::pair{StepDirection::Down, StepDirection::Up}}) {
      ValueStore store = start;
      if (!step_value(store, mode, first)) {
        EXPECT_EQ(store.bytes, start.bytes);
        continue;
      }
      const std::optional<Outcome> back = step_value(store, mode, second);
      ASSERT_TRUE(back) << hex_of(start, mode);
      EXPECT_EQ(back->updates[2].text, format_reversed(store, mode.bytes));
      if (is_zero(canonical, mode)) {
        EXPECT_TRUE(is_zero(store, mode)) << hex_of(start, mode);  // either sign: +0 and -0 step alike
        store.bytes[static_cast<std::size_t>(mode.bytes - 1)] &= 0x7f;
        canonical.bytes[static_cast<std::size_t>(mode.bytes - 1)] &= 0x7f;
      }
      EXPECT_EQ(store.bytes, canonical.bytes) << hex_of(start, mode) << " came back as " << hex_of(store, mode);
    }
  }
}

#ifdef QUORVEX_HOST_X87
// In Long Double mode the Value field shows the host's "%Lg" of the neighbour.
TEST(StepValue, LongDoubleValueTextIsTheHostsPercentLg) {
  std::mt19937_64 rng(5);
  for (int i = 0; i < 300; ++i) {
    ValueStore store;
    write_extended(store, extended_of(static_cast<long double>(double_of(random_double_bits(rng)))));
    const StepDirection direction = i % 2 == 0 ? StepDirection::Up : StepDirection::Down;
    const std::optional<Outcome> out = step_value(store, TypeMode::LongDouble, direction);
    if (!out) continue;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%Lg", host_long_double(read_extended(store)));
    std::string host = expected;
    if (host == "inf" || host == "-inf") host.replace(host.find("inf"), 3, "infinity");
    EXPECT_EQ(out->updates[0].text.view(), host) << hex_of(store, TypeMode::LongDouble);
  }
}
#endif

}  // namespace
}  // namespace quorvex
