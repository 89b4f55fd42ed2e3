// quorvex-cli encode, run in the test process.  What each line must give
// comes from a Value commit through the core, as the dialog makes it, and,
// for plain texts, from the host's exact conversions and integer wrap-around.
#include <gtest/gtest.h>

#include <tuple>

#include <cstdlib>
#include <cstring>

#include "cli_test_support.h"
#include "commit.h"
#include "options.h"
#include "type_mode.h"

namespace quorvex {
namespace {

using test::CliRun;
using test::RunSetup;

// Bytes 0x20 to 0x7e pass as they are, a backslash is doubled and any other byte becomes \xNN, so
// ESC comes out as the four characters \x1b. Doubling the backslash keeps a typed \x1b distinct
// from a real ESC.
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", b);
    out += b == '\\' ? "\\\\" : (b >= 0x20 && b < 0x7f) ? std::string(1, c) : std::string(hex);
  }
  return out;
}

// What encode writes for one line: the Hex text (or the stored bytes), or
// the message on standard error.
struct Encoded {
  std::string out, err;
};
Encoded encoded(std::string_view line, std::size_t number, const TypeMode& mode, bool raw = false) {
  const std::string prefix = "quorvex-cli: line " + std::to_string(number) + ": ";
  if (line.size() > kMaxFieldText) {
    const std::string shown = escaped(line.substr(0, 48)) +
                              (line.size() > 48 ? "... (" + std::to_string(line.size()) + " characters)" : "");
    return {"", prefix + "longer than 34 characters: " + shown + "\n"};
  }
  ValueStore store;
  const Outcome outcome = commit(store, mode, FieldId::Value, line);
  if (outcome.error) return {"", prefix + std::string(kErrorCaption) + ": " + escaped(line) + "\n"};
  if (raw) return {std::string(reinterpret_cast<const char*>(store.bytes.data()), mode.bytes), ""};
  for (const FieldUpdate& u : outcome.updates)
    if (u.field == FieldId::Hex) return {std::string(u.text.view()) + "\n", ""};
  return {};
}

// The 34- and 35-digit texts stand on the two sides of the length limit. The carriage return in
// "1\r5" is inside its line, not part of a line end. The last entry needs its explicit length of 3
// to keep the NUL, and its literal is in two pieces because \05 would be read as one octal escape.
const std::vector<std::string> kLines{
    "0.1", "-2.5e10", "1.5", "", "   7  ", "12abc", "abc", "1e5", "1e5e", "1.2.3", "+1-2+3", "70000", "-1",
    "4294967297", "1e-400", "-1e-400", "1e400", "nan", "-Infinity", "3.4028236e38", "1.4e-45", "1e-4950",
    "1.18973149535723176502e+4932", "0.000000000000000000000000000001", "1234567890123456789012345678901234",
    "12345678901234567890123456789012345", std::string(1000, '7'), "\x1b[2J\x1b]0;title\x07", "caf\xc3\xa9",
    "back\\slash", "1\r5", "\t-12\t", std::string("1\0" "5", 3),
};

std::string joined(const std::vector<std::string>& lines, std::string_view end) {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

TEST(Encode, EveryLineAsTheValueFieldCommitsIt) {
  for (const TypeMode& info : kTypeModes)
    for (const bool raw : {false, true}) {
      std::string out, err;
      for (std::size_t i = 0; i < kLines.size(); ++i) {
        const Encoded e = encoded(kLines[i], i + 1, info, raw);
        out += e.out;
        err += e.err;
      }
      std::vector<std::string> args{"encode", "--type", std::string(info.command_name)};
      if (raw) args.push_back("--raw");
      // LF and CR LF line ends; one read, reads of one and of five bytes; workers.
      for (const RunSetup& setup : {RunSetup{joined(kLines, "\n")}, RunSetup{joined(kLines, "\r\n"), 1},
                                    RunSetup{joined(kLines, "\n"), 5, 0, 0, 0, 3}}) {
        const CliRun r = test::run_with(args, setup);
        EXPECT_EQ(r.status, 1) << info.label.view();
        EXPECT_EQ(r.out, out) << info.label.view() << " piece " << setup.piece;
        EXPECT_EQ(r.err, err) << info.label.view() << " piece " << setup.piece;
      }
    }
}

// Plain texts against the host: strtod's exact result, and integers wrapped
// to 16 and 32 bits.
TEST(Encode, PlainTextsMatchTheHost) {
  const std::vector<std::string> doubles{"0.1", "-2.5e10", "1e308", "123456789", "6.02214076e23", "-0.0078125"};
  const std::vector<std::string> integers{"0", "-1", "32767", "-32768", "70000", "2147483647", "-2147483648", "99999"};
  // Shifts the value to take its bytes from the top down, so the host's byte order plays no part.
  // The last group has no space after it.
  const auto hex_of = [](std::uint64_t bits, int n) {
    std::string hex;
    for (int k = n - 1; k >= 0; --k) {
      char group[4];
      std::snprintf(group, sizeof group, k == 0 ? "%02x" : "%02x ", static_cast<unsigned>((bits >> (8 * k)) & 0xff));
      hex += group;
    }
    return hex + "\n";
  };
  std::string expected_double, expected_short, expected_long;
  for (const std::string& d : doubles) {
    const double value = std::strtod(d.c_str(), nullptr);
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    expected_double += hex_of(bits, 8);
  }
  for (const std::string& i : integers) {
    const long long value = std::strtoll(i.c_str(), nullptr, 10);
    // Conversion to an unsigned type is modulo 2^16 or 2^32: 70000 becomes 70000 - 65536 = 4464,
    // which is 11 70 as a Short, and stays 00 01 11 70 as a Long.
    expected_short += hex_of(static_cast<std::uint16_t>(value), 2);
    expected_long += hex_of(static_cast<std::uint32_t>(value), 4);
  }
  EXPECT_EQ(test::run_with({"encode"}, RunSetup{joined(doubles, "\n")}).out, expected_double);
  EXPECT_EQ(test::run_with({"encode", "-tshort"}, RunSetup{joined(integers, "\n")}).out, expected_short);
  EXPECT_EQ(test::run_with({"encode", "--type=long"}, RunSetup{joined(integers, "\n")}).out, expected_long);
}

TEST(Encode, StrictWantsTheNumberAndNothingElse) {
  struct Case {
    TypeMode mode;
    std::string line;
    const char* refusal;  // nullptr: accepted
  };
  for (const Case& c : {
           Case{TypeMode::Double, "12", nullptr},
           Case{TypeMode::Double, " \t-1.5e-3 \v", nullptr},
           Case{TypeMode::Double, "nan", nullptr},
           Case{TypeMode::Double, "-Infinity", nullptr},
           Case{TypeMode::Double, ".5", nullptr},
           Case{TypeMode::Double, "5.", nullptr},
           Case{TypeMode::Double, "1e5", nullptr},
           Case{TypeMode::Long, "-2147483648", nullptr},
           Case{TypeMode::Long, "-2147483649", "out of range for Long (-2147483648 to 2147483647)"},  // would wrap
           Case{TypeMode::Short, "32768", "out of range for Short (-32768 to 32767)"},
           Case{TypeMode::Double, "12abc", "more than a number"},
           Case{TypeMode::Double, "-infinite", "more than a number"},
           Case{TypeMode::Double, "1e+", "more than a number"},
           Case{TypeMode::Double, "0x10", "more than a number"},
           Case{TypeMode::Double, "1\r5", "more than a number"},
           Case{TypeMode::Long, "1e5", "more than a number"},
           Case{TypeMode::Short, "1.5", "more than a number"},
           Case{TypeMode::Double, "abc", "no number"},
           Case{TypeMode::Double, "", "no number"},
           Case{TypeMode::Double, "+", "no number"},
           Case{TypeMode::Short, " - 5", "no number"},
       }) {
    const std::string type(c.mode.command_name);
    const CliRun r = test::run_with({"encode", "--strict", "-t", type}, RunSetup{"1\n" + c.line + "\n"});
    const Encoded first = encoded("1", 1, c.mode);
    if (c.refusal == nullptr) {
      EXPECT_EQ(r.status, 0) << c.line;
      EXPECT_EQ(r.out, first.out + encoded(c.line, 2, c.mode).out) << c.line;
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.status, 1) << c.line;
      EXPECT_EQ(r.out, first.out) << c.line;
      EXPECT_EQ(r.err, "quorvex-cli: line 2: " + std::string(c.refusal) + ": " + escaped(c.line) + "\n");
    }
  }
}

// encode --raw | dump gives back, in its Hex column, what encode prints.
TEST(Encode, RawOutputDumpsToTheSameHexTexts) {
  const std::string input = joined(kLines, "\n");
  for (const TypeMode& info : kTypeModes) {
    const std::string type(info.command_name);
    const CliRun hex = test::run_with({"encode", "-t", type}, RunSetup{input});
    const CliRun raw = test::run_with({"encode", "-t", type, "--raw"}, RunSetup{input});
    const CliRun dump = test::run_with({"dump", "-t", type}, RunSetup{raw.out, 3});
    EXPECT_EQ(dump.status, 0);
    std::string column;
    for (std::size_t begin = 0, end; (end = dump.out.find('\n', begin)) != std::string::npos; begin = end + 1) {
      const std::string line = dump.out.substr(begin, end - begin);
      const std::size_t tab = line.find('\t');
      column += line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1) + "\n";
    }
    EXPECT_EQ(column, hex.out) << info.label.view();
    EXPECT_NE(hex.out, "");
  }
}

// Output and messages share one terminal in line order.
TEST(Encode, MessagesStandInLineOrder) {
  std::vector<std::string> lines;
  // The conditions apply in order: 5 gives forty nines, which are too long, but 2005 gives
  // "1.2.3", as 2005 % 7 is 3.
  for (int i = 0; i < 9000; ++i) lines.push_back(i % 7 == 3 ? "1.2.3" : i % 1000 == 5 ? std::string(40, '9') : std::to_string(i));
  std::string expected;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Encoded e = encoded(lines[i], i + 1, TypeMode::Float);
    expected += e.out + e.err;
  }
  for (const unsigned workers : {0u, 3u}) {
    std::vector<char*> argv;
    std::string words[] = {"quorvex-cli", "encode", "-t", "float"};
    for (std::string& w : words) argv.push_back(w.data());
    test::StringInput in(joined(lines, "\n"), 4000);
    test::StringOutput terminal;
    // One object takes both output and messages, where run_with returns them apart, so a message
    // written too early or too late shows up as text out of place.
    const CliEnvironment env{in, terminal, terminal, false, false, monotonic_nanoseconds, workers};
    EXPECT_EQ(run_cli(4, argv.data(), env), 1);
    EXPECT_TRUE(terminal.text == expected) << "workers " << workers;
  }
}

TEST(Encode, InputUsageAndWriteErrors) {
  const std::string zero = encoded("0", 1, TypeMode::Double).out;
  struct Case {
    std::vector<std::string> args;
    RunSetup setup;
    int status;
    std::string out;
    std::string err_start;  // the first line on standard error
  };
  // Reads of one byte deliver "0\n0" before the EIO, so only the first 0 is encoded; at a plain
  // end of input a last line without a newline is encoded, as the "-" case shows. ENOSPC after 4
  // characters leaves "00 0", while EPIPE ends with status 0 and no message.
  for (const Case& c : {
           Case{{"encode", "/nonexistent"}, {}, 2, "", "quorvex-cli: '/nonexistent': " + test::errno_text(ENOENT)},
           Case{{"encode", "/"}, {}, 2, "", "quorvex-cli: '/': " + test::errno_text(EISDIR)},
           Case{{"encode", "-t", "quadruple"}, {}, 2, "", "quorvex-cli: unknown type 'quadruple'"},
           Case{{"encode", "--raw=1"}, {}, 2, "", "quorvex-cli: option '--raw' takes no argument"},
           Case{{"encode", "--stride", "8"}, {}, 2, "", "quorvex-cli: unknown option '--stride'"},
           Case{{"encode", "a", "b"}, {}, 2, "", "quorvex-cli: only one FILE may be given, not also 'b'"},
           // The line that the failure cuts short is not encoded.
           Case{{"encode"}, RunSetup{"0\n0", 1, EIO}, 2, zero, "quorvex-cli: standard input: " + test::errno_text(EIO)},
           Case{{"encode"}, RunSetup{"0\n0\n", 0, 0, ENOSPC, 4}, 2, zero.substr(0, 4),
                "quorvex-cli: write error: " + test::errno_text(ENOSPC)},
           Case{{"encode"}, RunSetup{"0\n0\n", 0, 0, EPIPE, 0}, 0, "", ""},
           Case{{"encode", "-"}, RunSetup{"0"}, 0, zero, ""},  // "-" is standard input
           Case{{"encode"}, RunSetup{""}, 0, "", ""},
       }) {
    const CliRun r = test::run_with(c.args, c.setup);
    EXPECT_EQ(r.status, c.status) << c.err_start;
    EXPECT_EQ(r.out, c.out) << c.err_start;
    // Only the first line is compared, because usage errors add a pointer to --help. For an empty
    // text find gives npos and substr returns the empty text.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err_start);
  }
}

// encode --raw --byte-order=ORDER writes each value's bytes where ORDER
// puts them: the memory-order bytes of encode --raw, rearranged.
TEST(Encode, RawBytesInAnyByteOrder) {
  const std::string lines = "1.5\n-0.1\n1e-300\ninf\n42\n";
  for (const auto& [type, order, significance] : std::vector<std::tuple<std::string, std::string, std::vector<int>>>{
           {"float", "CDAB", {2, 3, 0, 1}},
           {"float", "BADC", {1, 0, 3, 2}},
           {"float", "big", {0, 1, 2, 3}},
           {"double", "DCBAHGFE", {3, 2, 1, 0, 7, 6, 5, 4}},
           {"binary16", "AB", {0, 1}},
           {"long", "little", {3, 2, 1, 0}},
       }) {
    const CliRun memory = test::run_with({"encode", "--ieee", "--raw", "-t", type}, RunSetup{lines});
    const CliRun laid = test::run_with({"encode", "--ieee", "--raw", "-t", type, "--byte-order=" + order}, RunSetup{lines});
    const std::size_t n = significance.size();
    ASSERT_EQ(memory.out.size() % n, 0u);
    std::string expected(memory.out.size(), '\0');
    for (std::size_t v = 0; v < memory.out.size(); v += n)
      for (std::size_t i = 0; i < n; ++i) expected[v + i] = memory.out[v + n - 1 - static_cast<std::size_t>(significance[i])];
    EXPECT_EQ(laid.out, expected) << type << " " << order;
    EXPECT_EQ(laid.status, memory.status);
    // and dump reads them back
    const CliRun back = test::run_with({"dump", "-t", type, "--byte-order=" + order}, RunSetup{laid.out});
    EXPECT_EQ(back.out, test::run_with({"dump", "-t", type}, RunSetup{memory.out}).out);
  }
  const CliRun wrong = test::run_with({"encode", "-t", "short", "--raw", "--byte-order=BAC"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err, "quorvex-cli: invalid byte order 'BAC': a short takes the 2 letters A to B, each once, or little or "
                       "big\nTry 'quorvex-cli --help' for more information.\n");
}

}  // namespace
}  // namespace quorvex
