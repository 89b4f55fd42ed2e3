// quorvex-cli's lossless and scriptable forms, run in the test process:
// --strict's reasons, dump --value=hex against the C library's %a, %La and
// libquadmath's %Qa, encode --ieee against strtod, strtof, strtold and
// strtoflt128, and the text limits of the types beyond the five.
// (tests/cli_lossless_test.py checks the shortest texts, the Error line,
// the JSON and the round trips against Python.)
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "type_mode.h"

#if defined(QUORVEX_HAVE_QUADMATH)
#include <quadmath.h>
#endif

namespace quorvex {
namespace {

using test::CliRun;
using test::RunSetup;

// A host object's bytes in the order dump reads and encode --raw writes
// them, least significant first, whatever the host's own order.
std::string bytes_of(const void* p, std::size_t n) {
  std::string bytes(static_cast<const char*>(p), n);
  if constexpr (std::endian::native == std::endian::big) std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

// The third column of each dump line.
std::vector<std::string> value_column(const std::string& dump) {
  std::vector<std::string> column;
  for (std::size_t begin = 0, end; (end = dump.find('\n', begin)) != std::string::npos; begin = end + 1) {
    const std::string line = dump.substr(begin, end - begin);
    const std::size_t first = line.find('\t'), second = line.find('\t', first + 1);
    column.push_back(line.substr(second + 1, line.find('\t', second + 1) - second - 1));
  }
  return column;
}

std::string printed(const char* format, double x) {
  char text[64];
  std::snprintf(text, sizeof text, format, x);
  return text;
}

// -v with --strict: what is refused, with which reason, in every kind of
// type; without --strict the same texts are taken as before.
TEST(Strict, RefusesWhatTheTypeDoesNotHoldAsWritten) {
  struct Case {
    const char* type;
    std::string text;
    const char* reason;  // nullptr: taken
  };
  for (const Case& c : {
           Case{"short", "70000", "out of range for Short (-32768 to 32767)"},
           Case{"short", "-32769", "out of range for Short (-32768 to 32767)"},
           Case{"short", "-32768", nullptr},
           Case{"short", " 32767 ", nullptr},
           Case{"long", "2147483648", "out of range for Long (-2147483648 to 2147483647)"},
           Case{"long", "-2147483648", nullptr},
           Case{"long", "00000000000000000000000000007", nullptr},
           Case{"double", "12abc", "more than a number"},
           Case{"double", "abc", "no number"},
           Case{"double", "1e-310", "flushed to zero"},  // a subnormal the dialog's reading flushes
           Case{"double", "0e5", nullptr},
           Case{"double", "-0", nullptr},
           Case{"double", "1e400", "overflow to infinity"},
           Case{"double", "-inf", nullptr},
           Case{"double", "nan", nullptr},
           Case{"float", "3.4028236e38", "overflow to infinity"},
           Case{"float", "1e-50", "flushed to zero"},
           Case{"long-double", "1e5000", "overflow to infinity"},
           Case{"uint8", "256", "out of range for UInt8 (0 to 255)"},
           Case{"uint8", "-1", "out of range for UInt8 (0 to 255)"},
           Case{"int8", "-128", nullptr},
           Case{"int64", "9223372036854775808", "out of range for Int64 (-9223372036854775808 to 9223372036854775807)"},
           Case{"uint64", "18446744073709551615", nullptr},
           Case{"uint16", "12abc", "more than a number"},
           Case{"binary16", "65520", "overflow to infinity"},  // the midpoint above 65504 rounds up
           Case{"binary16", "65519", nullptr},
           Case{"binary16", "1e-8", "underflow to zero"},  // below half of 2^-24
           Case{"binary16", "6e-8", nullptr},              // the smallest subnormal
           Case{"binary16", "", "no number"},
           Case{"float8-e4m3fn", "470", "overflow to NaN"},  // no infinity beyond 448
           Case{"float8-e4m3fn", "464", nullptr},             // a tie that goes to 448
           Case{"float8-e4m3fn", "inf", "Float8 E4M3FN has no infinity"},
           Case{"float8-e4m3fn", "-Infinity", "Float8 E4M3FN has no infinity"},
           Case{"float8-e4m3fn", "infx", "more than a number"},
           Case{"float8-e4m3fn", "-nan", nullptr},
           Case{"float8-e5m2", "-inf", nullptr},
           Case{"binary128", "1e5000", "overflow to infinity"},
       }) {
    const CliRun strict = test::run_with({"-t", c.type, "-v", c.text, "--strict"});
    const CliRun plain = test::run_with({"-t", c.type, "-v", c.text});
    const CliRun before = test::run_with({"-t", c.type});
    if (c.reason == nullptr) {
      EXPECT_EQ(strict.status, 0) << c.type << " " << c.text << ": " << strict.err;
      EXPECT_EQ(strict.out, plain.out) << c.type << " " << c.text;
      continue;
    }
    EXPECT_EQ(strict.status, 1) << c.type << " " << c.text;
    EXPECT_EQ(strict.err, "quorvex-cli: -v " + c.text + ": " + c.reason + "\n");
    // Nothing stored: the bytes are those before the commit; the text stays in its field.
    EXPECT_EQ(strict.out.substr(0, strict.out.find("Value: ")), before.out.substr(0, before.out.find("Value: ")))
        << c.type << " " << c.text;
    EXPECT_NE(strict.out.find("Value: " + c.text + "\n"), std::string::npos) << strict.out;
    // encode --strict gives the same reason with the line's number.
    const CliRun encoded = test::run_with({"encode", "--strict", "-t", c.type}, RunSetup{"0\n" + c.text + "\n"});
    EXPECT_EQ(encoded.status, 1);
    EXPECT_EQ(encoded.err, "quorvex-cli: line 2: " + std::string(c.reason) + ": " + c.text + "\n");
  }
}

// An infinity written as text, in any spelling, is refused by --strict in
// every type that holds none (where -v inf without --strict stores an
// encoding that is no infinity) and taken in every type that holds one;
// so is encode --strict's line.  A NaN is taken where the type holds one.
TEST(Strict, AnInfinityOnlyWhereTheTypeHoldsOne) {
  int with = 0, without = 0;
  for (const TypeMode& info : kAllTypeModes) {
    if (info.is_integer()) continue;
    const std::string type(info.command_name);
    const std::string explained = test::run_with({"-t", type, "-v", "inf", "--explain"}).out;
    const bool holds_infinity = explained.find("\nClass: infinity\n") != std::string::npos;
    ++(holds_infinity ? with : without);
    for (const std::string text : {"inf", "-inf", "INFINITY", "+Infinity", " -iNf "}) {
      const CliRun strict = test::run_with({"-t", type, "-v", text, "--strict"});
      const CliRun encoded = test::run_with({"encode", "--strict", "-t", type}, RunSetup{text + "\n"});
      if (holds_infinity) {
        EXPECT_EQ(strict.status, 0) << type << " " << text << ": " << strict.err;
        EXPECT_EQ(encoded.status, 0) << type << " " << text << ": " << encoded.err;
        continue;
      }
      const std::string reason = std::string(info.label) + " has no infinity";
      EXPECT_EQ(strict.status, 1) << type << " " << text;
      EXPECT_EQ(strict.err, "quorvex-cli: -v " + text + ": " + reason + "\n");
      EXPECT_EQ(encoded.status, 1) << type << " " << text;
      EXPECT_EQ(encoded.err, "quorvex-cli: line 1: " + reason + ": " + text + "\n");
      EXPECT_EQ(encoded.out, "");
    }
    // A NaN is taken where the type holds one, and refused, by --strict as
    // without it, where it holds none.
    const std::string nan_explained = test::run_with({"-t", type, "-v", "nan", "--explain"}).out;
    const std::size_t class_line = nan_explained.find("\nClass: ");
    const bool holds_nan = class_line != std::string::npos &&
                           nan_explained.substr(class_line, nan_explained.find('\n', class_line + 1) - class_line)
                               .ends_with("NaN");
    const CliRun nan = test::run_with({"-t", type, "-v", "nan", "--strict"});
    EXPECT_EQ(nan.status, holds_nan ? 0 : 1) << type;
    if (!holds_nan) {
      EXPECT_EQ(nan.err, "quorvex-cli: -v nan: " + std::string(info.label) + " has no NaN\n") << type;
    }
  }
  EXPECT_GT(with, 0);
  EXPECT_GT(without, 0);
}

// Each text is read up to 256 characters for the types beyond the five,
// 34 for the five (with the usage error they always had).
TEST(TextLimits, FollowTheTypeInForce) {
  const std::string digits = "1." + std::string(254, '0');  // 256 characters, the value 1
  EXPECT_EQ(test::run_with({"-t", "binary16", "-v", digits}).status, 0);
  const CliRun longer = test::run_with({"-t", "binary16", "-v", digits + "0"});
  EXPECT_EQ(longer.status, 2);
  EXPECT_EQ(longer.err.substr(0, longer.err.find('\n')),
            "quorvex-cli: text longer than 256 characters: '" + digits + "0'");
  // A rejected text of that length is reported whole.
  const std::string rejected = digits.substr(0, 255) + "x";
  EXPECT_EQ(test::run_with({"-t", "binary16", "-v", rejected}).err, "You wrongly entered...: " + rejected + "\n");
  EXPECT_EQ(test::run_with({"-t", "binary16", "-x", rejected}).err, "You wrongly entered...: " + rejected + "\n");
  // The limit is that of the type the earlier actions left.
  EXPECT_EQ(test::run_with({"-t", "binary16", "-t", "double", "-v", digits}).status, 2);
  EXPECT_EQ(test::run_with({"-v", std::string(35, '1')}).err.substr(0, 45),
            "quorvex-cli: text longer than 34 characters: ");
  const CliRun encoded = test::run_with({"encode", "-t", "binary16"}, RunSetup{digits + "\n" + digits + "0\n"});
  EXPECT_EQ(encoded.out, "3c 00\n");
  EXPECT_EQ(encoded.err, "quorvex-cli: line 2: longer than 256 characters: " + digits.substr(0, 48) +
                             "... (257 characters)\n");
  EXPECT_EQ(test::run_with({"encode", "--ieee"}, RunSetup{digits + "\n"}).out, "3f f0 00 00 00 00 00 00\n");
}

// dump --value=hex writes what glibc's printf writes for the same value:
// %a for the formats of at most 53 bits (widened to a Double), %La for the
// 80-bit format, libquadmath's %Qa for binary128; inf, -inf, nan beyond.
TEST(DumpHexColumn, MatchesTheCLibrary) {
  std::mt19937_64 rng(20261223);
  std::string doubles, floats, halves;
  std::vector<std::string> want_double, want_float, want_half;
  for (int i = 0; i < 3000; ++i) {
    std::uint64_t bits = rng();
    if (i % 3 == 0) bits &= 0x800fffffffffffffull;  // subnormals and zeros
    if (i % 7 == 0) bits |= 0x7ff0000000000000ull;  // infinities and NaNs
    double d;
    std::memcpy(&d, &bits, 8);
    doubles += bytes_of(&bits, 8);
    want_double.push_back(std::isnan(d) ? "nan" : std::isinf(d) ? (d < 0 ? "-inf" : "inf") : printed("%a", d));
    const auto fbits = static_cast<std::uint32_t>(i % 5 == 0 ? bits & 0x807fffff : bits);
    float f;
    std::memcpy(&f, &fbits, 4);
    floats += bytes_of(&fbits, 4);
    want_float.push_back(std::isnan(f) ? "nan" : std::isinf(f) ? (f < 0 ? "-inf" : "inf") : printed("%a", f));
#if defined(QUORVEX_HAVE_FLOAT16)
    const auto hbits = static_cast<std::uint16_t>(bits >> 7);
    _Float16 h;
    std::memcpy(&h, &hbits, 2);
    const double wide = static_cast<double>(h);
    halves += bytes_of(&hbits, 2);
    want_half.push_back(std::isnan(wide) ? "nan" : std::isinf(wide) ? (wide < 0 ? "-inf" : "inf") : printed("%a", wide));
#endif
  }
  EXPECT_EQ(value_column(test::run_with({"dump", "--value=hex"}, RunSetup{doubles}).out), want_double);
  EXPECT_EQ(value_column(test::run_with({"dump", "-t", "float", "--value=hex"}, RunSetup{floats}).out), want_float);
  if (!halves.empty()) {
    EXPECT_EQ(value_column(test::run_with({"dump", "-t", "half", "--value=hex"}, RunSetup{halves}).out), want_half);
  }

#if defined(__x86_64__) || defined(__i386__)
  std::string extended;
  std::vector<std::string> want_extended;
  for (int i = 0; i < 2000; ++i) {
    unsigned char b[10];
    for (unsigned char& c : b) c = static_cast<unsigned char>(rng());
    // No x87 pseudo-encodings: they have no hex text of their own.
    if (i % 4 == 0) {  // zeros and denormals
      b[9] &= 0x80;
      b[8] = 0;
      b[7] &= 0x7f;
    } else {  // normals, with their integer bit
      b[7] |= 0x80;
      if ((b[9] & 0x7f) == 0 && b[8] == 0) b[8] = 1;
    }
    if (i % 11 == 0) {  // infinities and NaNs
      b[9] |= 0x7f;
      b[8] = 0xff;
      b[7] |= 0x80;
    }
    long double x = 0;
    std::memcpy(&x, b, 10);
    extended += bytes_of(b, 10);
    char text[64];
    std::snprintf(text, sizeof text, "%La", x);
    want_extended.push_back(std::isnan(x) ? "nan" : std::isinf(x) ? (x < 0 ? "-inf" : "inf") : text);
  }
  EXPECT_EQ(value_column(test::run_with({"dump", "-t", "long-double", "--value=hex"}, RunSetup{extended}).out),
            want_extended);
#endif
#if defined(QUORVEX_HAVE_QUADMATH)
  std::string quads;
  std::vector<std::string> want_quad;
  for (int i = 0; i < 2000; ++i) {
    std::uint64_t w[2] = {rng(), rng()};
    if (i % 4 == 0) w[1] &= 0x8000ffffffffffffull;  // zeros and subnormals
    if (i % 9 == 0) w[1] |= 0x7fff000000000000ull;  // infinities and NaNs
    __float128 q;
    std::memcpy(&q, w, 16);
    quads += bytes_of(w, 16);
    char text[80];
    quadmath_snprintf(text, sizeof text, "%Qa", q);
    want_quad.push_back(isnanq(q) ? "nan" : isinfq(q) ? (signbitq(q) ? "-inf" : "inf") : text);
  }
  EXPECT_EQ(value_column(test::run_with({"dump", "-t", "quad", "--value=hex"}, RunSetup{quads}).out), want_quad);
#endif
}

// Random decimal texts of up to 256 characters, hexadecimal floats and
// specials, as strtod reads them.
std::vector<std::string> ieee_texts() {
  std::mt19937_64 rng(7);
  std::vector<std::string> texts{"0.1", "-0", "1e-320", "4.9406564584124654e-324", "2.4703282292062327e-324",
                                 "2.4703282292062328e-324", "1e400", "-1e400", "0x1.8p+0", "-0x1.fffffffffffffp1023",
                                 "0x1p-1074", "0x.8p-1073", "inf", "-Infinity", " \t7.5 ", "1e-4950", "6e-4951",
                                 "1.18973149535723176508575932662800702e4932", "3.4028235677973366e38"};
  for (int i = 0; i < 600; ++i) {
    std::string digits;
    const int count = 1 + static_cast<int>(rng() % (i % 10 == 0 ? 230 : 40));
    for (int k = 0; k < count; ++k) digits += static_cast<char>('0' + rng() % 10);
    const std::size_t point = rng() % (digits.size() + 1);
    std::string text = (rng() % 2 ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point);
    text += "e" + std::to_string(static_cast<int>(rng() % 10000) - 5000 - static_cast<int>(point));
    texts.push_back(text.substr(0, 256));
  }
  return texts;
}

TEST(EncodeIeee, ReadsAsTheCLibraryReads) {
  std::string input;
  std::string want_double, want_float, want_extended, want_quad;
  for (const std::string& t : ieee_texts()) {
    input += t + "\n";
    const double d = std::strtod(t.c_str(), nullptr);
    const float f = std::strtof(t.c_str(), nullptr);
    want_double += bytes_of(&d, 8);
    want_float += bytes_of(&f, 4);
#if defined(__x86_64__) || defined(__i386__)
    const long double x = std::strtold(t.c_str(), nullptr);
    want_extended += bytes_of(&x, 10);
#endif
#if defined(QUORVEX_HAVE_QUADMATH)
    const __float128 q = strtoflt128(t.c_str(), nullptr);
    want_quad += bytes_of(&q, 16);
#endif
  }
  const auto encoded = [&](const char* type) {
    const CliRun r = test::run_with({"encode", "--ieee", "--raw", "-t", type}, RunSetup{input});
    EXPECT_EQ(r.err, "") << type;
    return r.out;
  };
  EXPECT_EQ(encoded("double"), want_double);
  EXPECT_EQ(encoded("float"), want_float);
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_EQ(encoded("long-double"), want_extended);
#endif
#if defined(QUORVEX_HAVE_QUADMATH)
  EXPECT_EQ(encoded("binary128"), want_quad);
#endif
  // Integers: decimal or 0x hex, whole and in range.
  const CliRun ints = test::run_with({"encode", "--ieee", "-t", "short"}, RunSetup{"0x7fff\n-32768\n70000\n12abc\n"});
  EXPECT_EQ(ints.out, "7f ff\n80 00\n");
  EXPECT_EQ(ints.err,
            "quorvex-cli: line 3: You wrongly entered...: 70000\n"
            "quorvex-cli: line 4: You wrongly entered...: 12abc\n");
}

}  // namespace
}  // namespace quorvex
