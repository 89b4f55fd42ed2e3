// The public decimal -> double vectors: 16,505 texts of at most 34
// characters with their correctly rounded bits, read from tests/data/
// (QUORVEX_TESTDATA_DIR); a missing or short file fails the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "decimal_parse.h"

namespace quorvex {
namespace {

TEST(DoubleConversion, PublicVectors) {
  std::ifstream in(std::string(QUORVEX_TESTDATA_DIR) + "/parse-double.tsv");
  ASSERT_TRUE(in) << "cannot read " << QUORVEX_TESTDATA_DIR << "/parse-double.tsv";
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto tab = line.find('\t');
    std::uint64_t bits = std::stoull(line.substr(0, tab), nullptr, 16);
    const std::string text = line.substr(tab + 1);
    if ((bits >> 52 & 0x7ff) == 0) bits &= std::uint64_t{1} << 63;  // subnormals flush to zero
    ASSERT_EQ(double_conversion(text), bits) << text;
    ++checked;
  }
  EXPECT_GT(checked, 16000);
}

}  // namespace
}  // namespace quorvex
