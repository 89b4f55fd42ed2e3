#include "cli.h"

#include <gtest/gtest.h>

#include <sstream>

#include "quorvex_version.h"

namespace quorvex {
namespace {

struct CliRun {
  int status;
  std::string out, err;
};

CliRun run(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = run_cli(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(Cli, PrintsTheInitialValue) {
  const CliRun r = run({});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Hex: 40 05 bf 0a 8b 14 57 69\n"
            "Hex - byteswapped: 69 57 14 8b 0a bf 05 40 \n"
            "Value: 2.718281828459045\n"
            "Type: Double\n");
  EXPECT_EQ(r.err, "");
}

TEST(Cli, AppliesActionsInOrder) {
  struct Case { std::vector<std::string> args; const char* out; };
  for (const Case& c : {
           Case{{"--type", "float", "--value", "0.1"},
                "Hex: 3d cc cc cd\nHex - byteswapped: cd cc cc 3d \nValue: 0.1\nType: Float\n"},
           Case{{"-t", "long-double", "-x", "40 00 ad f8 54 58 a2 bb 48 00"},
                "Hex: 40 00 ad f8 54 58 a2 bb 48 00\nHex - byteswapped: 00 48 bb a2 58 54 f8 ad 00 40 \n"
                "Value: 2.71828\nType: Long Double\n"},
           Case{{"--type=short", "-s", "1 A2"}, "Hex: a2 01\nHex - byteswapped: 01 a2 \nValue: -24063\nType: Short\n"},
           Case{{"-t", "short", "-v", "70000", "-t", "double"},
                "Hex: 40 05 bf 0a 8b 14 11 70\nHex - byteswapped: 70 11 14 8b 0a bf 05 40 \n"
                "Value: 2.71828182845109\nType: Double\n"},
           Case{{"-v", "-1.5e-3"},
                "Hex: bf 58 93 74 bc 6a 7e fa\nHex - byteswapped: fa 7e 6a bc 74 93 58 bf \nValue: -1.5e-3\nType: Double\n"},
       }) {
    const CliRun r = run(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out) << c.args[0];
  }
}

TEST(Cli, RejectedCommitKeepsTheTextAndGoesOn) {
  const CliRun r = run({"-t", "short", "-x", "41", "-v", "7"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "You wrongly entered...: 41\n");
  EXPECT_EQ(r.out, "Hex: 00 07\nHex - byteswapped: 07 00 \nValue: 7\nType: Short\n");
  const CliRun kept = run({"-v", "1.2.3"});
  EXPECT_EQ(kept.status, 1);
  EXPECT_NE(kept.out.find("Value: 1.2.3\n"), std::string::npos);
  EXPECT_NE(kept.out.find("Hex: 40 05 bf 0a 8b 14 57 69\n"), std::string::npos);
}

TEST(Cli, UsageErrorsPrintNothingOnStandardOutput) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--bogus"}, {"-x"}, {"--type", "int"}, {"-v", std::string(35, '1')},
        {"-t", "float", "-v", "1", "extra"}, {"--value"}}) {
    const CliRun r = run(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Usage: quorvex-cli"), std::string::npos);
    EXPECT_EQ(r.err.find('\n'), r.err.find("\nUsage:")) << "one line before the usage";
  }
  EXPECT_EQ(run({"-v", std::string(34, '1')}).status, 0);
}

TEST(Cli, HelpPrintsTheUsage) {
  const CliRun r = run({"-t", "short", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Usage: quorvex-cli", 0), 0u);
  EXPECT_EQ(r.err, "");
}

TEST(Cli, VersionPrintsThreeLines) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"-t", "short", "--version", "-v", "1"}}) {
    const CliRun r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "quorvex-cli (Quorvex) " QUORVEX_VERSION "\n"
                     "Copyright (C) 2026 the Quorvex developers\n"
                     "License: Apache License 2.0 <https://www.apache.org/licenses/LICENSE-2.0>\n");
    EXPECT_EQ(r.err, "");
  }
}

TEST(Cli, TextsAreBytes) {
  const CliRun r = run({"-x", "12 34 \xc3\xa9"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "You wrongly entered...: 12 34 \xc3\xa9\n");
}

}  // namespace
}  // namespace quorvex
