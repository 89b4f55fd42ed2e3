// quorvex-cli dump, run in the test process over fixtures built here from
// tables of encodings.  The expected lines come from the fixture's own
// layout (offsets, the bytes most significant first) and from the core as
// the dialog uses it (a Hex commit of the bytes, the Value text a selection
// writes); nothing is copied from the program's output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <optional>
#include <random>

#include "byte_order.h"
#include "cli_lines.h"
#include "cli_test_support.h"
#include "commit.h"
#include "options.h"
#include "type_mode.h"

namespace quorvex {
namespace {

using test::CliRun;
using test::RunSetup;

// Encodings of every class of each type, most significant byte first.
struct TypeFixture {
  TypeMode mode;
  std::vector<std::string> encodings;
};
const std::vector<TypeFixture>& type_fixtures() {
  static const std::vector<TypeFixture> fixtures{
      {TypeMode::Short, {"00 00", "00 01", "7f ff", "80 00", "ff ff", "12 34"}},
      {TypeMode::Long, {"00 00 00 00", "7f ff ff ff", "80 00 00 00", "ff ff ff ff", "8b 14 57 69"}},
      {TypeMode::Float,
       {"00 00 00 00", "80 00 00 00",                               // zeros
        "00 00 00 01", "00 7f ff ff",                               // subnormals
        "00 80 00 00", "3d cc cc cd", "c0 2d f8 54", "7f 7f ff ff", // normals
        "7f 80 00 00", "ff 80 00 00",                               // infinities
        "7f c0 00 00", "7f 80 00 01", "ff c0 00 00"}},              // quiet, signalling, negative NaN
      {TypeMode::Double,
       {"00 00 00 00 00 00 00 00", "80 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 01",
        "00 0f ff ff ff ff ff ff", "00 10 00 00 00 00 00 00", "3f f8 00 00 00 00 00 00",
        "40 05 bf 0a 8b 14 57 69", "7f ef ff ff ff ff ff ff", "7f f0 00 00 00 00 00 00",
        "ff f0 00 00 00 00 00 00", "7f f8 00 00 00 00 00 00", "7f f0 00 00 00 00 00 01",
        "ff f8 00 00 00 00 00 00"}},
      {TypeMode::LongDouble,
       {"00 00 00 00 00 00 00 00 00 00", "80 00 00 00 00 00 00 00 00 00",  // zeros
        "00 00 00 00 00 00 00 00 00 01", "00 00 80 00 00 00 00 00 00 00",  // denormal, pseudo-denormal
        "00 01 80 00 00 00 00 00 00 00", "3f ff 80 00 00 00 00 00 00 00",  // normals
        "40 00 ad f8 54 58 a2 bb 4a 9a", "7f fe ff ff ff ff ff ff ff ff",
        "40 00 40 00 00 00 00 00 00 00", "40 00 00 00 00 00 00 00 00 00",  // unnormal, pseudo-zero
        "7f ff 80 00 00 00 00 00 00 00", "ff ff 80 00 00 00 00 00 00 00",  // infinities
        "7f ff 00 00 00 00 00 00 00 00",                                   // pseudo-infinity
        "7f ff c0 00 00 00 00 00 00 00", "7f ff 80 00 00 00 00 00 00 01",  // NaNs
        "7f ff 40 00 00 00 00 00 00 01", "ff ff c0 00 00 00 00 00 00 00"}},
  };
  return fixtures;
}

using test::bytes_of;
using test::offset_text;
using test::value_text_of;

struct Layout {
  std::uint64_t stride = 0;  // 0: the type's size
  std::uint64_t offset = 0;
  std::optional<std::uint64_t> count;
  bool big_endian = false;
};

// The file of `encodings` laid out as `layout` says, padding and the bytes
// before the offset filled with bytes that show if they are read, and the
// dump lines it must give.
struct Fixture {
  std::string bytes;
  std::string lines;
  std::vector<std::string> args;
};
Fixture make_fixture(const TypeMode& mode, const std::vector<std::string>& encodings, const Layout& layout) {
  const int n = mode.bytes;
  const std::uint64_t stride = layout.stride != 0 ? layout.stride : static_cast<std::uint64_t>(n);
  Fixture f;
  f.bytes.assign(layout.offset, '\x5a');
  for (std::size_t i = 0; i < encodings.size(); ++i) {
    std::vector<std::uint8_t> b = bytes_of(encodings[i]);
    if (!layout.big_endian) std::reverse(b.begin(), b.end());
    f.bytes.append(b.begin(), b.end());
    if (i + 1 < encodings.size()) f.bytes.append(stride - static_cast<std::uint64_t>(n), '\xa5');
    if (!layout.count || i < *layout.count)
      f.lines += offset_text(layout.offset + i * stride) + "\t" + encodings[i] + "\t" + value_text_of(encodings[i], mode) + "\n";
  }
  f.args = {"dump", "-t", std::string(mode.command_name)};
  if (layout.stride != 0) f.args.insert(f.args.end(), {"--stride", std::to_string(layout.stride)});
  if (layout.offset != 0) f.args.insert(f.args.end(), {"--offset", std::to_string(layout.offset)});
  if (layout.count) f.args.insert(f.args.end(), {"--count", std::to_string(*layout.count)});
  if (layout.big_endian) f.args.push_back("--big-endian");
  return f;
}

TEST(Dump, EveryClassOfEveryTypeInEveryLayout) {
  const std::vector<Layout> layouts{
      {},                          // packed, little-endian
      {0, 0, std::nullopt, true},  // big-endian
      {16, 3, std::nullopt},       // records with padding after a header
      {12, 0, 4},                  // the i386 Long Double array stride, 4 values
      {11, 5, 2, true},
  };
  for (const TypeFixture& t : type_fixtures())
    for (const Layout& layout : layouts) {
      if (layout.stride != 0 && layout.stride < static_cast<std::uint64_t>(t.mode.bytes)) continue;
      const Fixture f = make_fixture(t.mode, t.encodings, layout);
      // One read, reads of one and of seven bytes, and three workers.
      for (const RunSetup& setup : {RunSetup{f.bytes}, RunSetup{f.bytes, 1}, RunSetup{f.bytes, 7, 0, 0, 0, 3}}) {
        const CliRun r = test::run_with(f.args, setup);
        ASSERT_EQ(r.err, "") << f.args[2] << " stride " << layout.stride;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, f.lines) << f.args[2] << " stride " << layout.stride << " piece " << setup.piece;
      }
    }
}

// A file much larger than one read and one job, of random bytes: every
// line checked; the same from a file (read with seeks past the offset) as
// from standard input, with or without workers.
TEST(Dump, ManyValuesInOrder) {
  std::mt19937_64 random(8);
  std::string bytes(7 + 40'000 * 8 + 5, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  std::string expected;
  for (std::size_t i = 0; i < 40'000; ++i) {
    std::string hex;
    for (int k = 7; k >= 0; --k) {
      char group[4];
      std::snprintf(group, sizeof group, k == 0 ? "%02x" : "%02x ", static_cast<unsigned char>(bytes[7 + i * 8 + k]));
      hex += group;
    }
    expected += offset_text(7 + i * 8) + "\t" + hex + "\t" + value_text_of(hex, TypeMode::Double) + "\n";
  }
  const test::TempFile file(bytes);
  const std::string left_over = "quorvex-cli: 5 bytes left over at offset " + offset_text(7 + 40'000 * 8) +
                                ", fewer than the 8 bytes of a double\n";
  for (const auto& [args, setup] : std::vector<std::pair<std::vector<std::string>, RunSetup>>{
           {{"dump", "--offset", "7", file.path()}, {}},
           {{"dump", "--offset=7", file.path()}, RunSetup{"", 0, 0, 0, 0, 4}},
           {{"dump", "--offset", "0x7", "-"}, RunSetup{bytes, 4093, 0, 0, 0, 2}},
       }) {
    const CliRun r = test::run_with(args, setup);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out == expected) << "workers " << setup.workers;
    EXPECT_EQ(r.err, left_over);
  }
}

// The View column of every floating type of the IEEE rules (which dump
// takes from the type's shortest text where there is one) is the Value
// text a selection writes, for random encodings and the special ones
// (zeros, the all-ones encodings, VAX's reserved operands, IBM's
// unnormalized fractions), and for a type given by its widths.
TEST(Dump, ViewColumnIsTheValueText) {
  std::mt19937_64 random(29);
  std::vector<TypeMode> modes;
  for (const TypeMode& mode : kAllTypeModes)
    if (!mode.is_integer() && mode.rules == TextRules::Ieee) modes.push_back(mode);
  modes.push_back(*type_mode_named("e8m23"));
  for (const TypeMode& mode : modes) {
    const auto n = static_cast<std::size_t>(mode.bytes);
    std::string bytes;
    for (const char fill : {'\x00', '\x80', '\x7f', '\xff', '\x01'}) bytes.append(n, fill);
    for (int i = 0; i < 300 * static_cast<int>(n); ++i) bytes.push_back(static_cast<char>(random()));
    std::string expected;
    for (std::size_t at = 0; at < bytes.size(); at += n) {
      ValueStore store{};
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, store.bytes.begin());
      expected += std::string(value_text(store, mode, LongDoubleText::Selection).view()) + "\n";
    }
    const CliRun r = test::run_with({"dump", "-t", std::string(mode.command_name)}, RunSetup{bytes});
    ASSERT_EQ(r.status, 0) << mode.command_name.view();
    std::string values;  // the last column of each line
    for (std::size_t begin = 0; begin < r.out.size();) {
      const std::size_t end = r.out.find('\n', begin);
      const std::string line = r.out.substr(begin, end - begin);
      values += line.substr(line.rfind('\t') + 1) + "\n";
      begin = end + 1;
    }
    EXPECT_EQ(values, expected) << mode.command_name.view();
  }
}

// A value's bytes laid out in another order: position i holds the
// encoding's byte significance[i] (0 the most significant).
std::string in_order(const std::string& little_endian, std::size_t n, const std::vector<int>& significance) {
  std::string laid(little_endian.size(), '\0');
  for (std::size_t v = 0; v + n <= little_endian.size(); v += n)
    for (std::size_t i = 0; i < n; ++i)
      laid[v + i] = little_endian[v + n - 1 - static_cast<std::size_t>(significance[i])];
  return laid;
}

// dump --byte-order=ORDER of a file whose values lie in ORDER gives the
// lines that dump gives of the same values in memory order, for every
// type, the two words, and random orders of the letters.
TEST(Dump, ByteOrdersReadTheBytesWhereTheyLie) {
  std::mt19937_64 random(23);
  for (const TypeMode& mode : kAllTypeModes) {
    const auto n = static_cast<std::size_t>(mode.bytes);
    std::string little(n * 300, '\0');
    for (char& c : little) c = static_cast<char>(random());
    const std::string expected =
        test::run_with({"dump", "-t", std::string(mode.command_name), "--byte-order=little"}, RunSetup{little}).out;
    std::vector<int> significance(n);
    // Without the option the file holds the type's memory image (VAX: BADC...).
    std::string memory;
    for (std::size_t i = 0; i < n; ++i) memory += static_cast<char>('A' + n - 1 - i);
    if (mode.byte_order() == ByteOrder::VaxWords) memory = n == 4 ? "BADC" : "BADCFEHG";
    for (std::size_t i = 0; i < n; ++i) significance[i] = memory[i] - 'A';
    EXPECT_TRUE(test::run_with({"dump", "-t", std::string(mode.command_name)}, RunSetup{in_order(little, n, significance)})
                    .out == expected)
        << mode.command_name.view() << " " << memory;
    for (std::size_t i = 0; i < n; ++i) significance[i] = static_cast<int>(i);
    for (int k = 0; k < 6; ++k) {
      if (k > 0) std::shuffle(significance.begin(), significance.end(), random);
      std::string letters;
      for (const int s : significance) letters += static_cast<char>('A' + s);
      const std::string laid = in_order(little, n, significance);
      const CliRun r = test::run_with({"dump", "-t", std::string(mode.command_name), "--byte-order=" + letters},
                                      RunSetup{laid, 13, 0, 0, 0, k % 2 == 0 ? 0u : 2u});
      EXPECT_EQ(r.status, 0);
      EXPECT_TRUE(r.out == expected) << mode.command_name.view() << " " << letters;
      if (k == 0) {  // ABCD...: big-endian, by either name
        EXPECT_TRUE(test::run_with({"dump", "-t", std::string(mode.command_name), "--big-endian"}, RunSetup{laid}).out == expected);
        EXPECT_TRUE(test::run_with({"dump", "-t", std::string(mode.command_name), "--byte-order", "big"}, RunSetup{laid}).out ==
                    expected);
        EXPECT_TRUE(test::run_with({"dump", "-t", std::string(mode.command_name), "--byte-order", "little"}, RunSetup{little})
                        .out == expected);
      }
    }
  }
  // The last of --big-endian and --byte-order counts.
  const std::string bytes("\x3f\xc0\x00\x00", 4);
  EXPECT_EQ(test::run_with({"dump", "-t", "float", "--byte-order=CDAB", "--big-endian"}, RunSetup{bytes}).out,
            "00000000\t3f c0 00 00\t1.5\n");
  EXPECT_EQ(test::run_with({"dump", "-t", "float", "--big-endian", "--byte-order=DCBA"}, RunSetup{bytes}).out,
            "00000000\t00 00 c0 3f\t" + value_text_of("00 00 c0 3f", TypeMode::Float) + "\n");
}

TEST(Dump, BytesLeftOverAtTheEnd) {
  struct Case {
    std::vector<std::string> options;
    std::size_t input_size;
    std::size_t values;  // whole values printed
    std::string message;
  };
  for (const Case& c : {
           Case{{}, 19, 2, "3 bytes left over at offset 00000010, fewer than the 8 bytes of a double"},
           Case{{"-t", "short"}, 1, 0, "1 byte left over at offset 00000000, fewer than the 2 bytes of a short"},
           Case{{"-t", "long-double", "--stride", "16"}, 26, 2, ""},  // the last record lacks only its padding
           Case{{"-t", "long-double", "--stride", "16"}, 21, 1,
                "5 bytes left over at offset 00000010, fewer than the 10 bytes of a long-double"},
           Case{{"--offset", "3"}, 15, 1, "4 bytes left over at offset 0000000b, fewer than the 8 bytes of a double"},
           Case{{"--count", "2"}, 19, 2, ""},  // the rest is not looked at
           Case{{}, 0, 0, ""},
           Case{{"--count", "0"}, 16, 0, ""},
           Case{{"--offset", "16"}, 16, 0, ""},
           Case{{"--offset", "20"}, 16, 0, "offset 20 lies beyond the end of the input (16 bytes)"},
       }) {
    std::vector<std::string> args{"dump"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun r = test::run_with(args, RunSetup{std::string(c.input_size, '\x40'), 5});
    EXPECT_EQ(r.status, c.message.empty() ? 0 : 1) << c.message;
    EXPECT_EQ(static_cast<std::size_t>(std::count(r.out.begin(), r.out.end(), '\n')), c.values) << c.message;
    EXPECT_EQ(r.err, c.message.empty() ? "" : "quorvex-cli: " + c.message + "\n");
  }
}

TEST(Dump, UsageAndInputErrorsWriteNothingOnStandardOutput) {
  const test::TempFile file("12345678");
  struct Case {
    std::vector<std::string> args;
    std::string message;  // the first line on standard error
    bool usage;           // followed by the pointer to --help
  };
  for (const Case& c : {
           Case{{"dump", "/nonexistent/values.bin"},
                "'/nonexistent/values.bin': " + test::errno_text(ENOENT), false},
           Case{{"dump", "/tmp"}, "'/tmp': " + test::errno_text(EISDIR), false},
           Case{{"dump", "/nonexistent/\x1b]0;owned\x07"},
                "'/nonexistent/\\x1b]0;owned\\x07': " + test::errno_text(ENOENT), false},
           Case{{"dump", "-t", "int"}, "unknown type 'int'", true},
           Case{{"dump", "--stride", "4"}, "stride 4 is less than the 8 bytes of a double", true},
           Case{{"dump", "--stride=9", "-t", "long-double"}, "stride 9 is less than the 10 bytes of a long-double", true},
           Case{{"dump", "--count", "-1"}, "invalid number '-1' for --count", true},
           Case{{"dump", "--offset", "18446744073709551616"}, "invalid number '18446744073709551616' for --offset", true},
           Case{{"dump", "--stride", "0x"}, "invalid number '0x' for --stride", true},
           Case{{"dump", file.path(), file.path()}, "only one FILE may be given, not also '" + file.path() + "'", true},
           Case{{"dump", "--raw"}, "unknown option '--raw'", true},
           Case{{"dump", "--s"}, "option '--stride' needs an argument", true},
           Case{{"dump", "--byte-order=DCB"}, "invalid byte order 'DCB': a double takes the 8 letters A to H, each once, "
                                              "or little or big", true},
           Case{{"dump", "-t", "long-double", "--byte-order", "ABCDEFGHIJK"},
                "invalid byte order 'ABCDEFGHIJK': a long-double takes the 10 letters A to J, each once, or little or big",
                true},
           Case{{"dump", "--byte-order=Little"}, "invalid byte order 'Little': a double takes the 8 letters A to H, each "
                                                 "once, or little or big", true},
       }) {
    const CliRun r = test::run_with(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "quorvex-cli: " + c.message + "\n");
    EXPECT_EQ(r.err, "quorvex-cli: " + c.message + "\n" +
                         (c.usage ? "Try 'quorvex-cli --help' for more information.\n" : ""));
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
  }
}

TEST(Dump, ReadAndWriteErrors) {
  const std::string zero = "00 00 00 00 00 00 00 00";
  const std::string lines = offset_text(0) + "\t" + zero + "\t" + value_text_of(zero, TypeMode::Double) + "\n" +
                            offset_text(8) + "\t" + zero + "\t" + value_text_of(zero, TypeMode::Double) + "\n";
  const std::string sixteen(16, '\0');
  const std::string read_error = "quorvex-cli: standard input: " + test::errno_text(EIO) + "\n";
  struct Case {
    RunSetup setup;
    int status;
    std::string out;
    std::string err;
  };
  for (const Case& c : {
           Case{RunSetup{"", 0, EIO}, 2, "", read_error},
           Case{RunSetup{sixteen, 3, EIO}, 2, lines, read_error},  // the values before it are all written
           Case{RunSetup{sixteen, 0, 0, ENOSPC, 10}, 2, lines.substr(0, 10),
                "quorvex-cli: write error: " + test::errno_text(ENOSPC) + "\n"},
           Case{RunSetup{sixteen, 0, 0, EPIPE, 0}, 0, "", ""},  // the reader has gone: quietly
       }) {
    const CliRun r = test::run_with({"dump"}, c.setup);
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
}  // namespace quorvex
