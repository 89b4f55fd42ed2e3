// The core's conversions beside the libraries an engineer would reach for,
// on the same inputs, one table per peer:
//   decimal -> Double     fast_float::from_chars, std::from_chars
//   Double text, 16 digits   std::to_chars(general, 16), double-conversion ToPrecision(16)
//   Float text, 9 digits     std::to_chars(general, 9)
//   80-bit parse             glibc strtold
//   80-bit texts             glibc snprintf "%Lg" and "%.20Lg"
//   binary128 parse          libquadmath strtoflt128 (GNU x86_64 only)
//   binary128 shortest text  libquadmath quadmath_snprintf "%.36Qg" (the same)
// and the 80-bit text across the exponent range, against itself.
//
// Every pair runs as two benchmarks, "<table>/<input>/quorvex" and
// "<table>/<input>/peer"; with --benchmark_repetitions and
// --benchmark_enable_random_interleaving the repetitions of all of them
// are interleaved, and the tables give the medians of each in this one
// run and their ratio.  --markdown=FILE also writes the tables as
// Markdown (bench/run.sh puts them into docs/performance.md).
#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#ifdef QUORVEX_HAVE_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif
#ifdef QUORVEX_HAVE_DOUBLE_CONVERSION
#include <double-conversion/double-conversion.h>
#endif
#ifdef QUORVEX_HAVE_QUADMATH
#include <quadmath.h>
#endif

#include "binary_formats.h"
#include "decimal_digits.h"
#include "decimal_format.h"
#include "decimal_parse.h"
#include "decimal_to_binary.h"
#include "host_reference.h"
#include "lossless_texts.h"
#include "number_parse.h"
#include "value_store.h"
#include "wide_value.h"

#if !(defined(__x86_64__) || defined(__i386__))
#error "the C library comparison needs the x87 80-bit long double"
#endif

namespace quorvex::bench {
namespace {

using testing_support::double_of;
using testing_support::float_of;
using testing_support::host_long_double;

// ---- inputs --------------------------------------------------------------

struct Text {
  // Becomes the middle part of the benchmark's name and the first cell of its table row. It must
  // be unique within a table, as times are collected by name and two inputs with one name would be
  // merged.
  const char* name;
  // Has to be a terminated string, because strtold and strtoflt128 are given no length.
  const char* text;
};

// Decimal texts for the Double conversion: short texts, 16, 17 and 20
// digits, near-ties, the ends of the range, subnormal-range inputs.
const Text kDoubleTexts[] = {
    {"0.1", "0.1"},
    {"1.5", "1.5"},
    {"3", "3"},
    {"1e23", "1e23"},
    {"e_16", "2.718281828459045"},
    {"e_17", "2.7182818284590451"},
    {"digits20", "12345678901234567890"},
    {"digits20_frac", "0.12345678901234567890"},
    {"near_tie20", "9007199254740993.0000"},
    {"tie_half", "4503599627370496.5"},
    {"max", "1.7976931348623157e308"},
    {"min_normal", "2.2250738585072014e-308"},
    {"subnormal", "4.9406564584124654e-324"},
    {"below_normal", "2.2250738585072011e-308"},
    {"huge_exponent", "1e300"},
    {"tiny_exponent", "1e-300"},
};

// Serves both Double and Float values. A Float's pattern sits in the low 32 bits, and the
// formatting closures cut it down to them.
struct Bits {
  const char* name;
  std::uint64_t bits;
};

// Bit patterns fix the exact value without relying on a parser. In 0x4330000000000000, for
// instance, the exponent field is 0x433 = 1075, and 1075 - 1023 = 52 gives 2^52.
const Bits kDoubleValues[] = {
    {"e", 0x4005bf0a8b145769},          {"0.1", 0x3fb999999999999a},        {"1", 0x3ff0000000000000},
    {"123456789012345.6", 0x42dc12218377de66}, {"2^52", 0x4330000000000000}, {"1e23", 0x44b52d02c7e14af6},
    {"1e-5", 0x3ee4f8b588e368f1},       {"max", 0x7fefffffffffffff},        {"min_normal", 0x0010000000000000},
    {"min_subnormal", 0x0000000000000001}, {"subnormal", 0x000fffffffffffff}, {"pi_e100", 0x54b249ad2594c37d},
    {"2^-1000", 0x0170000000000000},
};

// The name 123456792 is the stored value itself: Floats of that size are 8 apart, so most integers
// near it can't be held exactly.
const Bits kFloatValues[] = {
    {"e", 0x402df854},   {"0.1", 0x3dcccccd},       {"1", 0x3f800000},          {"1e8", 0x4cbebc20},
    {"max", 0x7f7fffff}, {"min_normal", 0x00800000}, {"min_subnormal", 0x00000001}, {"123456792", 0x4ceb79a3},
};

// Texts read as C reads them (parse_number, for encode --ieee and the
// types beyond the five): short texts, 17-digit randoms, a 100-digit
// text, subnormals, and the ends of the range.
const Text kCTexts[] = {
    {"0.1", "0.1"},
    {"3", "3"},
    {"1.5", "1.5"},
    {"random17_a", "0.30078125914741364"},
    {"random17_b", "7.2439870211034946e+201"},
    {"random17_c", "-3.8957146582218235e-113"},
    {"random17_d", "1.6180339887498949e+17"},
    {"digits100", "3.141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117068"},
    {"subnormal", "4.9406564584124654e-324"},
    {"subnormal_mid", "1.2345678901234567e-310"},
    {"max", "1.7976931348623157e308"},
    {"min_normal", "2.2250738585072014e-308"},
};

// The same shapes in the range of Float, binary16 and bfloat16 (their
// subnormals: Float's 1.4e-45, binary16's 6e-8).
const Text kNarrowTexts[] = {
    {"0.1", "0.1"},
    {"3", "3"},
    {"1.5", "1.5"},
    {"random9_a", "0.300781259"},
    {"random9_b", "7243.98702"},
    {"random17", "3.8957146582218235e-3"},
    {"digits100", "3.141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117068"},
    {"subnormal_float", "1.4e-45"},
    {"subnormal_half", "5.96e-8"},
    {"max_half", "65504"},
};

// Doubles and Floats for the shortest text: 1, 0.1, 17-digit randoms and
// the extremes.
const Bits kShortestDoubles[] = {
    {"1", 0x3ff0000000000000},        {"0.1", 0x3fb999999999999a},     {"random_a", 0x3fd3400a2c7f37a1},
    {"random_b", 0x69d0a3f5c36a2f11}, {"random_c", 0x8b0b1d6f3e6d4c25}, {"random_d", 0x4382f7e1ad3e5c9b},
    {"max", 0x7fefffffffffffff},      {"min_normal", 0x0010000000000000}, {"min_subnormal", 0x0000000000000001},
    {"2^-1000", 0x0170000000000000},
};
const Bits kShortestFloats[] = {
    {"1", 0x3f800000},         {"0.1", 0x3dcccccd},          {"random_a", 0x3e9a0051}, {"random_b", 0x4ae2a7c5},
    {"random_c", 0xa1c6d5e3},  {"max", 0x7f7fffff},          {"min_normal", 0x00800000},
    {"min_subnormal", 0x00000001},
};

// 80-bit texts: ordinary and the extremes.
const Text kExtendedTexts[] = {
    {"0.1", "0.1"},
    {"e_21", "2.71828182845904523536"},
    {"digits21", "123456789012345678901"},
    {"1e400", "1e400"},
    {"max", "1.18973149535723176502e+4932"},
    {"min_normal", "3.36210314311209350626e-4932"},
    {"near_min", "3.4e-4932"},
    {"1e-4000", "1e-4000"},
    {"1e4000", "1e4000"},
};

// An x87 value in its two parts, kept apart because 80 bits don't fit one integer constant.
struct Extended80 {
  const char* name;
  unsigned top;  // sign and exponent field
  // The leading bit is explicit in this format, so 1.0 times a power of two is 0x8000000000000000
  // and a denormal has that bit clear.
  std::uint64_t significand;
};

// "e_widened" is the Double nearest to e shifted up by 11 bits, so its low 11 bits are zero,
// unlike the full 64-bit "e". The power names follow from the exponent field: 0x670f is 26383, and
// 26383 - 16383 = 10000.
const Extended80 kExtendedValues[] = {
    {"e", 0x4000, 0xadf85458a2bb4a9a},        {"0.1", 0x3ffb, 0xcccccccccccccccd},
    {"e_widened", 0x4000, 0xadf85458a2bb4800}, {"2^64-1", 0x403e, 0xffffffffffffffff},
    {"1e20", 0x4041, 0xad78ebc5ac620000},     {"1e-5", 0x3fee, 0xa7c5ac471b478800},
    {"max", 0x7ffe, 0xffffffffffffffff},      {"min_normal", 0x0001, 0x8000000000000000},
    {"min_denormal", 0x0000, 0x0000000000000001}, {"2^10000", 0x670f, 0x8000000000000000},
    {"2^-10000", 0x18ef, 0x8000000000000000},
};

// binary128 texts of 36 significant digits (the most a value needs to
// read back), ordinary and at the ends of the range.
const Text kBinary128Texts[] = {
    {"0.1_short", "0.1"},
    {"1", "1"},
    {"random36_a", "0.718392045566130980123556102931745208"},
    {"random36_b", "5.66904213851150283219775610238849102e-1234"},
    {"pi", "3.14159265358979323846264338327950288"},
    {"e", "2.71828182845904523536028747135266250"},
    {"0.1", "0.100000000000000000000000000000000000"},
    {"digits36", "123456789012345678901234567890123456"},
    {"1e100", "1.23456789012345678901234567890123457e100"},
    {"1e-100", "9.87654321098765432109876543210987654e-100"},
    {"max", "1.18973149535723176508575932662800702e4932"},
    {"min_normal", "3.36210314311209350626267781732175260e-4932"},
    {"min_subnormal", "6.47517511943802511092443895822764655e-4966"},
    {"1e-2000", "4.44089209850062616169452667344855139e-2000"},
    {"1e3000", "7.77777777777777777777777777777777777e3000"},
};

// binary128 values for the shortest text, given by their texts (read
// with the core when the benchmarks are registered).
const Text kBinary128Values[] = {
    {"1", "1"},
    {"0.1", "0.1"},
    {"random36_a", "0.718392045566130980123556102931745208"},
    {"random36_b", "5.66904213851150283219775610238849102e-1234"},
    {"pi", "3.14159265358979323846264338327950288"},
    {"2^112-1", "5192296858534827628530496329220095"},
    {"1e100", "1e100"},
    {"1e-100", "1e-100"},
    {"max", "0x1.ffffffffffffffffffffffffffffp+16383"},
    {"min_normal", "0x1p-16382"},
    {"min_subnormal", "0x1p-16494"},
    {"2^10000", "0x1p+10000"},
    {"2^-10000", "0x1.23456789abcdef0123456789abcdp-10000"},
};

// Splits the top word as the format does: bit 15 is the sign and the low 15 bits are the biased
// exponent.
Extended extended(const Extended80& x) {
  return {(x.top & 0x8000) != 0, static_cast<std::uint16_t>(x.top & 0x7fff), x.significand};
}

// ---- registration --------------------------------------------------------

struct Table {
  std::string name;     // the benchmarks' first name part
  std::string title;    // the table's heading
  std::string peer;     // what the peer column runs
  // Compared with the median of the table's ratios; 1.5 allows the core one and a half times the
  // peer's time.
  double median_goal;   // quorvex / peer, 0 for none
  // Compared with the largest ratio, or in a table without a peer with slowest over fastest. Here
  // too 0 means no goal.
  double worst_goal;
  // Filled while the benchmarks are registered. The report rebuilds the benchmark names from this
  // list and prints the rows in its order.
  std::vector<std::string> inputs;
};
// Tables are copied in, so a table has to be pushed after its last input was added; later
// additions to the local one would not reach the report.
std::vector<Table> g_tables;

// Registers both halves of a pair under names that differ in their last part. The callables are
// copied into the benchmark closures, since they run after the registering function has returned,
// and must be callable as const objects.
template <typename Core, typename Peer>
void add_pair(Table& table, const std::string& input, Core core, Peer peer) {
  table.inputs.push_back(input);
  // The same pieces are put together again in write_table; a change to the scheme has to be made
  // in both places.
  const std::string base = table.name + "/" + input + "/";
  benchmark::RegisterBenchmark((base + "quorvex").c_str(), [core](benchmark::State& s) {
    for (auto _ : s) core();
  });
  benchmark::RegisterBenchmark((base + "peer").c_str(), [peer](benchmark::State& s) {
    for (auto _ : s) peer();
  });
}

// The exponent sweep has no peer: each input times the core alone.
template <typename Core>
void add_single(Table& table, const std::string& input, Core core) {
  table.inputs.push_back(input);
  benchmark::RegisterBenchmark((table.name + "/" + input + "/quorvex").c_str(), [core](benchmark::State& s) {
    for (auto _ : s) core();
  });
}

// The value, which the compiler must take for unknown: stored where the
// empty asm may change it, and read back.  (Not DoNotOptimize(v): its two
// alternatives, "+m,r", let g++ 12 drop the store of v before it, so that
// what was read back was whatever the stack slot held, the same unset
// bytes for every input.)
template <typename T>
T opaque(T v) {
  asm volatile("" : "+m"(v) : : "memory");
  return v;
}

// One table of Double parsing: the core's double_conversion beside
// `peer_parse(text, double&)` on every text.
template <typename PeerParse>
void add_double_parse_table(Table table, PeerParse peer_parse) {
  for (const Text& t : kDoubleTexts) {
    // The view is made at registration, so measuring the length of the text is not part of the
    // timing.
    const std::string_view text = t.text;
    add_pair(table, t.name, [text] { benchmark::DoNotOptimize(double_conversion(opaque(text))); },
             [text, peer_parse] {
               // The peer hands back its result through the reference; keeping d afterwards stops
               // the parse from being removed as unused.
               double d;
               peer_parse(opaque(text), d);
               benchmark::DoNotOptimize(d);
             });
  }
  g_tables.push_back(table);
}

void register_parsing() {
#ifdef QUORVEX_HAVE_FAST_FLOAT
  add_double_parse_table({"parse_double_fast_float", "Decimal text to Double, conversion alone, beside fast_float",
                          "fast_float::from_chars", 1.5, 3.0, {}},
                         [](std::string_view s, double& d) { fast_float::from_chars(s.data(), s.data() + s.size(), d); });
#endif
  add_double_parse_table({"parse_double_from_chars", "Decimal text to Double, conversion alone, beside std::from_chars",
                          "std::from_chars", 0, 0, {}},
                         [](std::string_view s, double& d) { std::from_chars(s.data(), s.data() + s.size(), d); });

#ifdef QUORVEX_HAVE_FAST_FLOAT
  // Reading as C reads (parse_number): Double and Float beside
  // fast_float's from_chars to the same type, binary16 and bfloat16
  // beside its reading to float.
  const auto add_c_table = [](Table table, const BinaryFormat& format, const auto& texts, auto peer) {
    for (const Text& t : texts) {
      const std::string_view text = t.text;
      add_pair(table, t.name, [text, &format] { benchmark::DoNotOptimize(parse_number(opaque(text), format)); },
               [text, peer] { peer(opaque(text)); });
    }
    g_tables.push_back(table);
  };
  const auto fast_float_as = [](auto zero) {
    return [zero](std::string_view s) {
      auto value = zero;
      fast_float::from_chars(s.data(), s.data() + s.size(), value);
      benchmark::DoNotOptimize(value);
    };
  };
  add_c_table({"c_double_fast_float", "Double read as C reads (parse_number) beside fast_float::from_chars",
               "fast_float::from_chars(double)", 1.0, 1.5, {}},
              kDoubleFormat, kCTexts, fast_float_as(0.0));
  add_c_table({"c_float_fast_float", "Float read as C reads (parse_number) beside fast_float::from_chars",
               "fast_float::from_chars(float)", 1.0, 1.5, {}},
              kFloatFormat, kNarrowTexts, fast_float_as(0.0f));
  add_c_table({"c_binary16_fast_float", "binary16 read as C reads beside fast_float::from_chars to float",
               "fast_float::from_chars(float)", 1.0, 0, {}},
              kBinary16Format, kNarrowTexts, fast_float_as(0.0f));
  add_c_table({"c_bfloat16_fast_float", "bfloat16 read as C reads beside fast_float::from_chars to float",
               "fast_float::from_chars(float)", 1.0, 0, {}},
              kBFloat16Format, kNarrowTexts, fast_float_as(0.0f));
#endif

  Table ld_c{"c_80bit_strtold", "80 bits read as C reads (parse_number) beside glibc strtold", "strtold", 0, 0.5, {}};
  for (const Text& t : kExtendedTexts) {
    const std::string_view text = t.text;
    add_pair(ld_c, t.name, [text] { benchmark::DoNotOptimize(parse_number(opaque(text), kExtendedFormat)); },
             [text] { benchmark::DoNotOptimize(std::strtold(opaque(text.data()), nullptr)); });
  }
  g_tables.push_back(ld_c);

  Table ld{"parse_80bit_strtold", "Decimal text to 80 bits beside glibc strtold", "strtold", 0, 0.5, {}};
  for (const Text& t : kExtendedTexts) {
    const char* text = t.text;
    add_pair(ld, t.name, [text] { benchmark::DoNotOptimize(extended_conversion(opaque(text))); },
             [text] { benchmark::DoNotOptimize(std::strtold(opaque(text), nullptr)); });
  }
  g_tables.push_back(ld);

#ifdef QUORVEX_HAVE_QUADMATH
  Table quad{"parse_binary128_strtoflt128", "Decimal text to binary128 beside libquadmath strtoflt128",
             "strtoflt128", 0, 0.5, {}};
  for (const Text& t : kBinary128Texts) {
    const char* text = t.text;
    add_pair(quad, t.name, [text] { benchmark::DoNotOptimize(parse_number(opaque(text), kBinary128Format)); },
             [text] { benchmark::DoNotOptimize(strtoflt128(opaque(text), nullptr)); });
  }
  g_tables.push_back(quad);
#endif
}

// One table of texts from stored bits: `core(bits)` beside `peer(bits)`.
template <std::size_t N, typename Core, typename Peer>
void add_text_table(Table table, const Bits (&values)[N], Core core, Peer peer) {
  // The array comes in by reference with its length deduced, so the loop covers the whole table
  // without a separate count.
  for (const Bits& b : values) {
    const std::uint64_t bits = b.bits;
    // The core's text is returned and kept here, while the peer closure returns nothing and has to
    // keep its own output from being optimized away.
    add_pair(table, b.name, [bits, core] { benchmark::DoNotOptimize(core(opaque(bits))); },
             [bits, peer] { peer(opaque(bits)); });
  }
  g_tables.push_back(table);
}

// std::to_chars of a host value with `digits` significant digits.
template <typename T>
void to_chars_general(T value, int digits) {
  // Enough for the longest text asked for: 16 digits with sign, point and a three-digit exponent
  // take 23 characters.
  char buf[40];
  benchmark::DoNotOptimize(std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits));
  benchmark::DoNotOptimize(buf);
}

void register_formatting() {
  const auto double_text = [](std::uint64_t bits) { return format_significant_digits(bits, 16); };
  add_text_table({"text_double_to_chars", "Double text, 16 significant digits, beside std::to_chars(general, 16)",
                  "std::to_chars(general, 16)", 1.5, 3.0, {}},
                 kDoubleValues, double_text, [](std::uint64_t bits) { to_chars_general(double_of(bits), 16); });
#ifdef QUORVEX_HAVE_DOUBLE_CONVERSION
  add_text_table({"text_double_double_conversion", "Double text, 16 significant digits, beside double-conversion",
                  "DoubleToStringConverter::ToPrecision(16)", 0, 0, {}},
                 kDoubleValues, double_text, [](std::uint64_t bits) {
                   using double_conversion::DoubleToStringConverter;
                   static const DoubleToStringConverter converter(
                       DoubleToStringConverter::EMIT_POSITIVE_EXPONENT_SIGN | DoubleToStringConverter::NO_TRAILING_ZERO,
                       "INFINITY", "NAN", 'e', -5, 16, 0, 0);
                   char buf[40];
                   double_conversion::StringBuilder builder(buf, sizeof buf);
                   converter.ToPrecision(double_of(bits), 16, &builder);
                   benchmark::DoNotOptimize(builder.Finalize());
                 });
#endif
  add_text_table({"text_float_to_chars", "Float text, 9 significant digits, beside std::to_chars(general, 9)",
                  "std::to_chars(general, 9)", 1.5, 0, {}},
                 kFloatValues,
                 [](std::uint64_t bits) { return format_significant_digits(widen_float(static_cast<std::uint32_t>(bits)), 9); },
                 [](std::uint64_t bits) { to_chars_general(float_of(static_cast<std::uint32_t>(bits)), 9); });

  // The shortest text (dump --value=shortest, --json, Shortest:) from the
  // store beside std::to_chars' shortest text of the host value.
  const auto add_shortest_table = [](Table table, const auto& values, const TypeMode& mode, auto peer) {
    for (const Bits& b : values) {
      ValueStore store{};
      write_le(store, mode.bytes, b.bits);
      add_pair(table, b.name, [store, &mode] { benchmark::DoNotOptimize(shortest_text(opaque(store), mode)); },
               [bits = b.bits, peer] { peer(opaque(bits)); });
    }
    g_tables.push_back(table);
  };
  add_shortest_table({"shortest_double_to_chars", "Double shortest text beside std::to_chars (shortest)",
                      "std::to_chars(double)", 1.0, 1.5, {}},
                     kShortestDoubles, TypeMode::Double, [](std::uint64_t bits) {
                       char buf[40];
                       benchmark::DoNotOptimize(std::to_chars(buf, buf + sizeof buf, double_of(bits)));
                       benchmark::DoNotOptimize(buf);
                     });
  add_shortest_table({"shortest_float_to_chars", "Float shortest text beside std::to_chars (shortest)",
                      "std::to_chars(float)", 1.0, 1.5, {}},
                     kShortestFloats, TypeMode::Float, [](std::uint64_t bits) {
                       char buf[40];
                       benchmark::DoNotOptimize(
                           std::to_chars(buf, buf + sizeof buf, float_of(static_cast<std::uint32_t>(bits))));
                       benchmark::DoNotOptimize(buf);
                     });

  // The 80-bit shortest text (the C-style text of dump --value=shortest)
  // beside glibc's 20 digits.
  Table ld_short{"shortest_80bit_snprintf", "80-bit shortest text beside glibc snprintf(\"%.20Lg\")",
                 "snprintf(\"%.20Lg\")", 0, 0.5, {}};
  for (const Extended80& v : kExtendedValues) {
    const Extended x = extended(v);
    const long double h = host_long_double(x);
    ValueStore store{};
    write_extended(store, x);
    add_pair(ld_short, v.name, [store] { benchmark::DoNotOptimize(shortest_text(opaque(store), TypeMode::LongDouble)); },
             [h] {
               char buf[64];
               benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%.20Lg", opaque(h)));
               benchmark::DoNotOptimize(buf);
             });
  }
  g_tables.push_back(ld_short);

  for (const int precision : {6, 20}) {
    const std::string p = std::to_string(precision);
    Table lg{"text_80bit_snprintf_" + p, "80-bit text, %." + p + "Lg, beside glibc snprintf",
             "snprintf(\"%." + p + "Lg\")", 0, 0.5, {}};
    for (const Extended80& v : kExtendedValues) {
      const Extended x = extended(v);
      const long double h = host_long_double(x);
      add_pair(lg, v.name, [x, precision] { benchmark::DoNotOptimize(format_long_double(opaque(x), precision)); },
               [h, precision] {
                 char buf[64];
                 benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%.*Lg", precision, opaque(h)));
                 benchmark::DoNotOptimize(buf);
               });
    }
    g_tables.push_back(lg);
  }

  // 2^k with all 64 significand bits set, across the 80-bit range.
  Table sweep{"text_80bit_sweep", "80-bit text, 20 digits, across the exponent range", "", 0, 3.0, {}};
  for (int field = 1; field <= 32766; field += 2730) {
    const Extended x{false, static_cast<std::uint16_t>(field), 0xffffffffffffffff};
    add_single(sweep, "2^" + std::to_string(field - 16383),
               [x] { benchmark::DoNotOptimize(format_long_double(opaque(x), 20)); });
  }
  for (const std::uint16_t field : {0, 32766}) {
    const Extended x{false, field, field == 0 ? std::uint64_t{1} : ~std::uint64_t{0}};
    add_single(sweep, field == 0 ? "min_denormal" : "max",
               [x] { benchmark::DoNotOptimize(format_long_double(opaque(x), 20)); });
  }
  g_tables.push_back(sweep);

#ifdef QUORVEX_HAVE_QUADMATH
  // The shortest text as dump writes a binary128 value, from the store,
  // beside libquadmath's 36 digits (the fewest that always read back).
  Table quad{"text_binary128_quadmath", "binary128 shortest text beside libquadmath quadmath_snprintf(\"%.36Qg\")",
             "quadmath_snprintf(\"%.36Qg\")", 0, 0.5, {}};
  for (const Text& t : kBinary128Values) {
    const NumberParse r = parse_number(t.text, kBinary128Format);
    ValueStore store{};
    const uint128 bits = pack_wide(encode_wide(r.value, kBinary128Format), kBinary128Format);
    write_wide(store, 16, bits);
    __float128 q;
    static_assert(sizeof q == sizeof bits);
    std::memcpy(&q, &bits, sizeof q);
    add_pair(quad, t.name, [store] { benchmark::DoNotOptimize(shortest_text(opaque(store), TypeMode::Binary128)); },
             [q] {
               char buf[64];
               benchmark::DoNotOptimize(quadmath_snprintf(buf, sizeof buf, "%.36Qg", opaque(q)));
               benchmark::DoNotOptimize(buf);
             });
  }
  g_tables.push_back(quad);
#endif
}

// ---- how often the fast steps leave an input to the exact ones -------------

// Counts, over random inputs of every format (decimal texts of 1 to 21
// digits over each format's exponent range; significands of any width over
// the 80-bit range at 1 to 30 digits), how many the fast steps decline.
// Not timed: a Markdown paragraph for the report.
std::string fallback_rates() {
  // Runs per format, and once more for binary to decimal, which makes four million conversions in
  // total. They are made even if a filter left most benchmarks out.
  constexpr int kRuns = 1000000;
  // The fixed seed makes the inputs, and so the counts, repeatable from run to run.
  std::mt19937_64 rng(2026);
  struct Range { const char* name; const BinaryFormat* format; int low, high; };
  const Range ranges[] = {{"Float", &kFloatFormat, -66, 40}, {"Double", &kDoubleFormat, -345, 310},
                          {"80-bit", &kExtendedFormat, -4952, 4932}};
  std::ostringstream md;
  md << "Inputs the fast steps leave to the exact arithmetic, out of " << kRuns << " random ones each:";
  for (const Range& r : ranges) {
    int declined = 0;
    for (int i = 0; i < kRuns; ++i) {
      const int count = 1 + static_cast<int>(rng() % 21);
      // 21 digits can exceed 64 bits, whose limit is about 1.8e19, hence the 128-bit type.
      uint128 digits = 0;
      for (int k = 0; k < count; ++k) digits = digits * 10 + rng() % 10;
      // Adding 1 makes the upper end inclusive: for Float, 40 + 66 + 1 = 107 values run from -66
      // to 40.
      const int e = r.low + static_cast<int>(rng() % static_cast<unsigned>(r.high - r.low + 1));
      // An empty result means the fast step declined. Zero digits are replaced by 1, so zero
      // itself is not among the inputs.
      if (!decimal_to_binary_fast(false, digits == 0 ? 1 : digits, e, *r.format)) ++declined;
    }
    md << " decimal to " << r.name << " " << declined << ",";
  }
  int declined = 0;
  for (int i = 0; i < kRuns; ++i) {
    // The random shift spreads the width from 1 to 64 bits, and setting the low bit keeps the
    // significand from being zero.
    const std::uint64_t m = (rng() >> (rng() % 64)) | 1;
    // The remainder is at most 32765, so e runs from -16445 to 16320. With a 64-bit m, m times 2^e
    // then stays below 2^16384 and reaches down to 2^-16445, the smallest 80-bit denormal.
    const int e = -16445 + static_cast<int>(rng() % (16384 + 16445 - 63));
    if (!leading_digits_fast(m, e, 1 + static_cast<int>(rng() % kMaxLeadingDigits))) ++declined;
  }
  md << " binary to decimal digits " << declined << ".\n\n";
  return md.str();
}

// ---- report --------------------------------------------------------------

class TableReporter : public TimesReporter {
 public:
  explicit TableReporter(std::string markdown) : markdown_(std::move(markdown)) {}

  // Builds the whole report as one string, so the console and the file get the same text. The
  // tables come in the order they were registered.
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostringstream md;
    for (const Table& t : g_tables) write_table(md, t);
    md << fallback_rates();
    GetOutputStream() << "\n" << md.str();
    // The temporary stream replaces an existing file, and closes it at the end of the statement.
    if (!markdown_.empty()) std::ofstream(markdown_) << md.str();
  }

 private:
  static std::string fixed(double x, int places) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", places, x);
    return buf;
  }

  // Collects rows and ratios first and writes them afterwards, because the summary needs all
  // inputs and a table may turn out to have none.
  void write_table(std::ostringstream& md, const Table& t) const {
    std::vector<std::pair<double, std::string>> ratios;
    std::ostringstream rows;
    const bool single = t.peer.empty();
    // 0 stands for "none yet", which can't clash with a measured time because times of 0 are
    // skipped before the comparison.
    double fastest = 0, slowest = 0;
    std::string fastest_input, slowest_input;
    for (const std::string& input : t.inputs) {
      const double core = median(t.name + "/" + input + "/quorvex");
      if (core <= 0) continue;
      if (single) {
        rows << "| " << input << " | " << fixed(core, 1) << " |\n";
        if (fastest == 0 || core < fastest) fastest = core, fastest_input = input;
        if (core > slowest) slowest = core, slowest_input = input;
        continue;
      }
      const double peer = median(t.name + "/" + input + "/peer");
      // A pair with one half filtered out has no ratio and gets no row.
      if (peer <= 0) continue;
      // The ratio goes first so that comparing the pairs compares ratios, and the input's name
      // comes along for the summary.
      ratios.push_back({core / peer, input});
      rows << "| " << input << " | " << fixed(core, 1) << " | " << fixed(peer, 1) << " | " << fixed(core / peer, 2)
           << " |\n";
    }
    md << "#### " << t.title << "\n\n";
    if (single) {
      // If no input of the table ran, its heading stands alone.
      if (fastest == 0) return;
      md << "| input | quorvex ns |\n|---|---|\n" << rows.str();
      // Compares the core with itself: with 300 ns at the slowest and 120 ns at the fastest, r is
      // 2.5 and a goal of 3.0 is met.
      const double r = slowest / fastest;
      md << "\nSlowest / fastest: " << fixed(r, 2) << " (" << slowest_input << " / " << fastest_input
         << "); goal <= " << fixed(t.worst_goal, 1) << ": " << (r <= t.worst_goal ? "met" : "not met") << ".\n\n";
      return;
    }
    if (ratios.empty()) return;
    md << "| input | quorvex ns | " << t.peer << " ns | ratio |\n|---|---|---|---|\n" << rows.str();
    std::vector<double> sorted;
    for (const auto& r : ratios) sorted.push_back(r.first);
    std::sort(sorted.begin(), sorted.end());
    const std::size_t m = sorted.size() / 2;
    // As in median, an even count takes the mean of the middle two: for ratios 0.2, 0.3, 0.4 and
    // 0.9 it is 0.35.
    const double med = sorted.size() % 2 == 1 ? sorted[m] : (sorted[m - 1] + sorted[m]) / 2;
    const auto worst = *std::max_element(ratios.begin(), ratios.end());
    md << "\nMedian ratio " << fixed(med, 2) << ", worst " << fixed(worst.first, 2) << " (" << worst.second << ")";
    // Goals are met on equality, and the comparison uses the full ratio, not the two decimals
    // printed.
    if (t.median_goal > 0)
      md << "; median goal <= " << fixed(t.median_goal, 1) << ": " << (med <= t.median_goal ? "met" : "not met");
    if (t.worst_goal > 0)
      md << "; " << (t.median_goal > 0 ? "worst" : "every input") << " goal <= " << fixed(t.worst_goal, 1) << ": "
         << (worst.first <= t.worst_goal ? "met" : "not met");
    md << ".\n\n";
  }

  std::string markdown_;
};

}  // namespace
}  // namespace quorvex::bench

int main(int argc, char** argv) {
  return quorvex::bench::run_benchmarks<quorvex::bench::TableReporter>(argc, argv, [] {
    quorvex::bench::register_parsing();
    quorvex::bench::register_formatting();
  });
}
