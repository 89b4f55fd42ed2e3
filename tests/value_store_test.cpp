#include "value_store.h"

#include <gtest/gtest.h>

#include <cmath>

#include "binary_formats.h"
#include "host_reference.h"
#include "type_mode.h"

namespace quorvex {
namespace {

using namespace testing_support;

TEST(ValueStore, StartsAsTheDoubleNearestE) {
  const ValueStore s = initial_store();
  EXPECT_EQ(read_le(s, 8), bits_of(std::exp(1.0)));
  // The initialiser names eight bytes and the rest of the array is zero, so this also requires the
  // upper half of the store to start as zeros.
  EXPECT_EQ(s.bytes, (std::array<std::uint8_t, 16>{0x69, 0x57, 0x14, 0x8b, 0x0a, 0xbf, 0x05, 0x40}));
}

TEST(TypeModes, TableHoldsTheLimitsOfEachType) {
  for (const TypeMode& t : kTypeModes) {
    EXPECT_EQ(t.hex_limit, 3 * t.bytes - 1) << t.label.view();
    EXPECT_EQ(type_mode_for_menu_item(t.menu_item), &t);
  }
  EXPECT_EQ(type_mode_for_menu_item(117), nullptr);
}

TEST(ValueStore, WideningExamples) {
  ValueStore s = initial_store();
  widen_store_to_long_double(s);
  EXPECT_EQ(s.bytes, (std::array<std::uint8_t, 16>{0x00, 0x48, 0xbb, 0xa2, 0x58, 0x54, 0xf8, 0xad, 0x00, 0x40}));
  // Again: the significand bytes are now read as a Double.
  widen_store_to_long_double(s);
  // The significand adf85458a2bb4800 has its top bit set, so read as a Double it is negative and
  // the second widening yields a set sign.
  const Extended again = read_extended(s);
  ValueStore expected;
  write_extended(expected, widen_double(0xadf85458a2bb4800));
  EXPECT_EQ(s.bytes, expected.bytes);
  EXPECT_TRUE(again.sign);

  // A signalling Double NaN becomes a quiet extended NaN, payload moved up.
  ValueStore nan;
  // The fraction 1 moves up 11 bits to 800, and the integer and quiet bits add c000000000000000,
  // giving the bytes below.
  write_le(nan, 8, 0x7ff0000000000001);
  widen_store_to_long_double(nan);
  EXPECT_EQ(nan.bytes, (std::array<std::uint8_t, 16>{0x00, 0x08, 0, 0, 0, 0, 0, 0xc0, 0xff, 0x7f}));
}

#ifdef QUORVEX_HOST_X87
// The host's own widening is exact and quiets NaNs the same way.
TEST(ValueStore, WideningMatchesTheHostForEveryClass) {
  std::mt19937_64 rng(1);
  for (int i = 0; i < 50000; ++i) {
    const std::uint64_t bits = random_double_bits(rng);
    const Extended host = extended_of(static_cast<long double>(double_of(bits)));
    const Extended mine = widen_double(bits);
    ASSERT_EQ(mine.sign, host.sign) << std::hex << bits;
    ASSERT_EQ(mine.exponent, host.exponent) << std::hex << bits;
    ASSERT_EQ(mine.significand, host.significand) << std::hex << bits;
  }
}
#endif

TEST(ValueStore, FloatWideningIsExact) {
  std::mt19937_64 rng(2);
  for (int i = 0; i < 50000; ++i) {
    const auto bits = static_cast<std::uint32_t>(rng());
    const float f = float_of(bits);
    // NaNs never compare equal as values and their payload is not pinned here, so only NaN-ness
    // and the sign are checked.
    if (std::isnan(f)) {
      const std::uint64_t d = widen_float(bits);
      EXPECT_TRUE(std::isnan(double_of(d)));
      EXPECT_EQ(d >> 63, bits >> 31);
      continue;
    }
    ASSERT_EQ(widen_float(bits), bits_of(static_cast<double>(f))) << std::hex << bits;
  }
}

TEST(ValueStore, WritesLeaveLaterBytesAlone) {
  ValueStore s = initial_store();
  // Only the bytes 69 57 become 34 12; 14 8b and those after them must stay.
  write_le(s, 2, 0x1234);
  EXPECT_EQ(read_le(s, 4), 0x8b141234u);
  EXPECT_EQ(read_le(s, 8), 0x4005bf0a8b141234u);
}

}  // namespace
}  // namespace quorvex
