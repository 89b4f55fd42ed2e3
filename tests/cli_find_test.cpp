// quorvex-cli find, run in the test process over fixtures built here: the
// values that must match come from the host's own reading of the bytes
// (IEEE comparison, fpclassify, the encodings as ordered integers), the
// lines from the fixture's bytes and the core as the dialog uses it, or
// from dump of the same offset (whose lines cli_dump_test.cpp checks).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli_lines.h"
#include "cli_test_support.h"
#include "type_mode.h"

namespace quorvex {
namespace {

using test::CliRun;
using test::RunSetup;

// The n bytes at `offset` as a little-endian number.
std::uint64_t le_bits(const std::string& data, std::size_t offset, int n) {
  std::uint64_t bits = 0;
  for (int k = n - 1; k >= 0; --k) bits = bits << 8 | static_cast<unsigned char>(data[offset + static_cast<std::size_t>(k)]);
  return bits;
}
double double_at(const std::string& data, std::size_t offset) { return std::bit_cast<double>(le_bits(data, offset, 8)); }

// The Hex text of the n bytes at `offset`, read in a byte order whose
// position i holds the encoding's byte significance[i].
std::string hex_at(const std::string& data, std::size_t offset, int n, const std::vector<int>& significance = {}) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int s = significance.empty() ? n - 1 - i : significance[static_cast<std::size_t>(i)];
    bytes[static_cast<std::size_t>(s)] = static_cast<unsigned char>(data[offset + static_cast<std::size_t>(i)]);
  }
  return test::hex_text_of(bytes);
}

void put(std::string& data, std::size_t offset, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int k = 0; k < 8; ++k) data[offset + static_cast<std::size_t>(k)] = static_cast<char>(bits >> (8 * k));
}

// Random bytes with some values put in at chosen offsets.
std::string fixture(std::size_t size, const std::vector<std::pair<std::size_t, double>>& values, unsigned seed = 1) {
  std::mt19937_64 random(seed);
  std::string data(size, '\0');
  for (char& c : data) c = static_cast<char>(random());
  for (const auto& [offset, value] : values) put(data, offset, value);
  return data;
}

// The dump lines of the Doubles at every offset from `first`, every `step`
// bytes, that `matches` takes, at most `count`.
std::string expected_lines(const std::string& data, const std::function<bool(double)>& matches, std::size_t first = 0,
                           std::size_t step = 1, std::size_t count = SIZE_MAX) {
  std::string lines;
  for (std::size_t o = first; o + 8 <= data.size() && count > 0; o += step)
    if (matches(double_at(data, o))) {
      lines += test::dump_line(o, hex_at(data, o, 8), TypeMode::Double);
      --count;
    }
  return lines;
}

// The encoding as an ordered integer (sign and magnitude to a signed
// number), for distances in ULPs.
std::int64_t ordered(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto magnitude = static_cast<std::int64_t>(bits & 0x7fffffffffffffff);
  return bits >> 63 ? -magnitude : magnitude;
}

// The same run whole, in pieces of 7 bytes, from a file, and with workers.
void expect_find(const std::vector<std::string>& args, const std::string& data, const std::string& lines) {
  const test::TempFile file(data);
  std::vector<std::string> with_file = args;
  with_file.push_back(file.path());
  for (const auto& [words, setup] : std::vector<std::pair<std::vector<std::string>, RunSetup>>{
           {args, RunSetup{data}},
           {args, RunSetup{data, 7, 0, 0, 0, 3}},
           {with_file, RunSetup{"", 0, 0, 0, 0, 2}},
       }) {
    const CliRun r = test::run_with(words, setup);
    EXPECT_EQ(r.err, "") << args.back();
    EXPECT_EQ(r.status, lines.empty() ? 1 : 0) << args.back();
    EXPECT_TRUE(r.out == lines) << args.back() << " piece " << setup.piece << "\n" << r.out.substr(0, 400);
  }
}

TEST(Find, TheSameValueAtEveryByteOffset) {
  const std::string data = fixture(5000, {{3, 1.5}, {77, 1.5}, {2000, -0.0}, {2100, 0.0}, {3000, INFINITY},
                                          {3100, -INFINITY}, {3200, NAN}, {3300, -NAN}, {4992, 1.5}});
  struct Case { const char* value; std::function<bool(double)> matches; };
  const Case cases[] = {
      {"1.5", [](double x) { return x == 1.5; }},
      {"0x1.8p0", [](double x) { return x == 1.5; }},
      {"0", [](double x) { return x == 0; }},  // both zeros
      {"-0", [](double x) { return x == 0; }},
      {"inf", [](double x) { return x == INFINITY; }},
      {"-Infinity", [](double x) { return x == -INFINITY; }},
      {"nan", [](double x) { return std::isnan(x); }},  // every NaN
      {"-nan(12)", [](double x) { return std::isnan(x); }},
      {" 2.718281828459045 ", [](double x) { return x == 2.718281828459045; }},
  };
  for (const Case& c : cases) expect_find({"find", "--", c.value}, data, expected_lines(data, c.matches));
}

TEST(Find, WithinUlpsAbsoluteAndRelative) {
  std::vector<std::pair<std::size_t, double>> near;
  double x = 1.5, y = 1.5;
  for (std::size_t k = 0; k < 8; ++k) {
    near.push_back({100 + 40 * k, x});
    near.push_back({120 + 40 * k, y});
    x = std::nextafter(x, 2.0);
    y = std::nextafter(y, 1.0);
  }
  near.push_back({1000, -1.5});
  const std::string data = fixture(2000, near, 2);
  for (const int n : {0, 1, 4, 7}) {
    const auto within = [n](double v) {  // the difference in 128 bits: across zero it may pass 2^63
      __extension__ const __int128 d = static_cast<__int128>(ordered(v)) - ordered(1.5);
      return !std::isnan(v) && d >= -n && d <= n;
    };
    expect_find({"find", "--ulps=" + std::to_string(n), "1.5"}, data, expected_lines(data, within));
  }
  // The spacing about 1.5 is 2^-52: exactly 3 x 2^-52 takes three steps
  // either way.
  const double e = std::ldexp(3.0, -52);
  expect_find({"find", "--abs=0x3p-52", "1.5"}, data,
              expected_lines(data, [&](double v) { return v >= 1.5 - e && v <= 1.5 + e; }));
  // 6.6613381477509392e-16 lies just below 3 x 2^-52 (a Double reading of
  // it would be 3 x 2^-52 itself): two steps either way.
  expect_find({"find", "--abs=6.6613381477509392e-16", "1.5"}, data,
              expected_lines(data, [&](double v) { return std::fabs(v - 1.5) <= std::ldexp(2.0, -52); }));
  // relative: 2^-52 of 1.5 is 1.5 x 2^-52, between one and two steps up
  expect_find({"find", "--rel=0x1p-52", "1.5"}, data,
              expected_lines(data, [&](double v) { return std::fabs(v - 1.5) <= std::ldexp(1.5, -52); }));
  // any of the tolerances: the wider one counts
  expect_find({"find", "--ulps=1", "--abs=0x3p-52", "1.5"}, data,
              expected_lines(data, [&](double v) { return v >= 1.5 - e && v <= 1.5 + e; }));
}

TEST(Find, RangesAndClasses) {
  const std::string data =
      fixture(3000, {{10, 1.0}, {30, 2.0}, {50, 1.25}, {70, 5e-324}, {90, -2.2250738585072009e-308}, {110, -0.0},
                     {130, INFINITY}, {150, NAN}, {170, std::nextafter(1.0, 0.0)}, {190, std::nextafter(2.0, 3.0)}},
              3);
  struct Case { std::vector<std::string> options; std::function<bool(double)> matches; };
  const Case cases[] = {
      {{"--range=1:2"}, [](double x) { return x >= 1 && x <= 2; }},
      {{"--range=:0"}, [](double x) { return x <= 0; }},
      {{"--range=-0:"}, [](double x) { return x >= 0; }},
      {{"--range=:"}, [](double x) { return !std::isnan(x); }},
      {{"--range=2:1"}, [](double) { return false; }},
      {{"--range=-inf:-1e300"}, [](double x) { return x <= -1e300; }},
      {{"--class=subnormal"}, [](double x) { return std::fpclassify(x) == FP_SUBNORMAL; }},
      {{"--class=zero"}, [](double x) { return x == 0; }},
      {{"--class=infinity"}, [](double x) { return std::isinf(x); }},
      {{"--class=nan"}, [](double x) { return std::isnan(x); }},
      {{"--class=NaN"}, [](double x) { return std::isnan(x); }},
      {{"--class=normal", "--range=1:2"}, [](double x) { return x >= 1 && x <= 2; }},
      {{"--class=subnormal", "--range=0:"}, [](double x) { return x > 0 && std::fpclassify(x) == FP_SUBNORMAL; }},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"find"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    expect_find(args, data, expected_lines(data, c.matches));
  }
  // A quiet and a signalling NaN by their class.
  std::string nans = fixture(64, {{0, NAN}}, 4);
  put(nans, 20, std::bit_cast<double>(std::uint64_t{0x7ff0000000000001}));
  const auto quiet = [](double x) { return std::isnan(x) && (std::bit_cast<std::uint64_t>(x) >> 51 & 1) == 1; };
  const auto signalling = [](double x) { return std::isnan(x) && (std::bit_cast<std::uint64_t>(x) >> 51 & 1) == 0; };
  expect_find({"find", "--class=quiet-nan"}, nans, expected_lines(nans, quiet));
  expect_find({"find", "--class=signalling NaN"}, nans, expected_lines(nans, signalling));
}

TEST(Find, AlignStrideOffsetAndCount) {
  const std::string data =
      fixture(4000, {{0, 7.0}, {8, 7.0}, {11, 7.0}, {16, 7.0}, {27, 7.0}, {36, 7.0}, {3992, 7.0}}, 5);
  const auto seven = [](double x) { return x == 7.0; };
  expect_find({"find", "--stride=8", "7"}, data, expected_lines(data, seven, 0, 8));
  expect_find({"find", "--stride", "8", "--offset=3", "7"}, data, expected_lines(data, seven, 3, 8));
  expect_find({"find", "--align=4", "7"}, data, expected_lines(data, seven, 0, 4));
  expect_find({"find", "--align=9", "--offset", "0x2", "7"}, data, expected_lines(data, seven, 2, 9));
  expect_find({"find", "--stride=16", "7"}, data, expected_lines(data, seven, 0, 16));
  expect_find({"find", "--align=100000", "7"}, data, expected_lines(data, seven, 0, 100000));
  expect_find({"find", "--count=2", "7"}, data, expected_lines(data, seven, 0, 1, 2));
  expect_find({"find", "--count=3", "--align=4", "7"}, data, expected_lines(data, seven, 0, 4, 3));
  expect_find({"find", "--count=0", "7"}, data, "");
  expect_find({"find", "--offset=3993", "7"}, data, "");
  expect_find({"find", "--offset=9999", "7"}, data, "");
}

TEST(Find, EveryTypeAndEveryByteOrder) {
  // Floats laid out in every order of their 4 bytes, and the types by size.
  std::mt19937_64 random(6);
  std::string data(3000, '\0');
  for (char& c : data) c = static_cast<char>(random());
  const auto float_bits = std::bit_cast<std::uint32_t>(-3.25f);
  std::vector<int> order{0, 1, 2, 3};  // the significance at each position
  do {
    std::string text;
    for (const int s : order) text += static_cast<char>('A' + s);
    std::string laid = data;
    for (const std::size_t at : {5u, 400u, 2996u})
      for (int i = 0; i < 4; ++i) laid[at + static_cast<std::size_t>(i)] = static_cast<char>(float_bits >> (8 * (3 - order[static_cast<std::size_t>(i)])));
    std::string lines;
    for (std::size_t o = 0; o + 4 <= laid.size(); ++o) {
      const std::string hex = hex_at(laid, o, 4, order);
      std::uint32_t bits = 0;
      for (const std::uint8_t b : test::bytes_of(hex)) bits = bits << 8 | b;
      if (std::bit_cast<float>(bits) == -3.25f) lines += test::dump_line(o, hex, TypeMode::Float);
    }
    ASSERT_GE(std::count(lines.begin(), lines.end(), '\n'), 3) << text;
    expect_find({"find", "-t", "float", "--byte-order=" + text, "--", "-3.25"}, laid, lines);
    if (text == "ABCD") {
      expect_find({"find", "-t", "float", "--big-endian", "--", "-3.25"}, laid, lines);
      expect_find({"find", "-t", "float", "--byte-order=big", "--", "-3.25"}, laid, lines);
    }
    if (text == "DCBA") expect_find({"find", "-t", "float", "--byte-order=little", "--", "-3.25"}, laid, lines);
  } while (std::next_permutation(order.begin(), order.end()));

  // Every type finds a value planted at two offsets of zeros, in its
  // memory image as encode writes it; the matches are the offsets where
  // dump reads the same exact value.
  for (const TypeMode& mode : kAllTypeModes) {
    SCOPED_TRACE(std::string(mode.command_name));
    const auto n = static_cast<std::size_t>(mode.bytes);
    const std::string value = mode.is_integer() ? "100" : "2";
    const std::string image = test::run_with({"encode", "-t", std::string(mode.command_name), "--ieee", "--raw"}, RunSetup{value + "\n"}).out;
    ASSERT_EQ(image.size(), n);
    std::string data(64, '\0');
    data.replace(9, n, image);
    data.replace(40, n, image);
    const auto last_column = [](const std::string& line) { return line.substr(line.rfind('\t') + 1); };
    std::map<std::size_t, std::pair<std::string, std::string>> at_offset;  // dump's line, exact value
    for (std::size_t start = 0; start < n; ++start) {
      std::vector<std::string> args{"dump", "-t", std::string(mode.command_name), "--offset", std::to_string(start)};
      std::istringstream views(test::run_with(args, RunSetup{data}).out);
      args.push_back("--value=exact");
      std::istringstream exacts(test::run_with(args, RunSetup{data}).out);
      std::string view, exact;
      for (std::size_t o = start; std::getline(views, view) && std::getline(exacts, exact); o += n)
        at_offset[o] = {view + "\n", last_column(exact)};
    }
    ASSERT_EQ(at_offset.size(), 65 - n);
    const std::string planted = at_offset[9].second;
    std::string lines;
    for (const auto& [o, line] : at_offset)
      if (line.second == planted) lines += line.first;
    EXPECT_GE(std::count(lines.begin(), lines.end(), '\n'), 2);
    expect_find({"find", "-t", std::string(mode.command_name), "--range=" + value + ":" + value}, data, lines);
    expect_find({"find", "-t", std::string(mode.command_name), value}, data, lines);
  }
}

// Far more matches than a job's lines hold: every offset of a file of
// zeros is the value 0, and each is written once, in order.
TEST(Find, DenseMatchesAreAllWritten) {
  const std::string zeros(300'000, '\0');
  std::string lines;
  const std::string hex = "00 00 00 00 00 00 00 00";
  const std::string value = test::value_text_of(hex, TypeMode::Double);
  for (std::size_t o = 0; o + 8 <= zeros.size(); ++o) lines += test::offset_text(o) + "\t" + hex + "\t" + value + "\n";
  expect_find({"find", "0"}, zeros, lines);
  const std::size_t cut = 150'001 * (lines.find('\n') + 1);
  expect_find({"find", "--count=150001", "0"}, zeros, lines.substr(0, cut));
  const CliRun r = test::run_with({"find", "-v", "--count", "150001", "0"}, RunSetup{zeros, 4096, 0, 0, 0, 3});
  EXPECT_EQ(r.err, "quorvex-cli: find: 150001 matches among 150001 values\n");
  const CliRun all = test::run_with({"find", "--verbose", "0"}, RunSetup{zeros, 0, 0, 0, 0, 3});
  EXPECT_EQ(all.err, "quorvex-cli: find: 299993 matches among 299993 values\n");
}

// The lines are dump's: the same as dump of each matching offset, with
// --class, --value and --json.
TEST(Find, LinesAreDumpsWithEveryColumn) {
  const std::string data = fixture(600, {{1, 0.1}, {100, -0.1}, {333, 1e-310}, {500, NAN}}, 7);
  const test::TempFile file(data);
  for (const std::vector<std::string>& format : std::vector<std::vector<std::string>>{
           {}, {"--class"}, {"--value=shortest"}, {"--value=exact", "--class"}, {"--value=hex"}, {"--json"},
           {"--json", "--value=exact"}}) {
    for (const char* value : {"0.1", "-0.1", "1e-310", "nan"}) {
      std::vector<std::string> args{"find", "--", value, file.path()};
      args.insert(args.begin() + 1, format.begin(), format.end());
      const CliRun found = test::run_with(args);
      std::string expected;
      for (std::size_t o = 0; o + 8 <= data.size(); ++o) {
        const double x = double_at(data, o);
        if (!(std::string(value) == "nan" ? std::isnan(x) : x == std::strtod(value, nullptr))) continue;
        std::vector<std::string> dump{"dump", "--offset", std::to_string(o), "--count=1", file.path()};
        dump.insert(dump.begin() + 1, format.begin(), format.end());
        expected += test::run_with(dump).out;
      }
      EXPECT_NE(expected, "") << value;
      EXPECT_EQ(found.out, expected) << value;
    }
  }
}

TEST(Find, IntegersAndToleranceOfIntegers) {
  std::string bytes;
  for (const int v : {-5, 3, -4, 100, -6, -5, 127, -128}) bytes += static_cast<char>(v);
  const auto lines = [&](const std::function<bool(int)>& matches) {
    std::string out;
    for (std::size_t o = 0; o < bytes.size(); ++o) {
      const auto v = static_cast<signed char>(bytes[o]);
      if (matches(v)) out += test::dump_line(o, test::hex_text_of({static_cast<std::uint8_t>(v)}), TypeMode::Int8);
    }
    return out;
  };
  expect_find({"find", "-t", "int8", "--", "-5"}, bytes, lines([](int v) { return v == -5; }));
  expect_find({"find", "-t", "int8", "--ulps=1", "--", "-5"}, bytes, lines([](int v) { return v >= -6 && v <= -4; }));
  expect_find({"find", "-t", "int8", "--abs=1.5", "--", "-5"}, bytes, lines([](int v) { return v >= -6 && v <= -4; }));
  expect_find({"find", "-t", "int8", "--rel=0.2", "--", "-5"}, bytes, lines([](int v) { return v >= -6 && v <= -4; }));
  expect_find({"find", "-t", "int8", "--range=-128:-5"}, bytes, lines([](int v) { return v <= -5; }));
  expect_find({"find", "-t", "int8", "0x7f"}, bytes, lines([](int v) { return v == 127; }));
  expect_find({"find", "-t", "int8", "--class=integer"}, bytes, lines([](int) { return true; }));
}

TEST(Find, UsageErrorsAndStatuses) {
  const test::TempFile file(std::string(16, '\0'));
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  for (const Case& c : {
           Case{{"find"}, "missing VALUE (or --range=A:B, --class=C)"},
           Case{{"find", "--ulps=2"}, "missing VALUE (or --range=A:B, --class=C)"},
           Case{{"find", "1", file.path(), file.path()}, "only one FILE may be given, not also '" + file.path() + "'"},
           Case{{"find", "--range=1:2", file.path(), "x"}, "only one FILE may be given, not also 'x'"},
           Case{{"find", "abc"}, "invalid VALUE 'abc' for a double"},
           Case{{"find", "1.5x"}, "invalid VALUE '1.5x' for a double"},
           Case{{"find", "-t", "int8", "300"}, "invalid VALUE '300' for an int8"},
           Case{{"find", "--range=1"}, "--range takes A:B, not '1'"},
           Case{{"find", "--range=1:x"}, "invalid end of --range 'x' for a double"},
           Case{{"find", "--range=nan:"}, "an end of --range may not be a NaN: 'nan:'"},
           Case{{"find", "--class=odd"}, "unknown class 'odd' (nan, integer, zero, subnormal, denormal, pseudo-denormal, "
                                         "normal, unnormal, pseudo-zero, infinity, pseudo-infinity, quiet-nan, "
                                         "signalling-nan, pseudo-nan, unnormalized, dirty-zero, reserved-operand)"},
           Case{{"find", "--class=nan", "--ulps=1"}, "--ulps, --abs and --rel need a VALUE"},
           Case{{"find", "--range=1:2", "--abs=1"}, "--ulps, --abs and --rel need a VALUE"},
           Case{{"find", "--align=0", "1"}, "invalid number '0' for --align"},
           Case{{"find", "--align=2", "--stride=8", "1"}, "--align and --stride exclude each other"},
           Case{{"find", "--stride=4", "1"}, "stride 4 is less than the 8 bytes of a double"},
           Case{{"find", "--ulps=-1", "1"}, "invalid number '-1' for --ulps"},
           Case{{"find", "--abs=-1", "1"}, "invalid tolerance '-1' for --abs: a number from 0 up, as C reads it, or inf"},
           Case{{"find", "--rel=1e5000", "1"},
                "invalid tolerance '1e5000' for --rel: a number from 0 to below 1e5000, as C reads it, or inf"},
           Case{{"find", "--byte-order=ABC", "1"},
                "invalid byte order 'ABC': a double takes the 8 letters A to H, each once, or little or big"},
           Case{{"find", "-t", "int8", "--byte-order=AB", "1"},
                "invalid byte order 'AB': an int8 takes the letter A, or little or big"},
           Case{{"find", "-5"}, "unknown option '-5'"},
       }) {
    const CliRun r = test::run_with(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quorvex-cli: " + c.message + "\nTry 'quorvex-cli --help' for more information.\n");
  }
  // Nothing found, found, trouble; the summary with -v.
  const CliRun none = test::run_with({"find", "-v", "1", file.path()});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "quorvex-cli: find: 0 matches among 9 values\n");
  const CliRun one = test::run_with({"find", "--verbose", "--stride=8", "0", file.path()});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.err, "quorvex-cli: find: 2 matches among 2 values\n");
  const CliRun missing = test::run_with({"find", "1", "/nonexistent/x"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "quorvex-cli: '/nonexistent/x': " + test::errno_text(ENOENT) + "\n");
  const CliRun read_error = test::run_with({"find", "0"}, RunSetup{std::string(20, '\0'), 0, EIO});
  EXPECT_EQ(read_error.status, 2);
  EXPECT_EQ(read_error.err, "quorvex-cli: standard input: " + test::errno_text(EIO) + "\n");
  EXPECT_EQ(std::count(read_error.out.begin(), read_error.out.end(), '\n'), 13);  // what came before is written
  const CliRun quiet = test::run_with({"find", "0"}, RunSetup{std::string(20, '\0'), 0, 0, EPIPE, 0});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
}

}  // namespace
}  // namespace quorvex
