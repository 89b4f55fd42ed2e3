#include "byte_arrangement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "field_text_printer.h"
#include "store_hex.h"
#include "wide_value.h"

namespace quorvex {
namespace {

using namespace testing_support;

// The bytes as they lie, in hex, one group a byte.
std::string hex_bytes(const std::uint8_t* bytes, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    static constexpr char kDigits[] = "0123456789abcdef";
    if (i > 0) text += ' ';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

TEST(ByteArrangement, NamesPermutationsOfTheLettersAndTheTwoWords) {
  struct Case { const char* text; int size; bool valid; };
  const Case cases[] = {
      {"ABCD", 4, true},  {"DCBA", 4, true},   {"CDAB", 4, true},    {"BADC", 4, true},  {"little", 4, true},
      {"big", 16, true},  {"A", 1, true},      {"little", 1, true},  {"DCBAHGFE", 8, true},
      {"ABC", 4, false},  {"ABCDE", 4, false}, {"ABCC", 4, false},   {"abcd", 4, false}, {"ABCE", 4, false},
      {"", 4, false},     {"Little", 4, false}, {"BIG", 2, false},   {"BA ", 2, false},  {"ABCDEFGHIJKLMNOP", 16, true},
      {"ABCDEFGHIJKLMNOQ", 16, false}, {"A", 0, false}, {"ABCDEFGHIJKLMNOPQ", 17, false},
  };
  for (const Case& c : cases) EXPECT_EQ(byte_arrangement_named(c.text, c.size).has_value(), c.valid) << c.text << " " << c.size;
  EXPECT_EQ(byte_arrangement_named("little", 4), little_endian_arrangement(4));
  EXPECT_EQ(byte_arrangement_named("DCBA", 4), little_endian_arrangement(4));
  EXPECT_EQ(byte_arrangement_named("big", 10), big_endian_arrangement(10));
  EXPECT_EQ(byte_arrangement_text(*byte_arrangement_named("CDAB", 4)), "CDAB");
  EXPECT_EQ(byte_arrangement_text(little_endian_arrangement(10)), "JIHGFEDCBA");
  EXPECT_EQ(byte_arrangement_named("CDAB", 4)->significance, (std::array<std::uint8_t, 16>{2, 3, 0, 1}));
}

TEST(ByteArrangement, LaysTheBytesOutAsTheLettersSay) {
  // The encoding most significant byte first, and where its bytes lie.
  struct Case { TypeMode mode; const char* order; const char* hex; const char* lies; };
  const Case cases[] = {
      {TypeMode::Float, "CDAB", "3f c0 00 00", "00 00 3f c0"},  // Modbus word-swapped 1.5
      {TypeMode::Float, "BADC", "3f c0 00 00", "c0 3f 00 00"},
      {TypeMode::Float, "ABCD", "3f c0 00 00", "3f c0 00 00"},
      {TypeMode::Float, "DCBA", "3f c0 00 00", "00 00 c0 3f"},
      {TypeMode::Double, "DCBAHGFE", "40 09 21 fb 54 44 2d 18", "fb 21 09 40 18 2d 44 54"},  // pi, ARM FPA
      {TypeMode::Short, "BA", "12 34", "34 12"},
      {TypeMode::Int8, "A", "7f", "7f"},
      {TypeMode::LongDouble, "ABCDEFGHIJ", "3f ff 80 00 00 00 00 00 00 01", "3f ff 80 00 00 00 00 00 00 01"},
      {TypeMode::Binary128, "BADCFEHGJILKNMPO", "00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f",
       "01 00 03 02 05 04 07 06 09 08 0b 0a 0d 0c 0f 0e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    const ByteArrangement order = *byte_arrangement_named(c.order, c.mode.bytes);
    const ValueStore store = store_of(c.mode, c.hex);
    std::uint8_t file[16] = {};
    store_to_file(order, c.mode).apply(store.bytes.data(), file);
    EXPECT_EQ(hex_bytes(file, c.mode.bytes), c.lies);
    ValueStore back = store;
    std::fill_n(back.bytes.begin(), c.mode.bytes, 0);
    file_to_store(order, c.mode).apply(file, back.bytes.data());
    EXPECT_EQ(back.bytes, store.bytes);
    EXPECT_EQ(read_encoding(file, order), read_wide(store, c.mode.bytes));
    std::uint8_t written[16] = {};
    write_encoding(written, read_wide(store, c.mode.bytes), order);
    EXPECT_EQ(hex_bytes(written, c.mode.bytes), c.lies);
  }
}

// Every order of 4 bytes, and random ones of every size: the permutation
// between any two orders moves each byte of the encoding to where the
// second order puts it, and the one back undoes it.
TEST(ByteArrangement, PermutationsBetweenAnyTwoOrdersAgreeWithTheLetters) {
  std::mt19937_64 rng(23);
  for (int size = 1; size <= kMaxArrangedBytes; ++size) {
    std::vector<std::string> texts;
    std::string letters;
    for (int i = 0; i < size; ++i) letters += static_cast<char>('A' + i);
    if (size == 4) {
      do texts.push_back(letters); while (std::next_permutation(letters.begin(), letters.end()));
    } else {
      for (int i = 0; i < 20; ++i) {
        std::shuffle(letters.begin(), letters.end(), rng);
        texts.push_back(letters);
      }
    }
    // The encoding's bytes A, B, ... hold 0xa0, 0xa1, ...
    const auto byte_of = [](char letter) { return static_cast<std::uint8_t>(0xa0 + (letter - 'A')); };
    for (const std::string& from_text : texts)
      for (std::size_t k = 0; k < 3; ++k) {
        const std::string& to_text = texts[rng() % texts.size()];
        std::uint8_t from[16], to[16], back[16];
        for (int i = 0; i < size; ++i) from[i] = byte_of(from_text[static_cast<std::size_t>(i)]);
        const ByteArrangement a = *byte_arrangement_named(from_text, size), b = *byte_arrangement_named(to_text, size);
        BytePermutation(a, b).apply(from, to);
        for (int i = 0; i < size; ++i) ASSERT_EQ(to[i], byte_of(to_text[static_cast<std::size_t>(i)])) << from_text << " -> " << to_text;
        BytePermutation(b, a).apply(to, back);
        ASSERT_TRUE(std::equal(from, from + size, back));
        EXPECT_EQ(BytePermutation(a, b).is_identity(), from_text == to_text);
      }
  }
}

// The store's memory image: little-endian but for VAX's 16-bit words,
// sign word first, which the letters spell out as byte_order.h does.
TEST(ByteArrangement, EveryTypeLaysItsValuesOutInItsMemoryImage) {
  for (const TypeMode& mode : kAllTypeModes) {
    const bool vax = mode.command_name.view().starts_with("vax");
    const ByteArrangement expected = vax ? *byte_arrangement_named(mode.bytes == 4 ? "BADC" : "BADCFEHG", mode.bytes)
                                         : little_endian_arrangement(mode.bytes);
    EXPECT_EQ(memory_arrangement(mode), expected) << mode.command_name.view();
    EXPECT_EQ(byte_arrangement_text(memory_arrangement(mode)), byte_order_text(mode.byte_order(), mode.bytes));
    EXPECT_TRUE(file_to_store(expected, mode).is_identity());
    EXPECT_EQ(file_to_store(little_endian_arrangement(mode.bytes), mode).is_identity(), !vax);
  }
  // VAX F 1.0 is 40 80 00 00; in memory 80 40 00 00.  Read from a file
  // big-endian (ABCD), its bytes go to the store as VAX lays them out.
  const TypeMode vax_f = *type_mode_named("vax-f");
  const std::uint8_t file[4] = {0x40, 0x80, 0x00, 0x00};
  ValueStore store;
  file_to_store(big_endian_arrangement(4), vax_f).apply(file, store.bytes.data());
  EXPECT_EQ(hex_bytes(store.bytes.data(), 4), "80 40 00 00");
}

}  // namespace
}  // namespace quorvex
