// quorvex-cli --list-types: the names that shell completion offers after
// -t.  They must be exactly the names -t accepts, in the order of the type
// table (each name, then its alias), and nothing else may run with it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace quorvex {
namespace {

using test::CliRun;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CliListTypes, NamesEveryTypeInTableOrder) {
  const std::vector<std::string> expected = {
      "short",  "long",     "float",    "double", "long-double", "int8",        "uint8",         "uint16",
      "uint32", "int64",    "uint64",   "binary16", "half",      "bfloat16",    "float8-e5m2",   "float8-e4m3fn",
      "binary128", "quad", "float8-e4m3", "float8-e3m4", "float8-e4m3fnuz", "float8-e5m2fnuz", "float8-e4m3b11fnuz",
      "float8-e8m0fnu", "float6-e2m3fn", "float6-e3m2fn", "float4-e2m1fn", "int128", "uint128", "ibm32", "ibm64",
      "vax-f", "vax-d", "vax-g"};
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--list-types"}, {"--list"}, {"-t", "short", "--list-types", "-v", "1"}}) {
    const CliRun r = test::run_with(args);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lines_of(r.out), expected) << args[0];
    EXPECT_EQ(r.out.back(), '\n');
  }
}

TEST(CliListTypes, EveryListedNameIsAcceptedByTheTypeOption) {
  const CliRun listed = test::run_with({"--list-types"});
  for (const std::string& name : lines_of(listed.out)) {
    const CliRun r = test::run_with({"-t", name});
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.err, "") << name;
    EXPECT_NE(r.out.find("\nType: "), std::string::npos) << name;
  }
  // And a name that is not listed is refused.
  EXPECT_EQ(test::run_with({"-t", "int16"}).status, 2);
}

// The formats given by their widths are types too, though not listed.
TEST(CliListTypes, FormatsByTheirWidthsAreAcceptedAndNamedCanonically) {
  struct Case {
    const char* given;
    const char* label;  // the Type line
  };
  for (const Case& c : {Case{"e5m10", "E5M10"}, Case{"e4m3-fnuz", "E4M3-FNUZ"}, Case{"e3m2-finite", "E3M2-FINITE"},
                        Case{"e4m3-b11-fnuz", "E4M3-B11-FNUZ"}, Case{"e4m3-fnuz-b11", "E4M3-B11-FNUZ"},
                        Case{"e5m2-b15", "E5M2"}, Case{"e15m112", "E15M112"}, Case{"e2m0", "E2M0"}}) {
    const CliRun r = test::run_with({"-t", c.given});
    EXPECT_EQ(r.status, 0) << c.given;
    EXPECT_NE(r.out.find(std::string("\nType: ") + c.label + "\n"), std::string::npos) << c.given << ": " << r.out;
  }
  // Out of the widths' ranges, beyond binary128's range, or misspelt.
  for (const char* wrong : {"e0m3", "e16m3", "e5m113", "e4m3-fn-fn", "e4m3-b", "e4m3-bx", "e4m3-fnu", "E4M3", "e4m3-",
                            "e15m112-b0", "e1m0", "e1m0-fn", "e4m3-b11-b11", "e4m", "em3", "e4m3fn"}) {
    const CliRun r = test::run_with({"-t", wrong});
    EXPECT_EQ(r.status, 2) << wrong;
    EXPECT_EQ(r.out, "") << wrong;
  }
}

TEST(CliListTypes, AWrongCommandLineBeforeItIsStillAUsageError) {
  const CliRun r = test::run_with({"--bogus", "--list-types"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace quorvex
