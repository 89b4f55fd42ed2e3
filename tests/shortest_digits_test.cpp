// The shortest texts and hex floats of the store against vectors Python
// writes at build time (tests/shortest_vectors.py): every encoding of
// binary16, bfloat16 and both FP8 formats, by brute force over exact
// fractions (and numpy's float16 repr), and Python's repr of random and
// boundary doubles; the hex floats against the host's printf("%a").
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "commit.h"
#include "lossless_texts.h"
#include "wide_value.h"

namespace quorvex {
namespace {

std::string host_hex(const std::string& python_hex) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%a", std::strtod(python_hex.c_str(), nullptr));
  return buffer;
}

TEST(ShortestText, ReferenceVectors) {
  std::ifstream in(QUORVEX_SHORTEST_VECTORS);
  ASSERT_TRUE(in) << QUORVEX_SHORTEST_VECTORS;
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, hex, text, python_hex;
    fields >> name >> hex >> text >> python_hex;
    const std::optional<TypeMode> mode = type_mode_named(name);
    ASSERT_TRUE(mode) << line;
    ValueStore store;
    write_wide(store, mode->bytes, static_cast<uint128>(std::stoull(hex, nullptr, 16)));
    const std::optional<FieldText> shortest = shortest_text(store, *mode);
    const std::optional<FieldText> hex_float = hex_float_text(store, *mode);
    if (text == "none") {
      EXPECT_FALSE(shortest) << line;
      EXPECT_FALSE(hex_float) << line;
    } else {
      ASSERT_TRUE(shortest && hex_float) << line;
      EXPECT_EQ(shortest->view(), text) << line;
      // The Value text of the types only quorvex-cli offers is the same
      // text, written by its own path (value_text).
      if (mode->rules == TextRules::Ieee) {
        EXPECT_EQ(value_text(store, *mode, LongDoubleText::Selection).view(), text) << line;
      }
      EXPECT_EQ(hex_float->view(), host_hex(python_hex)) << line;
    }
    ++lines;
  }
  EXPECT_GT(lines, 4 * 256 + 2 * 65536) << "the vectors are incomplete";
}

}  // namespace
}  // namespace quorvex
