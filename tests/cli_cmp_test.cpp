// quorvex-cli cmp, run in the test process over pairs of files built here:
// which pairs differ and by how many ULPs comes from the host's reading of
// the bytes (IEEE comparison, the encodings as ordered integers, exact
// integer arithmetic), the lines from the bytes and the core as the dialog
// uses it, the value columns from dump of the same offsets.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "byte_arrangement.h"
#include "cli_lines.h"
#include "cli_test_support.h"
#include "encoding_anatomy.h"
#include "order_key.h"
#include "type_mode.h"

namespace quorvex {
namespace {

using test::CliRun;
using test::RunSetup;

__extension__ typedef __int128 int128_t;

std::string doubles(const std::vector<double>& values) {
  std::string bytes;
  for (const double v : values) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int k = 0; k < 8; ++k) bytes += static_cast<char>(bits >> (8 * k));
  }
  return bytes;
}

std::string hex_of(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  std::vector<std::uint8_t> bytes;
  for (int k = 7; k >= 0; --k) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
  return test::hex_text_of(bytes);
}

// The encoding as an ordered integer: sign and magnitude to a signed number.
int128_t ordered(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto magnitude = static_cast<int128_t>(bits & 0x7fffffffffffffff);
  return bits >> 63 ? -magnitude : magnitude;
}

std::string signed_text(int128_t d) {
  if (d == 0) return "0";
  std::string digits;
  for (int128_t m = d < 0 ? -d : d; m != 0; m /= 10) digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
  return (d < 0 ? "-" : "+") + digits;
}

// The line of a pair of Doubles at `offset`, the distance from the
// ordered integers (nan when either is a NaN).
std::string cmp_line(std::uint64_t offset, double a, double b) {
  const std::string ulps = std::isnan(a) || std::isnan(b) ? "nan" : signed_text(ordered(b) - ordered(a));
  return test::offset_text(offset) + "\t" + hex_of(a) + "\t" + hex_of(b) + "\t" +
         test::value_text_of(hex_of(a), TypeMode::Double) + "\t" + test::value_text_of(hex_of(b), TypeMode::Double) +
         "\t" + ulps + "\n";
}

// cmp of the two files, also with the first from standard input in pieces
// of 5 bytes and workers, and with the second so.
CliRun expect_cmp(std::vector<std::string> options, const std::string& first, const std::string& second,
                  const std::string& lines, const std::string& err, int status) {
  const test::TempFile a(first), b(second);
  CliRun whole;
  for (int k = 0; k < 3; ++k) {
    std::vector<std::string> args{"cmp"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(k == 1 ? "-" : a.path());
    args.push_back(k == 2 ? "-" : b.path());
    const CliRun r = test::run_with(args, RunSetup{k == 1 ? first : k == 2 ? second : "", 5, 0, 0, 0, k == 0 ? 0u : 3u});
    EXPECT_EQ(r.status, status) << k;
    EXPECT_TRUE(r.out == lines) << k << "\n" << r.out << "\nexpected\n" << lines;
    std::string names = err;
    for (const auto& [name, shown] : {std::pair{std::string("FILE1"), k == 1 ? std::string("-") : a.path()},
                                      std::pair{std::string("FILE2"), k == 2 ? std::string("-") : b.path()}})
      for (std::size_t at; (at = names.find(name)) != std::string::npos;) names.replace(at, name.size(), shown);
    EXPECT_EQ(r.err, names) << k;
    if (k == 0) whole = r;
  }
  return whole;
}

const double kMin = std::numeric_limits<double>::denorm_min();
const double kMax = std::numeric_limits<double>::max();

TEST(Cmp, APairThatDiffersIsALineWithItsDistance) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double other_nan = std::bit_cast<double>(std::uint64_t{0x7ff0000000000123});
  const std::vector<double> first{1.5, 2.0, std::nextafter(2.0, 3.0), 0.0, nan, 1.0, -kMin, kMax, -INFINITY, 1e300, 7.0};
  const std::vector<double> second{1.5, std::nextafter(2.0, 3.0), 2.0, -0.0, other_nan, nan, kMin, INFINITY,
                                   INFINITY, -1e300, 7.0};
  std::string lines;
  for (const std::size_t i : {1, 2, 5, 6, 7, 8, 9}) lines += cmp_line(8 * i, first[i], second[i]);
  expect_cmp({}, doubles(first), doubles(second), lines,
             "quorvex-cli: cmp: 11 values compared, 7 differ, largest |ULP distance| nan at offset 00000028\n", 1);
  // The same files: nothing differs, and with --nan-unequal a NaN differs
  // from itself.
  expect_cmp({}, doubles(first), doubles(first), "",
             "quorvex-cli: cmp: 11 values compared, 0 differ, largest |ULP distance| 0 at offset 00000000\n", 0);
  expect_cmp({"--nan-unequal"}, doubles({1.0, nan}), doubles({1.0, nan}), cmp_line(8, nan, nan),
             "quorvex-cli: cmp: 2 values compared, 1 differs, largest |ULP distance| nan at offset 00000008\n", 1);
  expect_cmp({"--nan-unequal"}, doubles({nan, 0.0}), doubles({other_nan, -0.0}), cmp_line(0, nan, other_nan),
             "quorvex-cli: cmp: 2 values compared, 1 differs, largest |ULP distance| nan at offset 00000000\n", 1);
  // The largest distance of numbers, first where it is.
  expect_cmp({}, doubles({1.0, 2.0, 3.0, 4.0}), doubles({std::nextafter(1.0, 0.0), 2.0, std::nextafter(3.0, 4.0), 4.0}),
             cmp_line(0, 1.0, std::nextafter(1.0, 0.0)) + cmp_line(16, 3.0, std::nextafter(3.0, 4.0)),
             "quorvex-cli: cmp: 4 values compared, 2 differ, largest |ULP distance| 1 at offset 00000000\n", 1);
}

TEST(Cmp, TolerancesHideThePairsWithin) {
  std::vector<double> first, second;
  for (int k = 0; k <= 6; ++k) {
    double x = 1.0;
    for (int s = 0; s < k; ++s) x = std::nextafter(x, 2.0);
    first.push_back(1.0);
    second.push_back(x);
  }
  const auto lines_beyond = [&](int128_t ulps) {
    std::string lines;
    for (std::size_t i = 0; i < first.size(); ++i)
      if (ordered(second[i]) - ordered(first[i]) > ulps) lines += cmp_line(8 * i, first[i], second[i]);
    return lines;
  };
  const std::string summary = "largest |ULP distance| 6 at offset 00000030\n";
  expect_cmp({"--ulps=2"}, doubles(first), doubles(second), lines_beyond(2),
             "quorvex-cli: cmp: 7 values compared, 4 differ, " + summary, 1);
  expect_cmp({"--ulps", "6"}, doubles(first), doubles(second), "",
             "quorvex-cli: cmp: 7 values compared, 0 differ, " + summary, 0);
  // 3 x 2^-52 exactly, and a decimal just below it
  expect_cmp({"--abs=0x3p-52"}, doubles(first), doubles(second), lines_beyond(3),
             "quorvex-cli: cmp: 7 values compared, 3 differ, " + summary, 1);
  expect_cmp({"--abs=6.6613381477509392e-16"}, doubles(first), doubles(second), lines_beyond(2),
             "quorvex-cli: cmp: 7 values compared, 4 differ, " + summary, 1);
  expect_cmp({"--rel=4.5e-16"}, doubles(first), doubles(second), lines_beyond(2),
             "quorvex-cli: cmp: 7 values compared, 4 differ, " + summary, 1);
  // any tolerance hides a pair
  expect_cmp({"--ulps=1", "--abs=0x4p-52", "--rel=0"}, doubles(first), doubles(second), lines_beyond(4),
             "quorvex-cli: cmp: 7 values compared, 2 differ, " + summary, 1);
  // --rel is relative to the first file's value
  expect_cmp({"--rel=0.00995"}, doubles({100.0, 101.0}), doubles({101.0, 100.0}), cmp_line(0, 100.0, 101.0),
             "quorvex-cli: cmp: 2 values compared, 1 differs, largest |ULP distance| 70368744177664 at offset 00000000\n", 1);
  // an infinity is within a tolerance only of itself; a NaN of nothing
  expect_cmp({"--abs=inf"}, doubles({kMax, INFINITY, 1.0}), doubles({-kMax, kMax, NAN}),
             cmp_line(8, INFINITY, kMax) + cmp_line(16, 1.0, NAN),
             "quorvex-cli: cmp: 3 values compared, 2 differ, largest |ULP distance| nan at offset 00000010\n", 1);
}

TEST(Cmp, AFileThatEndsFirstIsNamed) {
  const std::string four = doubles({1, 2, 3, 4}), three = doubles({1, 2, 3});
  const std::string same = "quorvex-cli: cmp: 3 values compared, 0 differ, largest |ULP distance| 0 at offset 00000000\n";
  expect_cmp({}, four, three, "", "quorvex-cli: cmp: EOF on FILE2 after 3 values\n" + same, 1);
  expect_cmp({}, three, four, "", "quorvex-cli: cmp: EOF on FILE1 after 3 values\n" + same, 1);
  // As many whole values, and bytes after them: fewer bytes end first,
  // the same bytes are no difference, other bytes are one.
  expect_cmp({}, three + "ab", three + "abc", "", "quorvex-cli: cmp: EOF on FILE1 after 3 values\n" + same, 1);
  expect_cmp({}, three + "abc", three + "abc", "", same, 0);
  expect_cmp({}, three + "abc", three + "abd", "",
             "quorvex-cli: cmp: the 3 bytes left over at offset 00000018 differ\n" + same, 1);
  // --count: only so many values are read; --offset: both skip it.
  expect_cmp({"--count=3"}, four, three + "xyz", "", same, 0);
  expect_cmp({"--count", "2"}, four, doubles({1}), "",
             "quorvex-cli: cmp: EOF on FILE2 after 1 value\n"
             "quorvex-cli: cmp: 1 value compared, 0 differ, largest |ULP distance| 0 at offset 00000000\n",
             1);
  expect_cmp({"--offset=8"}, four, doubles({0, 2, 3, 5}), cmp_line(24, 4.0, 5.0),
             "quorvex-cli: cmp: 3 values compared, 1 differs, largest |ULP distance| 1125899906842624 at offset 00000018\n", 1);
  expect_cmp({"--offset=100"}, four, three, "", "quorvex-cli: cmp: 0 values compared, 0 differ\n", 0);
  expect_cmp({}, "", "", "", "quorvex-cli: cmp: 0 values compared, 0 differ\n", 0);
  expect_cmp({}, "", three, "",
             "quorvex-cli: cmp: EOF on FILE1 after 0 values\nquorvex-cli: cmp: 0 values compared, 0 differ\n", 1);
}

TEST(Cmp, EveryTypeByteOrderAndStride) {
  // Integer types: the exact difference, beyond 64 bits.
  std::string a(8, '\x7f'), b(8, '\x80');
  a[0] = '\xff';
  b[7] = '\x80';
  std::fill(b.begin(), b.end() - 1, '\0');
  expect_cmp({"-t", "int64"}, a, b,
             "00000000\t7f 7f 7f 7f 7f 7f 7f ff\t80 00 00 00 00 00 00 00\t9187201950435737599\t-9223372036854775808\t"
             "-18410573987290513407\n",
             "quorvex-cli: cmp: 1 value compared, 1 differs, largest |ULP distance| 18410573987290513407 at offset 00000000\n",
             1);
  // The same pairs of floats in any byte order, records of 6 bytes.
  const std::vector<float> first{1.5f, -2.0f, 0.0f}, second{1.5f, std::nextafter(-2.0f, 0.0f), -0.0f};
  for (const std::string order : {"CDAB", "BADC", "ABCD", "DCBA", "ACBD"}) {
    std::string x, y;
    for (std::size_t i = 0; i < first.size(); ++i)
      for (const auto& [file, value] : {std::pair{&x, first[i]}, std::pair{&y, second[i]}}) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        for (const char letter : order) *file += static_cast<char>(bits >> (8 * (3 - (letter - 'A'))));
        *file += "pd";
      }
    const std::string line = "00000006\tc0 00 00 00\tbf ff ff ff\t" + test::value_text_of("c0 00 00 00", TypeMode::Float) +
                             "\t" + test::value_text_of("bf ff ff ff", TypeMode::Float) + "\t+1\n";
    expect_cmp({"-t", "float", "--stride=6", "--byte-order", order}, x, y, line,
               "quorvex-cli: cmp: 3 values compared, 1 differs, largest |ULP distance| 1 at offset 00000006\n", 1);
  }
}

// Every type of the table: values a known number of steps apart (their
// keys, which ulp_distance_test.cpp checks against the encodings), in
// memory order and big-endian.
TEST(Cmp, EveryTypeOfTheTable) {
  for (const TypeMode& mode : kAllTypeModes) {
    const auto n = static_cast<std::size_t>(mode.bytes);
    const ByteArrangement big_endian = big_endian_arrangement(mode.bytes), memory = memory_arrangement(mode);
    // Six pairs i keys apart, spread over the type's keys (FP4 has 15).
    const uint128 largest = largest_order_key(mode), base = largest / 3;
    const uint128 step = std::max<uint128>(1, std::min<uint128>(7, largest / 12));
    std::string first, second, lines, big_first, big_second;
    uint128 farthest = 0;
    std::uint64_t farthest_at = 0;
    for (std::size_t i = 0; i < 6; ++i) {
      const uint128 key = base + step * i;
      const ValueStore a = store_of_order_key(key, mode), b = store_of_order_key(key + i, mode);
      std::string hex_a, hex_b;
      for (const auto& [file, big, hex, store] :
           {std::tuple{&first, &big_first, &hex_a, &a}, std::tuple{&second, &big_second, &hex_b, &b}}) {
        *file += std::string(reinterpret_cast<const char*>(store->bytes.data()), n);
        std::vector<std::uint8_t> msb(n);
        write_encoding(msb.data(), read_encoding(store->bytes.data(), memory), big_endian);
        *big += std::string(msb.begin(), msb.end());
        *hex = test::hex_text_of(msb);
      }
      if (i == 0) continue;
      lines += test::offset_text(n * i) + "\t" + hex_a + "\t" + hex_b + "\t" + test::value_text_of(hex_a, mode) + "\t" +
               test::value_text_of(hex_b, mode) + "\t+" + std::to_string(i) + "\n";
      if (i > farthest) {
        farthest = i;
        farthest_at = n * i;
      }
    }
    const std::string summary = "quorvex-cli: cmp: 6 values compared, 5 differ, largest |ULP distance| " +
                                std::to_string(static_cast<unsigned>(farthest)) + " at offset " +
                                test::offset_text(farthest_at) + "\n";
    SCOPED_TRACE(std::string(mode.command_name));
    expect_cmp({"-t", std::string(mode.command_name)}, first, second, lines, summary, 1);
    expect_cmp({"-t", std::string(mode.command_name), "--big-endian"}, big_first, big_second, lines, summary, 1);
    expect_cmp({"-t", std::string(mode.command_name), "--ulps=5"}, first, second, "",
               "quorvex-cli: cmp: 6 values compared, 0 differ, largest |ULP distance| 5 at offset " +
                   test::offset_text(farthest_at) + "\n",
               0);
  }
}

TEST(Cmp, JsonAndTheValueColumnsOfDump) {
  const std::string first = doubles({0.1, 1e-310, 3.0}), second = doubles({0.2, 1e-310, NAN});
  const test::TempFile a(first), b(second);
  const CliRun json = test::run_with({"cmp", "--json", a.path(), b.path()});
  EXPECT_EQ(json.out,
            "{\"offset\":0,\"hex1\":\"" + hex_of(0.1) + "\",\"hex2\":\"" + hex_of(0.2) + "\",\"value1\":\"" +
                test::value_text_of(hex_of(0.1), TypeMode::Double) + "\",\"value2\":\"" +
                test::value_text_of(hex_of(0.2), TypeMode::Double) + "\",\"ulps\":\"" +
                signed_text(ordered(0.2) - ordered(0.1)) + "\"}\n"
                "{\"offset\":16,\"hex1\":\"" + hex_of(3.0) + "\",\"hex2\":\"7f f8 00 00 00 00 00 00\",\"value1\":\"" +
                test::value_text_of(hex_of(3.0), TypeMode::Double) + "\",\"value2\":\"" +
                test::value_text_of("7f f8 00 00 00 00 00 00", TypeMode::Double) + "\",\"ulps\":\"nan\"}\n");
  for (const char* column : {"shortest", "exact", "hex", "view"}) {
    const CliRun r = test::run_with({"cmp", "--value", column, a.path(), b.path()});
    std::string expected;
    for (const std::uint64_t offset : {0, 16}) {
      const auto value_column = [&](const std::string& path) {
        const CliRun d = test::run_with({"dump", "--value", column, "--offset", std::to_string(offset), "--count=1", path});
        const std::string line = d.out.substr(0, d.out.size() - 1);
        return line.substr(line.rfind('\t') + 1);
      };
      const double x = offset == 0 ? 0.1 : 3.0, y = offset == 0 ? 0.2 : NAN;
      expected += test::offset_text(offset) + "\t" + hex_of(x) + "\t" + hex_of(y) + "\t" + value_column(a.path()) + "\t" +
                  value_column(b.path()) + "\t" + (offset == 0 ? signed_text(ordered(y) - ordered(x)) : "nan") + "\n";
    }
    EXPECT_EQ(r.out, expected) << column;
  }
}

// Files much larger than a job, one value in a thousand different: the
// same lines whole, split into reads and on workers.
TEST(Cmp, LargeFilesInStep) {
  std::mt19937_64 random(9);
  std::vector<double> first, second;
  std::string lines;
  for (int i = 0; i < 60'000; ++i) {
    const double x = std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 100));
    double y = x;
    if (i % 1000 == 999) {
      for (int s = 0; s < 1 + i / 10'000; ++s) y = std::nextafter(y, INFINITY);
      lines += cmp_line(8 * static_cast<std::uint64_t>(i), x, y);
    }
    first.push_back(x);
    second.push_back(y);
  }
  expect_cmp({}, doubles(first), doubles(second), lines,
             "quorvex-cli: cmp: 60000 values compared, 60 differ, largest |ULP distance| 6 at offset 000639b8\n", 1);
}

// Every pair differs: far more lines than a job holds, each written once,
// in order.
TEST(Cmp, EveryPairDiffersAndEachIsALine) {
  std::vector<double> first, second;
  std::string lines;
  for (int i = 0; i < 50'000; ++i) {
    first.push_back(i + 0.5);
    second.push_back(-(i + 0.5));
    lines += cmp_line(8 * static_cast<std::uint64_t>(i), i + 0.5, -(i + 0.5));
  }
  expect_cmp({}, doubles(first), doubles(second), lines,
             "quorvex-cli: cmp: 50000 values compared, 50000 differ, largest |ULP distance| " +
                 signed_text(2 * ordered(49'999.5)).substr(1) + " at offset 00061a78\n",
             1);
}

TEST(Cmp, UsageAndInputErrors) {
  const test::TempFile file(doubles({1, 2}));
  struct Case {
    std::vector<std::string> args;
    std::string message;
    bool usage = true;
  };
  for (const Case& c : {
           Case{{"cmp"}, "missing FILE1 and FILE2"},
           Case{{"cmp", file.path()}, "missing FILE2"},
           Case{{"cmp", "-", "-"}, "FILE1 and FILE2 may not both be standard input"},
           Case{{"cmp", "a", "b", "c"}, "only FILE1 and FILE2 may be given, not also 'c'"},
           Case{{"cmp", "--ulps=x", "a", "b"}, "invalid number 'x' for --ulps"},
           Case{{"cmp", "--abs=nan", "a", "b"}, "invalid tolerance 'nan' for --abs: a number from 0 up, as C reads it, or inf"},
           Case{{"cmp", "--rel", "-0.5", "a", "b"},
                "invalid tolerance '-0.5' for --rel: a number from 0 to below 1e5000, as C reads it, or inf"},
           Case{{"cmp", "--stride=2", "a", "b"}, "stride 2 is less than the 8 bytes of a double"},
           Case{{"cmp", "-t", "short", "--byte-order=ABCD", "a", "b"},
                "invalid byte order 'ABCD': a short takes the 2 letters A to B, each once, or little or big"},
           Case{{"cmp", "--class", "a", "b"}, "unknown option '--class'"},
           Case{{"cmp", file.path(), "/nonexistent/\x1b[2J"}, "'/nonexistent/\\x1b[2J': " + test::errno_text(ENOENT), false},
           Case{{"cmp", "/tmp", file.path()}, "'/tmp': " + test::errno_text(EISDIR), false},
       }) {
    const CliRun r = test::run_with(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quorvex-cli: " + c.message + "\n" + (c.usage ? "Try 'quorvex-cli --help' for more information.\n" : ""));
  }
  // A file compared with itself, and a read error on either input.
  const CliRun self = test::run_with({"cmp", file.path(), file.path()});
  EXPECT_EQ(self.status, 0);
  const CliRun broken = test::run_with({"cmp", file.path(), "-"}, RunSetup{doubles({1}), 0, EIO});
  EXPECT_EQ(broken.status, 2);
  EXPECT_EQ(broken.err, "quorvex-cli: standard input: " + test::errno_text(EIO) + "\n");
  const CliRun broken_first = test::run_with({"cmp", "-", file.path()}, RunSetup{doubles({1, 3}), 3, EIO});
  EXPECT_EQ(broken_first.status, 2);
  EXPECT_EQ(broken_first.out, cmp_line(8, 3.0, 2.0));
  EXPECT_EQ(broken_first.err, "quorvex-cli: standard input: " + test::errno_text(EIO) + "\n");
}

}  // namespace
}  // namespace quorvex
