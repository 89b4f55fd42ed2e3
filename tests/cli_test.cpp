#include "cli.h"

#include <gtest/gtest.h>

#include "cli_test_support.h"
#include "encoding_anatomy.h"
#include "order_key.h"
#include "hex_text.h"
#include "quorvex_version.h"

namespace quorvex {
namespace {

using test::CliRun;

CliRun run(const std::vector<std::string>& args) { return test::run_with(args); }

// What follows the one line of a usage error.
constexpr const char* kTryHelp = "Try 'quorvex-cli --help' for more information.\n";

// Without actions the program prints its starting state. The blank at the end of the byteswapped
// line belongs to the output and is compared too.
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
  // In the short-then-double case 70000 does not fit 16 bits and becomes 70000 - 65536 = 4464, or
  // 0x1170. Those two bytes replace the last two of the initial double, 57 69, and the other six
  // survive the changes of type. In the swapped case "1 A2" is read as 01 a2 and turned round to
  // a2 01, which is 41473 - 65536 = -24063.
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
  // A short needs two bytes and "41" gives one, so it is rejected. The later value 7 is still
  // applied, yet the status stays 1.
  const CliRun r = run({"-t", "short", "-x", "41", "-v", "7"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "You wrongly entered...: 41\n");
  EXPECT_EQ(r.out, "Hex: 00 07\nHex - byteswapped: 07 00 \nValue: 7\nType: Short\n");
  // The rejected text remains in its own field, while the hex field still shows the bytes from
  // before.
  const CliRun kept = run({"-v", "1.2.3"});
  EXPECT_EQ(kept.status, 1);
  EXPECT_NE(kept.out.find("Value: 1.2.3\n"), std::string::npos);
  EXPECT_NE(kept.out.find("Hex: 40 05 bf 0a 8b 14 57 69\n"), std::string::npos);
}

TEST(Cli, UsageErrorsPrintNothingOnStandardOutput) {
  // The run of 35 digits is one character over the longest value text accepted; the 34 digits
  // after the loop are just within it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--bogus"}, {"-x"}, {"--type", "int"}, {"-v", std::string(35, '1')},
        {"-t", "float", "-v", "1", "extra"}, {"--value"}}) {
    const CliRun r = run(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("quorvex-cli: ", 0), 0u) << args[0];
    // If the message had no newline, npos + 1 would be 0 and the whole message would be compared,
    // so a missing line end fails as well.
    EXPECT_EQ(r.err.substr(r.err.find('\n') + 1), kTryHelp) << "one line, then where to look";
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
  // The second form has actions on both sides of --version, and none of them leaves a trace in the
  // output.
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

// The two bytes of the UTF-8 character come back in the message unchanged, neither escaped nor
// decoded.
TEST(Cli, TextsAreBytes) {
  const CliRun r = run({"-x", "12 34 \xc3\xa9"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "You wrongly entered...: 12 34 \xc3\xa9\n");
}

// Every GNU form of a command line is the same command as its plain form.
TEST(CliOptions, GnuFormsAreTheSameCommand) {
  using Args = std::vector<std::string>;
  struct Case {
    Args plain;
    std::vector<Args> forms;
  };
  // A long option may be cut to any prefix that only one option has, so --t is enough for --type.
  // A "--" directly after an option that wants a text is that text, not the end of the options.
  // --help takes effect before the unknown option behind it is looked at.
  for (const Case& c : {
           Case{{"--type", "float", "--value", "0.1"},
                {{"-tfloat", "-v0.1"}, {"--type=float", "--value=0.1"}, {"-t", "float", "-v", "0.1", "--"},
                 {"--ty", "float", "--va=0.1"}, {"--t=float", "--val", "0.1"}}},
           Case{{"-t", "short", "-s", "1 A2", "-t", "long"},
                {{"-tshort", "-s1 A2", "-tlong"}, {"--type=short", "--sw=1 A2", "--typ=long"}}},
           Case{{"-v", "-1.5e-3"}, {{"--value=-1.5e-3"}, {"-v-1.5e-3"}, {"--value", "-1.5e-3"}}},
           Case{{"-x", "--"}, {{"--hex=--"}, {"-x--"}, {"--hex", "--"}}},  // "--" as a text
           Case{{"--help"}, {{"-h"}, {"--hel"}, {"-t", "short", "--help", "--bogus"}}},
           Case{{"--version"}, {{"--vers"}, {"--ve"}, {"-v", "1", "--version"}}},
       }) {
    const CliRun plain = run(c.plain);
    // Two commands that both print nothing would compare equal, so the reference must have output.
    EXPECT_NE(plain.out, "");
    for (const Args& form : c.forms) {
      const CliRun r = run(form);
      EXPECT_EQ(r.status, plain.status) << form[0];
      EXPECT_EQ(r.out, plain.out) << form[0];
      EXPECT_EQ(r.err, plain.err) << form[0];
    }
  }
}

TEST(CliOptions, UsageErrorsSayWhatIsWrongInOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // A shortened option is reported by its full name: --ty becomes '--type'. After "--" even -v is
  // an ordinary argument, and so unexpected. The ESC and the newline in the bad type are escaped,
  // which keeps the message on one line.
  for (const Case& c : {
           Case{{"--h"}, "option '--h' is ambiguous: --hex, --help"},
           Case{{"--v", "1"}, "option '--v' is ambiguous: --value, --version"},
           Case{{"--help=yes"}, "option '--help' takes no argument"},
           Case{{"--bogus=1"}, "unknown option '--bogus=1'"},
           Case{{"-q"}, "unknown option '-q'"},
           Case{{"-t"}, "option '-t' needs an argument"},
           Case{{"-v", "1", "--ty"}, "option '--type' needs an argument"},
           Case{{"--", "-v", "1"}, "unexpected argument '-v'"},
           Case{{"-t", "float", "encode"}, "the subcommand 'encode' must come first"},
           Case{{"dumps"}, "unexpected argument 'dumps'"},
           Case{{"--type=\x1b[2J\n"}, "unknown type '\\x1b[2J\\x0a'"},
       }) {
    const CliRun r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quorvex-cli: " + c.message + "\n" + kTryHelp);
  }
}

TEST(CliOptions, HelpDescribesEveryFormAndOption) {
  const CliRun r = run({"--help"});
  for (const char* text :
       {"Usage: quorvex-cli [ACTION]...\n", "  or:  quorvex-cli dump [OPTION]... [FILE]\n",
        "  or:  quorvex-cli encode [OPTION]... [FILE]\n", "-t, --type=T", "-x, --hex=TEXT", "-s, --swapped=TEXT",
        "-v, --value=TEXT", "-h, --help", "--version", "--stride=N", "--big-endian", "--offset=N", "--count=N",
        "--raw", "--strict", "--explain", "--class", "-tfloat", "\nExit status:\n",
        "  or:  quorvex-cli find [OPTION]... VALUE [FILE]\n", "  or:  quorvex-cli cmp [OPTION]... FILE1 FILE2\n",
        "--byte-order=ORDER", "--ulps-to=TEXT", "--ulps=N", "--abs=E", "--rel=E", "--range=A:B", "--class=C",
        "--align=N", "--nan-unequal", "-v, --verbose", "CDAB", "DCBAHGFE", "find --ulps=2 0.3 data.bin",
        "cmp -t float --rel=1e-6 a.bin b.bin", "-t float --byte-order=CDAB"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  std::size_t widest = 0;
  for (std::size_t begin = 0, end; (end = r.out.find('\n', begin)) != std::string::npos; begin = end + 1)
    widest = std::max(widest, end - begin);
  EXPECT_LE(widest, 79u);
  EXPECT_EQ(run({"dump", "--help"}).out, r.out);
  EXPECT_EQ(run({"encode", "-h"}).out, r.out);
  EXPECT_EQ(run({"find", "--help"}).out, r.out);
  EXPECT_EQ(run({"cmp", "-h"}).out, r.out);
}

// The encodings of the ends of the distance, most significant first, as
// ordered integers: sign and magnitude to a signed number.
TEST(Cli, UlpsToIsTheDistanceFromTheStoredValue) {
  struct Case { std::vector<std::string> actions; const char* text; std::string distance; };
  const auto ordered = [](std::uint64_t bits, int width) {
    const std::uint64_t sign = std::uint64_t{1} << (width - 1);
    const auto magnitude = static_cast<std::int64_t>(bits & (sign - 1));
    return (bits & sign) != 0 ? -magnitude : magnitude;
  };
  const auto signed_text = [](std::int64_t d) { return d == 0 ? std::string("0") : (d > 0 ? "+" : "") + std::to_string(d); };
  for (const Case& c : {
           Case{{"-v", "1.5"}, "1.5000000000000002", "+1"},
           Case{{"-v", "1"}, "0.9999999999999999", "-1"},
           Case{{"-v", "1"}, "2", signed_text(ordered(0x4000000000000000, 64) - ordered(0x3ff0000000000000, 64))},
           Case{{"-v", "-0"}, "0", "0"},
           Case{{"-x", "80 00 00 00 00 00 00 01"}, "0x1p-1074", "+2"},
           Case{{"-x", "7f ef ff ff ff ff ff ff"}, "inf", "+1"},
           Case{{"-x", "ff f0 00 00 00 00 00 00"}, "INFINITY", "+18437736874454810624"},  // 2 x 0x7ff0000000000000
           Case{{"-v", "1"}, "nan", "nan"},
           Case{{"-x", "7f f8 00 00 00 00 00 00"}, "1", "nan"},
           Case{{"-t", "float", "-v", "1"}, "1.0000001", "+1"},
           Case{{"-t", "float", "-v", "-1e-45"}, "1e-45", "+2"},
           Case{{"-t", "binary16", "-v", "65504"}, "inf", "+1"},
           Case{{"-t", "float8-e4m3fn", "-v", "-448"}, "448", signed_text(2 * 0x7e)},
           Case{{"-t", "short", "-v", "-32768"}, "32767", "+65535"},
           Case{{"-t", "uint64", "-v", "0"}, "18446744073709551615", "+18446744073709551615"},
           Case{{"-t", "int64", "-v", "9223372036854775807"}, "-9223372036854775808", "-18446744073709551615"},
           Case{{"-t", "binary128", "-v", "-inf"}, "inf", "+340271982327221393808117546439109771264"},
           Case{{"-t", "long-double", "-x", "40 00 40 00 00 00 00 00 00 00"}, "1", "0"},  // an unnormal: its value
           Case{{"-v", "1", "-t", "float"}, "1", signed_text(0x3f800000)},  // the last type: the Float 0 to 1
       }) {
    std::vector<std::string> args = c.actions;
    args.push_back(std::string("--ulps-to=") + c.text);
    const CliRun r = run(args);
    EXPECT_EQ(r.status, 0) << c.text;
    const std::string line = std::string("Ulps to ") + c.text + ": " + c.distance + "\n";
    ASSERT_GE(r.out.size(), line.size());
    EXPECT_EQ(r.out.substr(r.out.size() - line.size()), line) << r.out;
    args.push_back("--json");
    const CliRun json = run(args);
    EXPECT_NE(json.out.find(",\"ulps_to\":\"" + c.distance + "\"}\n"), std::string::npos) << json.out;
  }
  // Every type of the table: from the value above zero (its smallest
  // subnormal, or 1) to zero is one step down.
  for (const TypeMode& mode : kAllTypeModes) {
    if (mode.format && !mode.format->has_zero()) continue;  // E8M0: 0 is no value of it
    const uint128 zero = *order_key(ValueStore{}, mode);
    const std::string hex(
        format_significance_order(store_of_order_key(zero + 1, mode), mode.bytes, mode.byte_order()).view());
    const CliRun r = run({"-t", std::string(mode.command_name), "-x", hex, "--ulps-to=0"});
    EXPECT_EQ(r.status, 0) << hex;
    EXPECT_EQ(r.out.substr(r.out.rfind("Ulps to")), "Ulps to 0: -1\n") << mode.command_name.view();
  }
  // After the anatomy lines; the last --ulps-to counts.
  const CliRun both = run({"--ulps-to", "3", "-v", "1", "--explain", "--ulps-to=1"});
  EXPECT_EQ(both.out.substr(both.out.rfind("Error:")), "Error: 0 (exact)\nUlps to 1: 0\n");
  // A text that is not a value of the type: a message, no line, status 1.
  for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--ulps-to=abc"}, "--ulps-to abc: no number"},
           {{"--ulps-to", "1.5x"}, "--ulps-to 1.5x: more than a number"},
           {{"-t", "int8", "--ulps-to", "128"}, "--ulps-to 128: out of range for Int8 (-128 to 127)"},
           {{"--ulps-to", "\x1b[2J"}, "--ulps-to \\x1b[2J: no number"},
       }) {
    const CliRun r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quorvex-cli: " + message + "\n");
    EXPECT_EQ(r.out.find("Ulps to"), std::string::npos);
  }
  const CliRun long_text = run({"--ulps-to", std::string(257, '1')});
  EXPECT_EQ(long_text.status, 2);
  EXPECT_EQ(long_text.out, "");
}

// A write that fails is reported, whatever else happened; a reader that has
// gone stops the output quietly.
TEST(CliOutput, AFailedWriteIsReported) {
  struct Case {
    std::vector<std::string> args;
    int error;
    // How many bytes the output takes before it fails with `error`; 0 makes the first write fail.
    std::size_t room;
    int status;
    std::string err;
  };
  const std::string full = "quorvex-cli: write error: " + test::errno_text(ENOSPC) + "\n";
  // ENOSPC and EIO turn the status into 2, even after a rejected text that alone would give 1, and
  // the write error follows the earlier message. EPIPE adds no message and leaves the status that
  // the actions earned: 0 for the plain run, 1 for the rejected "41".
  for (const Case& c : {
           Case{{}, ENOSPC, 0, 2, full},
           Case{{"-t", "short"}, ENOSPC, 10, 2, full},
           Case{{"-x", "41"}, EIO, 0, 2,
                "You wrongly entered...: 41\nquorvex-cli: write error: " + test::errno_text(EIO) + "\n"},
           Case{{"--help"}, ENOSPC, 100, 2, full},
           Case{{"--version"}, ENOSPC, 0, 2, full},
           Case{{}, EPIPE, 0, 0, ""},
           Case{{"-x", "41"}, EPIPE, 5, 1, "You wrongly entered...: 41\n"},
       }) {
    test::RunSetup setup;
    setup.out_error = c.error;
    setup.out_room = c.room;
    const CliRun r = test::run_with(c.args, setup);
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
}  // namespace quorvex
