// ULP distances and order keys against the encodings read as ordered
// integers (sign and magnitude to a signed number, the way a float's bits
// are compared in integer registers), the host's nextafter, and exact
// integer differences.
#include "ulp_distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "encoding_anatomy.h"
#include "order_key.h"
#include "field_text_printer.h"
#include "format_ranks.h"
#include "host_reference.h"
#include "store_hex.h"

namespace quorvex {
namespace {

using namespace testing_support;

__extension__ typedef __int128 int128_t;

std::string distance_text(const UlpDistance& d) { return std::string(ulp_distance_text(d).view()); }

std::string distance_text(const TypeMode& mode, const char* from, const char* to) {
  return distance_text(ulp_distance(store_of(mode, from), store_of(mode, to), mode));
}

TEST(UlpDistance, EdgeCasesOfTheFloatingTypes) {
  struct Case { TypeMode mode; const char* from; const char* to; const char* distance; };
  const Case cases[] = {
      // +0 and -0, the least subnormal, across zero
      {TypeMode::Double, "00 00 00 00 00 00 00 00", "80 00 00 00 00 00 00 00", "0"},
      {TypeMode::Double, "80 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 01", "+1"},
      {TypeMode::Double, "00 00 00 00 00 00 00 01", "80 00 00 00 00 00 00 00", "-1"},
      {TypeMode::Double, "80 00 00 00 00 00 00 01", "00 00 00 00 00 00 00 01", "+2"},
      {TypeMode::Double, "bf f0 00 00 00 00 00 00", "3f f0 00 00 00 00 00 00", "+9214364837600034816"},
      // the largest finite value and the infinities
      {TypeMode::Double, "7f ef ff ff ff ff ff ff", "7f f0 00 00 00 00 00 00", "+1"},
      {TypeMode::Double, "ff f0 00 00 00 00 00 00", "7f f0 00 00 00 00 00 00", "+18437736874454810624"},
      {TypeMode::Double, "3f f0 00 00 00 00 00 00", "40 00 00 00 00 00 00 00", "+4503599627370496"},
      // NaNs against anything, each other included
      {TypeMode::Double, "7f f8 00 00 00 00 00 00", "3f f0 00 00 00 00 00 00", "nan"},
      {TypeMode::Double, "3f f0 00 00 00 00 00 00", "ff f0 00 00 00 00 00 01", "nan"},
      {TypeMode::Double, "7f f8 00 00 00 00 00 00", "7f f8 00 00 00 00 00 00", "nan"},
      {TypeMode::Float, "00 7f ff ff", "00 80 00 00", "+1"},
      {TypeMode::Float, "ff 7f ff ff", "7f 7f ff ff", "+4278190078"},
      {TypeMode::Binary16, "7b ff", "7c 00", "+1"},
      {TypeMode::BFloat16, "80 01", "00 01", "+2"},
      {TypeMode::Float8E5M2, "fc", "7c", "+248"},
      // E4M3FN: no infinity; its largest value 448 is the last key
      {TypeMode::Float8E4M3Fn, "fe", "7e", "+252"},
      {TypeMode::Float8E4M3Fn, "7e", "7f", "nan"},
      // binary128 across its whole range: 2 x 0x7fff x 2^112 = 2^128 - 2^113
      {TypeMode::Binary128, "ff ff 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
       "7f ff 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "+340271982327221393808117546439109771264"},
      {TypeMode::Binary128, "80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01",
       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01", "+2"},
      // 80-bit: a pseudo-denormal is the smallest normal, an unnormal the
      // value it denotes, a pseudo-zero a zero; pseudo-NaNs and
      // pseudo-infinities are NaNs
      {TypeMode::LongDouble, "00 00 80 00 00 00 00 00 00 00", "00 01 80 00 00 00 00 00 00 00", "0"},
      {TypeMode::LongDouble, "40 00 40 00 00 00 00 00 00 00", "3f ff 80 00 00 00 00 00 00 00", "0"},
      {TypeMode::LongDouble, "40 00 00 00 00 00 00 00 00 00", "80 00 00 00 00 00 00 00 00 00", "0"},
      {TypeMode::LongDouble, "00 00 7f ff ff ff ff ff ff ff", "00 00 80 00 00 00 00 00 00 00", "+1"},
      {TypeMode::LongDouble, "7f fe ff ff ff ff ff ff ff ff", "7f ff 80 00 00 00 00 00 00 00", "+1"},
      {TypeMode::LongDouble, "7f ff 00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 00 00", "nan"},
      {TypeMode::LongDouble, "7f ff 40 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 00 00", "nan"},
      // FNUZ: no -0, 80 its NaN; across zero from -least to +least is 2
      {TypeMode::Float8E4M3Fnuz, "81", "01", "+2"},
      {TypeMode::Float8E4M3Fnuz, "80", "00", "nan"},
      {TypeMode::Float8E5M2Fnuz, "ff", "7f", "+254"},
      // E8M0: no sign, no zero, ff its NaN
      {TypeMode::Float8E8M0Fnu, "00", "fe", "+254"},
      {TypeMode::Float8E8M0Fnu, "fe", "ff", "nan"},
      // FP6 and FP4: every encoding finite; the low bits of the byte
      {TypeMode::Float4E2M1Fn, "0f", "07", "+14"},
      {TypeMode::Float4E2M1Fn, "f7", "07", "0"},
      {TypeMode::Float6E3M2Fn, "3f", "1f", "+62"},
      // IBM: zero, the least normalized value 16^-65, and an unnormalized
      // value between them, which counts no canonical value up to it
      {TypeMode::Ibm32, "00 00 00 00", "00 10 00 00", "+1"},
      {TypeMode::Ibm32, "00 00 00 00", "00 00 00 01", "0"},
      {TypeMode::Ibm32, "00 00 00 01", "00 10 00 00", "+1"},
      {TypeMode::Ibm32, "80 00 00 01", "00 00 00 01", "+1"},
      {TypeMode::Ibm32, "41 10 00 00", "41 10 00 01", "+1"},
      {TypeMode::Ibm32, "41 01 00 00", "40 10 00 00", "0"},  // 1/16, unnormalized and normalized
      // VAX: a dirty zero is zero; reserved operands have no place
      {TypeMode::VaxF, "00 00 00 01", "00 00 00 00", "0"},
      {TypeMode::VaxF, "00 00 00 00", "00 80 00 00", "+1"},
      {TypeMode::VaxF, "80 00 00 00", "00 00 00 00", "nan"},
      {TypeMode::VaxF, "80 80 00 00", "00 80 00 00", "+2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(distance_text(c.mode, c.from, c.to), c.distance) << c.mode.command_name.view() << " " << c.from << " to " << c.to;
    if (std::string(c.distance) == "nan" || std::string(c.distance) == "0") continue;
    // The other way round: the same magnitude, the other sign.
    std::string back = c.distance;
    back[0] = back[0] == '+' ? '-' : '+';
    EXPECT_EQ(distance_text(c.mode, c.to, c.from), back);
  }
}

TEST(UlpDistance, IntegerTypesGiveTheExactDifference) {
  struct Case { TypeMode mode; const char* from; const char* to; const char* distance; };
  const Case cases[] = {
      {TypeMode::UInt64, "00 00 00 00 00 00 00 00", "ff ff ff ff ff ff ff ff", "+18446744073709551615"},
      {TypeMode::Int64, "7f ff ff ff ff ff ff ff", "80 00 00 00 00 00 00 00", "-18446744073709551615"},
      {TypeMode::Short, "ff ff", "00 01", "+2"},
      {TypeMode::Long, "80 00 00 00", "7f ff ff ff", "+4294967295"},
      {TypeMode::Int8, "05", "05", "0"},
      {TypeMode::UInt8, "ff", "00", "-255"},
      {TypeMode::Int128, "80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "7f ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff",
       "+340282366920938463463374607431768211455"},
      {TypeMode::UInt128, "ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
       "-340282366920938463463374607431768211455"},
      {TypeMode::Int128, "ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01",
       "+2"},
  };
  for (const Case& c : cases) EXPECT_EQ(distance_text(c.mode, c.from, c.to), c.distance) << c.from << " " << c.to;

  // Random values of every integer type against __int128 arithmetic (the
  // 128-bit types with values of 64 bits, so that the difference fits).
  std::mt19937_64 rng(11);
  for (const TypeMode& mode : kAllTypeModes) {
    if (!mode.is_integer()) continue;
    const int bits = std::min(8 * mode.bytes, 64);
    const auto value_of = [&](std::uint64_t raw) -> int128_t {
      if (bits < 64) raw &= (std::uint64_t{1} << bits) - 1;
      if (!mode.is_signed || (raw >> (bits - 1) & 1) == 0) return static_cast<int128_t>(raw);
      return static_cast<int128_t>(raw) - (static_cast<int128_t>(1) << bits);
    };
    for (int i = 0; i < 2000; ++i) {
      const std::uint64_t a = rng(), b = rng();
      ValueStore from, to;
      // Sign-extended to the type's width.
      write_wide(from, mode.bytes, static_cast<uint128>(value_of(a)));
      write_wide(to, mode.bytes, static_cast<uint128>(value_of(b)));
      const int128_t expected = value_of(b) - value_of(a);
      const UlpDistance d = ulp_distance(from, to, mode);
      ASSERT_FALSE(d.nan);
      EXPECT_EQ(d.negative, expected < 0);
      EXPECT_EQ(d.magnitude, static_cast<uint128>(expected < 0 ? -expected : expected)) << mode.command_name.view();
    }
  }
}

// Whether a format's encodings read as ordered integers: radix 2, the
// integer bit implied, subnormals (so every encoding is canonical).
bool reads_as_ordered_integers(const TypeMode& mode) {
  if (mode.is_integer()) return false;
  const BinaryFormat& f = *mode.format;
  return f.radix_bits == 1 && !f.explicit_integer_bit && f.subnormals && f.sign_bit && f.specials != Specials::Vax;
}

// The ordered-integer reading of such an encoding (its value's bits, the
// sign on top): sign and the bits below it as a signed number; none for a
// NaN: the magnitudes above the largest value's (IEEE: infinity's, with
// the all-ones exponent field; E4M3FN-like: all but the all-ones fraction
// under it), and FNUZ's sign bit alone.
std::optional<int128_t> ordered_integer(uint128 bits, const TypeMode& mode) {
  const BinaryFormat& f = *mode.format;
  const int width = f.value_bits();
  const uint128 sign = uint128{1} << (width - 1);
  const uint128 magnitude = bits & (sign - 1);
  const int fraction = f.precision - 1;
  const uint128 top_binade = uint128{f.max_field()} << fraction;
  uint128 largest = sign - 1;  // Fnuz, Finite: every magnitude
  if (f.specials == Specials::Ieee) largest = top_binade;
  if (f.specials == Specials::NanOnly) largest = top_binade + (uint128{1} << fraction) - 2;
  if (magnitude > largest) return std::nullopt;
  if (f.specials == Specials::Fnuz && (bits & (sign | (sign - 1))) == sign) return std::nullopt;
  const auto m = static_cast<int128_t>(magnitude);
  return (bits & sign) != 0 ? -m : m;
}

// Every encoding of the one- and two-byte float types, with random
// partners; random encodings of the wider IEEE types.
TEST(UlpDistance, IeeeTypesAgainstTheEncodingsAsOrderedIntegers) {
  std::mt19937_64 rng(17);
  for (const TypeMode& mode : kAllTypeModes) {
    if (!reads_as_ordered_integers(mode)) continue;
    const int width = 8 * mode.bytes;
    const uint128 mask = width == 128 ? ~uint128{0} : (uint128{1} << width) - 1;
    const auto random_bits = [&] {
      uint128 b = (uint128{rng()} << 64 | rng()) & mask;
      if (rng() % 4 == 0) b &= ~(mask >> 1) | (mask >> (1 + rng() % (width - 1)));  // small magnitudes
      return b;
    };
    const int count = width <= 16 ? 1 << width : 20000;
    for (int i = 0; i < count; ++i) {
      const uint128 a = width <= 16 ? static_cast<uint128>(i) : random_bits();
      for (int k = 0; k < 4; ++k) {
        const uint128 b = k == 0 ? (a ^ (uint128{1} << (width - 1))) : random_bits();  // the negation first
        ValueStore from, to;
        write_wide(from, mode.bytes, a);
        write_wide(to, mode.bytes, b);
        const UlpDistance d = ulp_distance(from, to, mode);
        const std::optional<int128_t> ia = ordered_integer(a, mode), ib = ordered_integer(b, mode);
        if (!ia || !ib) {
          ASSERT_TRUE(d.nan) << mode.command_name.view();
          continue;
        }
        ASSERT_FALSE(d.nan);
        // ib - ia as sign and magnitude: across zero the magnitudes add
        // up, which for binary128 may pass 2^127.
        const auto magnitude = [](int128_t x) { return static_cast<uint128>(x < 0 ? -x : x); };
        const bool across = (*ia < 0) != (*ib < 0);
        const bool negative = *ib < *ia;
        const uint128 expected = across ? magnitude(*ia) + magnitude(*ib) : magnitude(*ib - *ia);
        ASSERT_EQ(d.negative, negative) << mode.command_name.view();
        ASSERT_EQ(d.magnitude, expected) << mode.command_name.view();
      }
    }
  }
}

// Nearby Doubles, Floats and 80-bit values against the host's own
// stepping: the distance is the number of nextafter steps between them.
TEST(UlpDistance, ShortDistancesCountTheHostsNextafterSteps) {
  std::mt19937_64 rng(19);
  for (int i = 0; i < 3000; ++i) {
    const double start = double_of(random_double_bits(rng));
    if (std::isnan(start)) continue;
    const int steps = static_cast<int>(rng() % 40);
    const double toward = rng() % 2 == 0 ? INFINITY : -INFINITY;
    double end = start;
    for (int s = 0; s < steps; ++s) end = std::nextafter(end, toward);
    ValueStore from, to;
    write_le(from, 8, bits_of(start));
    write_le(to, 8, bits_of(end));
    const UlpDistance d = ulp_distance(from, to, TypeMode::Double);
    // nextafter stops at an infinity, and steps between the zeros cost one
    // step but no distance.
    int expected = 0;
    for (double x = start; x != end; x = std::nextafter(x, toward)) ++expected;
    if (start == 0 && end == 0) expected = 0;
    ASSERT_FALSE(d.nan);
    EXPECT_EQ(d.magnitude, static_cast<uint128>(expected)) << start << " " << end;
    if (expected != 0) {
      EXPECT_EQ(d.negative, toward < 0);
    }

    const float f = static_cast<float>(start);
    float g = f;
    for (int s = 0; s < steps && !std::isinf(g); ++s) g = std::nextafter(g, static_cast<float>(toward));
    ValueStore ff, fg;
    write_le(ff, 4, bits_of(f));
    write_le(fg, 4, bits_of(g));
    int f_steps = 0;
    for (float x = f; x != g; x = std::nextafter(x, static_cast<float>(toward))) ++f_steps;
    EXPECT_EQ(ulp_distance(ff, fg, TypeMode::Float).magnitude, static_cast<uint128>(f_steps)) << f;
#ifdef QUORVEX_HOST_X87
    const long double l = start;
    long double m = l;
    for (int s = 0; s < steps; ++s) m = std::nextafter(m, static_cast<long double>(toward));
    ValueStore lf, lt;
    write_extended(lf, extended_of(l));
    write_extended(lt, extended_of(m));
    int l_steps = 0;
    for (long double x = l; x != m; x = std::nextafter(x, static_cast<long double>(toward))) ++l_steps;
    EXPECT_EQ(ulp_distance(lf, lt, TypeMode::LongDouble).magnitude, static_cast<uint128>(l_steps)) << start;
#endif
  }
}

// The keys are the places of the values: consecutive values have
// consecutive keys (checked against the neighbours, which step on ranks
// their own way), every key has its canonical encoding, and the keys of
// the ends are 0 and largest_order_key.
TEST(OrderKey, NeighboursHaveConsecutiveKeysAndEveryKeyItsEncoding) {
  std::mt19937_64 rng(29);
  for (const TypeMode& mode : kAllTypeModes) {
    SCOPED_TRACE(std::string(mode.command_name));
    const int width = 8 * mode.bytes;
    const uint128 mask = width == 128 ? ~uint128{0} : (uint128{1} << width) - 1;
    const int count = width <= 16 ? 1 << width : 20000;
    for (int i = 0; i < count; ++i) {
      const uint128 bits = width <= 16 ? static_cast<uint128>(i) : (uint128{rng()} << 64 | rng()) & mask;
      ValueStore store;
      write_wide(store, mode.bytes, bits);
      const std::optional<uint128> key = order_key(store, mode);
      // A value between two canonical ones has the key of the one below,
      // which is its neighbour down.
      const bool exact = key_is_exact(store, mode);
      for (const StepDirection direction : {StepDirection::Up, StepDirection::Down}) {
        const std::optional<ValueStore> next = neighbour(store, mode, direction);
        if (!next || !key) continue;
        if (mode.rules == TextRules::Dialog && mode.is_integer()) {  // Short and Long wrap around
          const uint128 step = direction == StepDirection::Up ? *key + 1 : *key - 1;
          ASSERT_EQ(order_key(*next, mode), step & ((uint128{1} << width) - 1));
          continue;
        }
        ASSERT_EQ(order_key(*next, mode), direction == StepDirection::Up ? *key + 1 : *key - (exact ? 1 : 0));
        EXPECT_TRUE(key_is_exact(*next, mode));
      }
      if (!exact) {  // only IBM's unnormalized values below the least normalized one
        EXPECT_EQ(mode.format->radix_bits, 4);
        EXPECT_EQ(encoding_anatomy(store, mode)->encoding_class, EncodingClass::Unnormalized);
        continue;
      }
      if (!key) {
        EXPECT_FALSE(mode.is_integer());
        continue;
      }
      ASSERT_LE(*key, largest_order_key(mode));
      const ValueStore canonical = store_of_order_key(*key, mode);
      ASSERT_EQ(order_key(canonical, mode), key);
      EXPECT_EQ(stored_value(canonical, mode).kind == ValueClass::Zero, stored_value(store, mode).kind == ValueClass::Zero);
    }
    // The ends: the most negative value and the largest.
    const ValueStore lowest = store_of_order_key(0, mode), highest = store_of_order_key(largest_order_key(mode), mode);
    EXPECT_FALSE(neighbour(lowest, mode, StepDirection::Down) && !(mode.rules == TextRules::Dialog && mode.is_integer()));
    EXPECT_FALSE(neighbour(highest, mode, StepDirection::Up) && !(mode.rules == TextRules::Dialog && mode.is_integer()));
  }
}

// Where the keys come from the bits, they are the ranks of the values the
// bits denote (format_ranks.h), moved up by the largest value's.
TEST(OrderKey, KeysFromTheBitsAreTheRanksOfTheValues) {
  std::mt19937_64 rng(31);
  for (const TypeMode& mode : kAllTypeModes) {
    if (mode.is_integer() || !key_bits(mode)) continue;
    SCOPED_TRACE(std::string(mode.command_name));
    const BinaryFormat& f = *mode.format;
    const uint128 top = infinity_rank(f).value_or(largest_finite_rank(f));
    const int width = 8 * mode.bytes;
    for (int i = 0; i < (width <= 16 ? 1 << width : 30000); ++i) {
      ValueStore store;
      write_wide(store, mode.bytes, width <= 16 ? static_cast<uint128>(i) : uint128{rng()} << 64 | rng());
      const std::optional<RankOf> rank = rank_of(read_value(store, f), f);
      std::optional<uint128> expected;
      if (rank) expected = !f.sign_bit ? rank->rank.magnitude : rank->rank.negative ? top - rank->rank.magnitude
                                                                                     : top + rank->rank.magnitude;
      ASSERT_EQ(order_key(store, mode), expected) << i;
      EXPECT_TRUE(!rank || rank->exact);
    }
  }
}

TEST(OrderKey, TheHeadersExamples) {
  const auto key = [](const TypeMode& mode, const char* hex) { return *order_key(store_of(mode, hex), mode); };
  EXPECT_EQ(key(TypeMode::Double, "ff f0 00 00 00 00 00 00"), 0u);
  EXPECT_EQ(key(TypeMode::Double, "80 00 00 00 00 00 00 00"), uint128{0x7ff0000000000000});
  EXPECT_EQ(key(TypeMode::Double, "00 00 00 00 00 00 00 00"), uint128{0x7ff0000000000000});
  EXPECT_EQ(key(TypeMode::Double, "3f f0 00 00 00 00 00 00"), uint128{0xbfe0000000000000});
  EXPECT_EQ(key(TypeMode::Double, "7f f0 00 00 00 00 00 00"), uint128{0xffe0000000000000});
  EXPECT_EQ(largest_order_key(TypeMode::Double), uint128{0xffe0000000000000});
  EXPECT_EQ(key(TypeMode::Short, "80 00"), 0u);
  EXPECT_EQ(key(TypeMode::Short, "00 00"), 0x8000u);
  EXPECT_EQ(key(TypeMode::Short, "7f ff"), 0xffffu);
  EXPECT_FALSE(order_key(store_of(TypeMode::Double, "7f f8 00 00 00 00 00 00"), TypeMode::Double));
  EXPECT_EQ(hex_of(store_of_order_key(0x7ff0000000000000, TypeMode::Double), TypeMode::Double), "00 00 00 00 00 00 00 00");
}

TEST(UlpDistance, TextsAreSignedAndWhole) {
  EXPECT_EQ(distance_text(UlpDistance{true, false, 0}), "nan");
  EXPECT_EQ(distance_text(UlpDistance{false, false, 0}), "0");
  EXPECT_EQ(distance_text(UlpDistance{false, true, 1}), "-1");
  EXPECT_EQ(distance_text(UlpDistance{false, false, uint128{10000000000000000000u}}), "+10000000000000000000");
  EXPECT_EQ(distance_text(UlpDistance{false, false, uint128{10000000000000000000u} * 10}), "+100000000000000000000");
  EXPECT_EQ(distance_text(UlpDistance{false, true, ~uint128{0}}), "-340282366920938463463374607431768211455");
  EXPECT_TRUE(farther(UlpDistance{true, false, 0}, UlpDistance{false, false, ~uint128{0}}));
  EXPECT_FALSE(farther(UlpDistance{false, false, 5}, UlpDistance{false, true, 5}));
  EXPECT_TRUE(farther(UlpDistance{false, false, 6}, UlpDistance{false, true, 5}));
}

}  // namespace
}  // namespace quorvex
