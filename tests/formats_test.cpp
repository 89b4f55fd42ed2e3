// The format descriptor's new members and the contracts of the headers
// built on them (byte_order.h, format_ranks.h, type_facts.h, width_type):
// the worked examples of those headers.  Every encoding of the small
// formats and samples of the wide ones are checked against a reference of
// their own in cli_formats_test.py.
#include <gtest/gtest.h>

#include <string>

#include "byte_order.h"
#include "commit.h"
#include "encoding_anatomy.h"
#include "format_ranks.h"
#include "hex_text.h"
#include "store_hex.h"
#include "type_facts.h"
#include "type_mode.h"
#include "wide_value.h"

namespace quorvex {
namespace {

TEST(ByteOrder, TextsAndPositions) {
  EXPECT_EQ(byte_order_text(ByteOrder::LittleEndian, 4), "DCBA");
  EXPECT_EQ(byte_order_text(ByteOrder::VaxWords, 4), "BADC");
  EXPECT_EQ(byte_order_text(ByteOrder::VaxWords, 8), "BADCFEHG");
  EXPECT_EQ(byte_order_text(ByteOrder::LittleEndian, 1), "A");
  for (const ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::VaxWords})
    for (int n : {2, 4, 8, 16})
      for (int s = 0; s < n; ++s) EXPECT_EQ(byte_significance(order, byte_position(order, s, n), n), s);
}

TEST(ByteOrder, TheHexFieldShowsTheEncodingAndSwappedTheMemoryImage) {
  // VAX F 1.0 is the encoding 40 80 00 00, in memory 80 40 00 00.
  ValueStore store;
  ASSERT_TRUE(parse_memory_order("80 40 00 00", 4, store));
  EXPECT_EQ(format_significance_order(store, 4, ByteOrder::VaxWords), "40 80 00 00");
  EXPECT_EQ(value_text(store, TypeMode::VaxF, LongDoubleText::Selection), "1.0");
  Outcome out = commit(store, TypeMode::VaxF, FieldId::Hex, "c0 80 00 01");
  EXPECT_EQ(format_memory_order(store, 4), "80 c0 01 00 ") << "memory order";
  ASSERT_EQ(out.updates.size(), 3u);
  EXPECT_EQ(out.updates[1].text, "80 c0 01 00 ");
  EXPECT_EQ(out.updates[2].text, "c0 80 00 01");
}

// The reads compiled for one format (whole words, VAX's word swap) give
// the fields the byte-by-byte read gives, whatever the other bytes hold:
// the documented VAX F 1.0 and random stores.
template <const BinaryFormat& F>
void expect_same_fields(const ValueStore& store) {
  EXPECT_EQ(unpack_wide(read_encoding_of<F>(store), F), unpack_wide(read_encoding(store, F), F));
  EXPECT_EQ(read_value_of<F>(store), read_value(store, F));
}
TEST(ByteOrder, CompiledReadsAgreeWithTheBytes) {
  ValueStore one;
  ASSERT_TRUE(parse_memory_order("80 40 00 00", 4, one));
  EXPECT_EQ(read_value_of<kVaxFFormat>(one), (WideValue{false, ValueClass::Finite, 0x800000, -23}));  // 2^23 x 2^-23
  std::uint64_t x = 0x9e3779b97f4a7c15;
  for (int i = 0; i < 200; ++i) {
    ValueStore store;
    for (std::uint8_t& b : store.bytes) b = static_cast<std::uint8_t>((x = x * 6364136223846793005 + 1442695040888963407) >> 56);
    expect_same_fields<kVaxFFormat>(store);
    expect_same_fields<kVaxDFormat>(store);
    expect_same_fields<kVaxGFormat>(store);
    expect_same_fields<kIbm32Format>(store);
    expect_same_fields<kIbm64Format>(store);
    expect_same_fields<kExtendedFormat>(store);
    expect_same_fields<kBinary128Format>(store);
    expect_same_fields<kBinary16Format>(store);
  }
}

TEST(WidthType, CanonicalNamesAndFormats) {
  const std::optional<TypeMode> half = width_type("e5m10");
  ASSERT_TRUE(half);
  EXPECT_EQ(*half->format, kBinary16Format);
  EXPECT_EQ(half->label, "E5M10");
  const std::optional<TypeMode> fnuz = width_type("e4m3-fnuz-b8");
  ASSERT_TRUE(fnuz);
  EXPECT_EQ(*fnuz->format, kFloat8E4M3FnuzFormat);
  EXPECT_EQ(fnuz->command_name, "e4m3-b8-fnuz");
  EXPECT_EQ(width_type("e4m3-fnuz")->format->bias(), 7);  // IEEE's bias unless -bB gives it
  EXPECT_EQ(width_type("e2m1-finite")->format, kFloat4E2M1FnFormat);
  EXPECT_EQ(width_type("e8m23")->bytes, 4);
  EXPECT_EQ(width_type("e2m3-fn")->bytes, 1);
  EXPECT_EQ(width_type("e15m112")->bytes, 16);
  EXPECT_EQ(type_mode_named("e5m10")->label, "E5M10");
}

struct RankCase {
  TypeMode mode;
  const char* hex;  // the encoding, most significant byte first
  std::uint64_t rank;
};
const RankCase kRankCases[] = {
    {TypeMode::Binary16, "7b ff", 0x7bff},     {TypeMode::Binary16, "7c 00", 0x7c00},
    {TypeMode::VaxF, "00 80 00 00", 1},        {TypeMode::VaxF, "00 80 00 01", 2},
    {TypeMode::Float8E8M0Fnu, "00", 0},        {TypeMode::Float8E8M0Fnu, "fe", 254},
    {TypeMode::Ibm32, "00 10 00 00", 1},       {TypeMode::Ibm32, "01 10 00 00", 15 * (1 << 20) + 1},
    {TypeMode::Float8E4M3Fnuz, "7f", 127},     {TypeMode::Float4E2M1Fn, "07", 7},
};

TEST(FormatRanks, RanksOfTheHeaderAndBack) {
  for (const RankCase& c : kRankCases) {
    ValueStore store;
    ASSERT_TRUE(parse_significance_order(c.hex, c.mode.bytes, c.mode.byte_order(), store));
    const BinaryFormat& f = *c.mode.format;
    const WideValue v = read_value(store, f);
    const std::optional<RankOf> r = rank_of(v, f);
    ASSERT_TRUE(r) << c.hex;
    EXPECT_TRUE(r->exact) << c.hex;
    EXPECT_EQ(r->rank.magnitude, uint128{c.rank}) << c.mode.label.view() << " " << c.hex;
    EXPECT_EQ(value_of_rank(r->rank, f), v) << c.hex;
  }
  EXPECT_EQ(finite_value_count(kBinary16Format), uint128{63488});
  EXPECT_EQ(finite_value_count(kFloat8E4M3FnFormat), uint128{254});
  EXPECT_EQ(finite_value_count(kFloat8E4M3FnuzFormat), uint128{255});
  EXPECT_EQ(finite_value_count(kFloat8E8M0FnuFormat), uint128{255});
  EXPECT_EQ(finite_value_count(kFloat4E2M1FnFormat), uint128{16});
  EXPECT_EQ(finite_value_count(kIbm32Format), uint128{2} * 128 * 15 * (1 << 20) + 2);
  // An unnormalized IBM fraction below the least normalized value lies
  // between zero and it.
  const std::optional<RankOf> tiny = rank_of({false, ValueClass::Finite, 1, kIbm32Format.subnormal_quantum()}, kIbm32Format);
  ASSERT_TRUE(tiny);
  EXPECT_FALSE(tiny->exact);
  EXPECT_EQ(tiny->rank.magnitude, uint128{0});
}

TEST(TypeFacts, TheHeaderExamples) {
  const TypeFacts e4m3fn = type_facts(TypeMode::Float8E4M3Fn);
  ASSERT_TRUE(e4m3fn.floating);
  const FloatFacts& f = *e4m3fn.floating;
  EXPECT_EQ(std::to_string(f.exponent_bits) + " " + std::to_string(f.fraction_bits) + " " + std::to_string(f.radix) +
                " " + std::to_string(f.precision) + " " + std::to_string(f.bias) + " " + std::to_string(f.min_exponent) +
                " " + std::to_string(f.max_exponent),
            "4 3 2 4 7 -6 8");
  EXPECT_EQ(f.max, "450.0");
  EXPECT_EQ(f.min_normal, "0.016");
  EXPECT_EQ(f.min_subnormal, "0.002");
  EXPECT_EQ(f.epsilon, "0.13");  // 0.125: [0.12109375, 0.1328125] reads back
  EXPECT_EQ(f.finite_values, uint128{254});
  EXPECT_FALSE(f.infinities);
  EXPECT_TRUE(f.nans);
  EXPECT_TRUE(f.negative_zero);
  const FloatFacts ibm = *type_facts(TypeMode::Ibm32).floating;
  EXPECT_EQ(ibm.radix, 16);
  EXPECT_EQ(ibm.precision, 6);
  EXPECT_EQ(ibm.bias, 64);
  EXPECT_EQ(ibm.min_exponent, -65);
  EXPECT_EQ(ibm.max_exponent, 62);
  EXPECT_EQ(ibm.max, "7.237005e+75");
  EXPECT_EQ(ibm.epsilon, "9.536743e-07");
  const TypeFacts int128 = type_facts(TypeMode::Int128);
  EXPECT_FALSE(int128.floating);
  EXPECT_EQ(int128.min, "-170141183460469231731687303715884105728");
  EXPECT_EQ(int128.max, "170141183460469231731687303715884105727");
}

struct NewClassCase {
  TypeMode mode;
  const char* hex;
  const char* name;
  const char* exponent;
};
const NewClassCase kNewClassCases[] = {
    {TypeMode::Ibm32, "41 10 00 00", "normal", "41 (1)"},
    {TypeMode::Ibm32, "41 01 00 00", "unnormalized", "41 (1)"},
    {TypeMode::Ibm32, "c0 00 00 00", "zero", "40 (0)"},
    {TypeMode::VaxF, "00 00 00 01", "dirty zero", "00 (zero or reserved)"},
    {TypeMode::VaxF, "80 00 00 00", "reserved operand", "00 (zero or reserved)"},
    {TypeMode::VaxF, "40 80 00 00", "normal", "81 (1)"},
    {TypeMode::Float8E4M3Fnuz, "80", "NaN", "0 (zero, subnormal or NaN)"},
    {TypeMode::Float8E8M0Fnu, "ff", "NaN", "ff (NaN)"},
    {TypeMode::Float8E8M0Fnu, "00", "normal", "00 (-127)"},
    {TypeMode::Float6E3M2Fn, "1f", "normal", "7 (4)"},
};

TEST(EncodingAnatomy, TheNewClassesAndExponents) {
  for (const NewClassCase& c : kNewClassCases) {
    ValueStore store;
    ASSERT_TRUE(parse_significance_order(c.hex, c.mode.bytes, c.mode.byte_order(), store));
    const std::optional<EncodingAnatomy> a = encoding_anatomy(store, c.mode);
    ASSERT_TRUE(a && a->fields);
    EXPECT_EQ(a->class_name, c.name) << c.mode.label.view() << " " << c.hex;
    EXPECT_EQ(exponent_text(*a->fields), c.exponent) << c.mode.label.view() << " " << c.hex;
  }
}

}  // namespace
}  // namespace quorvex
