// quorvex-cli --explain and dump --class: the anatomy of the stored bytes
// after the four usual lines, and the class as a fourth dump column.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace quorvex {
namespace {

using test::CliRun;

// The lines --explain adds after the four usual ones.
std::string all_explained(std::vector<std::string> args) {
  args.push_back("--explain");
  const CliRun r = test::run_with(args);
  std::size_t at = 0;
  // Each round steps just past one line end, so after four rounds `at` is the start of the fifth
  // line. Where no newline is left, npos + 1 wraps to 0, so substr still gets a valid position.
  for (int line = 0; line < 4; ++line) at = r.out.find('\n', at) + 1;
  return r.out.substr(at);
}

// The seven lines of the anatomy among them (without the lossless texts
// and the conversion error that follow).
std::string explained(std::vector<std::string> args) {
  std::string lines = all_explained(std::move(args)), seven;
  for (std::size_t begin = 0, end; (end = lines.find('\n', begin)) != std::string::npos; begin = end + 1) {
    const std::string line = lines.substr(begin, end + 1 - begin);
    // The filter goes by prefix, not by position, because the anatomy itself varies in length: a
    // Short gives five lines, a quiet NaN four.
    if (!line.starts_with("Shortest: ") && !line.starts_with("Hex float: ") && !line.starts_with("Error: ")) seven += line;
  }
  return seven;
}

// The Hex field's text of a Double's bits.
std::string hex_of(double x) {
  // The bits are copied, not converted, then taken from the top byte down by shifts, so the host's
  // byte order plays no part: 1.0 gives 3f f0 00 00 00 00 00 00, with no space at the end.
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  std::string text;
  for (int i = 7; i >= 0; --i) {
    char group[4];
    std::snprintf(group, sizeof group, i == 0 ? "%02x" : "%02x ", static_cast<unsigned>(bits >> (8 * i) & 0xff));
    text += group;
  }
  return text;
}

TEST(CliExplain, TheDoubleNearestOneTenth) {
  // The host's %a supplies this text, since C leaves the digit before the point to the library. As
  // for the ulp, 0.1 lies between 2^-4 and 2^-3 and has 52 fraction bits, so one step is 2^-56,
  // about 1.388e-17, and 5.55112e-18 over that is 0.40. The neighbours end in 9b and 99 where 0.1
  // ends in 9a.
  char hex_float[32];
  std::snprintf(hex_float, sizeof hex_float, "%a", 0.1);
  // 0.1000000000000000055511151231257827... - 0.1, and that over 2^-56.
  EXPECT_EQ(all_explained({"-v", "0.1"}),
            "Class: normal\n"
            "Sign: 0\n"
            "Exponent: 3fb (-4)\n"  // 0x3fb - 1023
            "Significand: 999999999999a\n"
            "Exact: 0.1000000000000000055511151231257827021181583404541015625\n"
            "Next up: " + hex_of(std::nextafter(0.1, 1.0)) + "\n"
            "Next down: " + hex_of(std::nextafter(0.1, 0.0)) + "\n"
            "Shortest: 0.1\n"
            "Hex float: " + hex_float + "\n"
            "Error: +5.55112e-18 (+0.40 ulp)\n");
}

// Which of the three lines after the seven each value and action gets.
TEST(CliExplain, LosslessLinesAndTheError) {
  struct Case {
    std::vector<std::string> args;
    std::string lines;  // the Shortest, Hex float and Error lines
  };
  // The error is the stored value minus the typed one: 1e-310, below the normal range of Double,
  // is stored as 0, hence -1e-310. Infinity, NaN and the pseudo-denormal get no Shortest or Hex
  // float line. 65504 shortens to 65500 because binary16 numbers are 32 apart there, so 65500
  // still rounds to 65504. In 0x8p-3 the leading digit is the top four bits of the 64-bit
  // significand: 8 / 8 = 1.
  for (const Case& c : {
           Case{{"-v", "1.5"}, "Shortest: 1.5\nHex float: 0x1.8p+0\nError: 0 (exact)\n"},
           Case{{"-x", "3f f8 00 00 00 00 00 00"}, "Shortest: 1.5\nHex float: 0x1.8p+0\n"},  // not a Value commit
           Case{{"-v", "1.5", "-t", "double"}, "Shortest: 1.5\nHex float: 0x1.8p+0\n"},      // not the last action
           Case{{"-v", "-0"}, "Shortest: -0.0\nHex float: -0x0p+0\nError: 0 (exact)\n"},
           Case{{"-v", "1e-310"}, "Shortest: 0.0\nHex float: 0x0p+0\nError: -1e-310 (flushed to zero)\n"},
           Case{{"-v", "1e400"}, "Error: overflow to infinity\n"},
           Case{{"-v", "nan"}, ""},
           Case{{"-t", "short", "-v", "5"}, ""},
           Case{{"-t", "long-double", "-x", "00 00 80 00 00 00 00 00 00 00"}, ""},  // pseudo-denormal
           Case{{"-t", "long-double", "-v", "1"}, "Shortest: 1.0\nHex float: 0x8p-3\nError: 0 (exact)\n"},
           Case{{"-t", "binary16", "-v", "65504"}, "Shortest: 65500.0\nHex float: 0x1.ffcp+15\nError: 0 (exact)\n"},
           Case{{"-t", "binary16", "-v", "0.1"},  // 0x1.998p-4 = 0.0999755859375, 2^-14 the ulp
                "Shortest: 0.1\nHex float: 0x1.998p-4\nError: -2.44141e-05 (-0.40 ulp)\n"},
           Case{{"-t", "quad", "-v", "1"}, "Shortest: 1.0\nHex float: 0x1p+0\nError: 0 (exact)\n"},
       }) {
    const std::string all = all_explained(c.args), seven = explained(c.args);
    // Shows that the filtered lines all stand after the anatomy; only then is the text beyond that
    // length just those lines.
    ASSERT_EQ(all.substr(0, seven.size()), seven);
    EXPECT_EQ(all.substr(seven.size()), c.lines) << c.args[1];
  }
}

// Which lines each kind of encoding gets.
TEST(CliExplain, LinesFollowTheClass) {
  struct Case {
    std::vector<std::string> args;
    std::string lines;
  };
  // Integer neighbours wrap: 32767 goes up to 80 00, and the least Long goes down to 7f ff ff ff.
  // Positive infinity has only a neighbour below, and a NaN has none. The unnormal 3f ff 40 00 ...
  // is worth 2^62 / 2^63 = 0.5, so its neighbours are those of the normal 0.5, 3f fe 80 00 ...,
  // and not the adjacent bit patterns.
  for (const Case& c : {
           Case{{"-t", "short", "-x", "7f ff"},
                "Class: integer\nSign: 0\nExact: 32767\nNext up: 80 00\nNext down: 7f fe\n"},
           Case{{"-t", "long", "-v", "-2147483648"},
                "Class: integer\nSign: 1\nExact: -2147483648\nNext up: 80 00 00 01\nNext down: 7f ff ff ff\n"},
           Case{{"-v", "-0"},
                "Class: zero\nSign: 1\nExponent: 000 (zero or subnormal)\nSignificand: 0000000000000\nExact: -0\n"
                "Next up: 00 00 00 00 00 00 00 01\nNext down: 80 00 00 00 00 00 00 01\n"},
           Case{{"-v", "inf"},
                "Class: infinity\nSign: 0\nExponent: 7ff (infinity or NaN)\nSignificand: 0000000000000\n"
                "Next down: " + hex_of(1.7976931348623157e308) + "\n"},
           Case{{"-t", "float", "-x", "ff c0 00 00"},
                "Class: quiet NaN (indefinite)\nSign: 1\nExponent: ff (infinity or NaN)\nSignificand: 400000\n"},
           Case{{"-t", "float", "-x", "00 00 00 01"},  // 2^-149 (Python: Decimal(1) / 2**149)
                "Class: subnormal\nSign: 0\nExponent: 00 (zero or subnormal)\nSignificand: 000001\n"
                "Exact: 0.00000000000000000000000000000000000000000000140129846432481707092372958328991613128026194187651577"
                "175706828388979108268586060148663818836212158203125\n"
                "Next up: 00 00 00 02\nNext down: 00 00 00 00\n"},
           Case{{"-t", "long-double", "-x", "7f ff 00 00 00 00 00 00 00 00"},
                "Class: pseudo-infinity (the 387 and later raise invalid-operation)\nSign: 0\n"
                "Exponent: 7fff (infinity or NaN)\nSignificand: 0000000000000000\n"},
           Case{{"-t", "long-double", "-x", "c0 00 00 00 00 00 00 00 00 00"},
                "Class: pseudo-zero (the 387 and later raise invalid-operation)\nSign: 1\n"
                "Exponent: 4000 (1)\nSignificand: 0000000000000000\nExact: -0\n"
                "Next up: 00 00 00 00 00 00 00 00 00 01\nNext down: 80 00 00 00 00 00 00 00 00 01\n"},
           Case{{"-t", "long-double", "-x", "3f ff 40 00 00 00 00 00 00 00"},
                "Class: unnormal (the 387 and later raise invalid-operation)\nSign: 0\n"
                "Exponent: 3fff (0)\nSignificand: 4000000000000000\nExact: 0.5\n"
                "Next up: 3f fe 80 00 00 00 00 00 00 01\nNext down: 3f fd ff ff ff ff ff ff ff ff\n"},
       }) {
    EXPECT_EQ(explained(c.args), c.lines) << c.args.back();
  }
}

// 2^-16445 has 16,445 fraction digits: 4,950 zeros, then the 11,495
// digits of 5^16445 (Python: len(str(5**16445)), its first and last digits).
TEST(CliExplain, EveryDigitOfTheSmallestDenormal) {
  // Hex bytes may be typed as single digits. The ten here make significand 1 with exponent field
  // 0, which is worth 2^-16382 / 2^63 = 2^-16445.
  const std::string lines = explained({"-t", "long-double", "-x", "0 0 0 0 0 0 0 0 0 1"});
  const std::string prefix = "Exact: 0." + std::string(4950, '0') + "364519953188";
  const std::size_t at = lines.find("Exact: ");
  ASSERT_NE(at, std::string::npos);
  const std::string exact = lines.substr(at, lines.find('\n', at) - at);
  // 2^-n equals 5^n / 10^n, so it has exactly n fraction digits. Together with this length, the
  // first and last digits checked below catch a text that was rounded or cut short.
  EXPECT_EQ(exact.size(), std::string("Exact: 0.").size() + 16445);
  EXPECT_EQ(exact.substr(0, prefix.size()), prefix);
  EXPECT_EQ(exact.substr(exact.size() - 12), "766845703125");
}

TEST(CliExplain, AnywhereAmongTheActionsAndAfterARejectedText) {
  const CliRun last = test::run_with({"-t", "short", "-v", "5", "--explain"});
  EXPECT_EQ(test::run_with({"--explain", "-t", "short", "-v", "5"}).out, last.out);
  EXPECT_EQ(test::run_with({"--exp", "-t", "short", "-v", "5"}).out, last.out);  // an abbreviation
  // A rejected text stays in its field; the bytes explained are the stored ones.
  const CliRun rejected = test::run_with({"-t", "short", "-v", "5", "-x", "1 2 3", "--explain"});
  // Three bytes do not fit a Short of two, so the last commit fails and sets status 1, though the
  // anatomy is still printed.
  EXPECT_EQ(rejected.status, 1);
  EXPECT_EQ(explained({"-t", "short", "-v", "5", "-x", "1 2 3"}), explained({"-t", "short", "-v", "5"}));
  EXPECT_NE(rejected.out.find("Hex: 1 2 3\n"), std::string::npos);
  // An operand beside --explain is a usage error, hence 2 and not the 1 of a rejected text.
  EXPECT_EQ(test::run_with({"--explain", "extra"}).status, 2);
}

// The class column: the same three columns as without it, then the class.
TEST(DumpClass, AFourthColumnNamesTheClass) {
  struct Case {
    std::string type;
    std::string bytes;  // memory order
    std::vector<std::string> classes;
  };
  // The explicit lengths keep the zero bytes, at which a plain literal would end. With the least
  // significant byte first, 01 00 80 7f is 7f 80 00 01, a signalling NaN. The 24 bytes make six
  // floats and the 50 make five long doubles.
  for (const Case& c : {
           Case{"short", std::string("\x01\x80\xff\xff", 4), {"integer", "integer"}},
           Case{"float", std::string("\x00\x00\x00\x80\x01\x00\x00\x00\x00\x00\x80\x3f\x00\x00\x80\xff"
                                     "\x01\x00\x80\x7f\x00\x00\xc0\x7f", 24),
                {"zero", "subnormal", "normal", "infinity", "signalling NaN", "quiet NaN"}},
           Case{"long-double",
                std::string("\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00"    // denormal
                            "\x00\x00\x00\x00\x00\x00\x00\x80\x00\x00"    // pseudo-denormal
                            "\x00\x00\x00\x00\x00\x00\x00\x40\x00\x40"    // unnormal
                            "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x40"    // pseudo-zero
                            "\x01\x00\x00\x00\x00\x00\x00\x00\xff\x7f",   // pseudo-NaN
                            50),
                {"denormal", "pseudo-denormal", "unnormal", "pseudo-zero", "pseudo-NaN"}},
       }) {
    test::RunSetup setup;
    setup.input = c.bytes;
    const CliRun plain = test::run_with({"dump", "-t", c.type}, setup);
    const CliRun with_class = test::run_with({"dump", "-t", c.type, "--class"}, setup);
    EXPECT_EQ(with_class.status, 0);
    std::string expected;
    std::size_t begin = 0;
    // Each line of the plain run is taken without its newline and gets a tab and the class name,
    // so the first three columns are held to the run without --class and need no texts here.
    for (const std::string& name : c.classes) {
      const std::size_t end = plain.out.find('\n', begin);
      expected += plain.out.substr(begin, end - begin) + "\t" + name + "\n";
      begin = end + 1;
    }
    // begin stands just past the last line used, so equality means that dump wrote exactly one
    // line for each class.
    EXPECT_EQ(begin, plain.out.size());
    EXPECT_EQ(with_class.out, expected) << c.type;
  }
}

}  // namespace
}  // namespace quorvex
