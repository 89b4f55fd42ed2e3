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
      "binary128", "quad"};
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

TEST(CliListTypes, AWrongCommandLineBeforeItIsStillAUsageError) {
  const CliRun r = test::run_with({"--bogus", "--list-types"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace quorvex
