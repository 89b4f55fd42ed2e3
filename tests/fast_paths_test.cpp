// The fast steps of both conversion directions against the exact steps
// behind them (the dialog's three formats, and parse_number's and the
// shortest digits' steps for every format), the 128-bit powers of five
// against exact integers, and the inputs the fast steps must leave to the
// exact ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "binary_formats.h"
#include "decimal_digits.h"
#include "decimal_format.h"
#include "decimal_parse.h"
#include "decimal_to_binary.h"
#include "field_text_printer.h"
#include "float_texts.h"
#include "host_reference.h"
#include "lossless_texts.h"
#include "number_parse.h"
#include "powers_of_five.h"
#include "reading_edges.h"
#include "shortest_digits.h"
#include "shortest_fast.h"
#include "shortest_interval.h"
#include "store_hex.h"
#include "type_mode.h"
#include "value_store.h"
#include "wide_value.h"

namespace quorvex {

void PrintTo(const BinaryValue& v, std::ostream* os) {
  *os << (v.negative ? "-" : "+") << static_cast<int>(v.kind) << " " << std::hex << v.significand << std::dec
      << " x 2^" << v.exponent;
}
void PrintTo(const LeadingDigits& d, std::ostream* os) { *os << "0." << d.digits() << "e" << d.point; }
void PrintTo(const WideRounding& r, std::ostream* os) {
  *os << (r.value.negative ? "-" : "+") << static_cast<int>(r.value.kind) << " " << std::hex
      << static_cast<std::uint64_t>(r.value.significand >> 64) << ":" << static_cast<std::uint64_t>(r.value.significand)
      << std::dec << " x 2^" << r.value.exponent << (r.exact ? " exact" : "");
}

namespace {

using namespace testing_support;

BigInt big(uint128 x) {
  BigInt b(static_cast<std::uint64_t>(x >> 64));
  b.shift_left(64);
  b.add_small(static_cast<std::uint64_t>(x));
  return b;
}

// Whether 5^q lies in [P, P + 3) x 2^e, and equals P x 2^e, in exact
// integers: both sides multiplied up until no fraction is left.
struct Bounds {
  bool within;
  bool equal;
};
Bounds check_pow5(int q, const Pow5Approximation& p) {
  BigInt power(1), low = big(p.significand), high = big(p.significand + 3);
  if (q >= 0) power.multiply_pow5(q); else { low.multiply_pow5(-q); high.multiply_pow5(-q); }
  if (p.exponent >= 0) { low.shift_left(p.exponent); high.shift_left(p.exponent); }
  else power.shift_left(-p.exponent);
  return {compare(low, power) <= 0 && compare(power, high) < 0, compare(low, power) == 0};
}

TEST(PowersOfFive, EveryEntryBracketsTheExactPower) {
  for (int q = kMinPow5; q <= kMaxPow5; ++q) {
    const Pow5Approximation p = approximate_pow5(q);
    ASSERT_EQ(bit_length(p.significand), 128) << q;
    const Bounds b = check_pow5(q, p);
    ASSERT_TRUE(b.within) << "5^" << q;
    ASSERT_EQ(b.equal, p.exact) << "5^" << q;
  }
}

// The leading 128 bits of 5^q, rounded down, and their exponent, from
// Python's exact fractions: the table may lie up to two units lower.
TEST(PowersOfFive, AgreeWithExactFractions) {
  struct Case { int q; std::uint64_t high, low; int exponent; bool exact; };
  for (const Case& c : {Case{-4952, 0xe0bbe28a8003e4ec, 0x149623d553732535, -11626, false},
                        Case{-1, 0xcccccccccccccccc, 0xcccccccccccccccc, -130, false},
                        Case{27, 0xcecb8f27f4200f3a, 0x0, -65, true},
                        Case{55, 0xd0cf4b50cfe20765, 0xfff4b4e3f741cf6d, 0, true},
                        Case{56, 0x82818f1281ed449f, 0xbff8f10e7a8921a4, 3, false},
                        Case{4980, 0x933a7ad2419ea0b5, 0xbd14f0fa3e24b6ae, 11436, false}}) {
    const uint128 floor = uint128{c.high} << 64 | c.low;
    const Pow5Approximation p = approximate_pow5(c.q);
    EXPECT_LE(p.significand, floor) << c.q;
    EXPECT_LE(floor - p.significand, 2u) << c.q;
    EXPECT_EQ(p.exponent, c.exponent) << c.q;
    EXPECT_EQ(p.exact, c.exact) << c.q;
  }
}

struct FormatCase {
  const char* name;
  const BinaryFormat* format;
  int min_exponent10, max_exponent10;  // what the parser hands over
};
const FormatCase kFormats[] = {{"Float", &kFloatFormat, -66, 40},
                               {"Double", &kDoubleFormat, -345, 310},
                               {"Long Double", &kExtendedFormat, -4952, 4932}};

uint128 random_digits(std::mt19937_64& rng) {
  const int count = 1 + static_cast<int>(rng() % 21);
  uint128 d = 0;
  for (int i = 0; i < count; ++i) d = d * 10 + rng() % 10;
  return d == 0 ? 1 : d;
}

TEST(DecimalToBinary, FastStepAgreesWithTheExactStep) {
  std::mt19937_64 rng(11);
  for (const FormatCase& f : kFormats) {
    int declined = 0;
    constexpr int kRuns = 20000;
    for (int i = 0; i < kRuns; ++i) {
      const uint128 digits = random_digits(rng);
      const int span = f.max_exponent10 - f.min_exponent10 + 1;
      const int e = f.min_exponent10 + static_cast<int>(rng() % static_cast<unsigned>(span));
      const bool negative = rng() & 1;
      const auto fast = decimal_to_binary_fast(negative, digits, e, *f.format);
      if (!fast) {
        ++declined;
        continue;
      }
      ASSERT_EQ(*fast, decimal_to_binary_exact(negative, digits, e, *f.format))
          << f.name << ": " << big(digits).to_hex() << " x 10^" << e;
    }
    EXPECT_LT(declined, kRuns / 1000) << f.name;  // the fast step decides nearly all
  }
}

TEST(LeadingDigits, FastStepAgreesWithTheExactStep) {
  std::mt19937_64 rng(12);
  int declined = 0;
  constexpr int kRuns = 40000;
  for (int i = 0; i < kRuns; ++i) {
    // Significands of every width, exponents of the whole 80-bit range.
    const std::uint64_t m = (rng() >> (rng() % 64)) | 1;
    const int e = -16445 + static_cast<int>(rng() % (16384 + 16445 - 63));
    const int n = 1 + static_cast<int>(rng() % kMaxLeadingDigits);
    const auto fast = leading_digits_fast(m, e, n);
    if (!fast) {
      ++declined;
      continue;
    }
    ASSERT_EQ(*fast, leading_digits_exact(m, e, n)) << std::hex << m << std::dec << " x 2^" << e << " to " << n;
  }
  EXPECT_LT(declined, kRuns / 1000);
}

// Every binary format of the core, for parse_number's steps and the
// shortest digits.
const BinaryFormat* const kEveryFormat[] = {&kFloatFormat,      &kDoubleFormat,       &kExtendedFormat,
                                            &kBinary16Format,   &kBFloat16Format,     &kFloat8E5M2Format,
                                            &kFloat8E4M3FnFormat, &kBinary128Format};

// parse_number's fast steps over up to 38 digits, more beyond them, and the
// whole range of points it hands over for each format.
TEST(DecimalToWide, FastStepsAgreeWithTheExactStep) {
  std::mt19937_64 rng(15);
  for (const BinaryFormat* f : kEveryFormat) {
    const int low = floor_log10_pow2(f->subnormal_quantum() - 1) + 1;
    const int high = floor_log10_pow2(f->max_exponent + 1) + 1;
    int declined = 0;
    constexpr int kRuns = 20000;
    for (int i = 0; i < kRuns; ++i) {
      const int count = 1 + static_cast<int>(rng() % 38);
      uint128 digits = 1 + rng() % 9;
      for (int k = 1; k < count; ++k) digits = digits * 10 + rng() % 10;
      const int point = low + static_cast<int>(rng() % static_cast<unsigned>(high - low + 1));
      const bool truncated = count == 38 && (rng() & 1) != 0;
      const bool negative = (rng() & 1) != 0;
      const auto fast = decimal_to_wide_fast(negative, digits, point - count, truncated, *f);
      if (!fast) {
        ++declined;
        continue;
      }
      ASSERT_EQ(*fast, decimal_to_wide_exact(negative, digits, point - count, truncated, *f))
          << "precision " << f->precision << ": " << big(digits).to_hex() << " x 10^" << (point - count);
    }
    EXPECT_LT(declined, kRuns / 100) << "precision " << f->precision;  // the fast steps decide nearly all
  }
  // Ties, settled as binary fractions or by an exact power, to the even
  // neighbour: binary16 2049 and 2051 (between multiples of 2), 0.5 +
  // 2^-12 (half its last place above 0.5), E4M3FN 464 (to 448, whose
  // neighbour above is the NaN's encoding).
  struct Tie { const BinaryFormat* format; uint128 digits; int exponent10; uint128 significand; int exponent; };
  for (const Tie& t : {Tie{&kBinary16Format, 2049, 0, 0x400, 1}, Tie{&kBinary16Format, 2051, 0, 0x402, 1},
                       Tie{&kBinary16Format, 500244140625, -12, 0x400, -11},
                       Tie{&kFloat8E4M3FnFormat, 464, 0, 0xe, 5}}) {
    const auto fast = decimal_to_wide_fast(false, t.digits, t.exponent10, false, *t.format);
    ASSERT_TRUE(fast) << big(t.digits).to_hex();
    EXPECT_EQ(*fast, decimal_to_wide_exact(false, t.digits, t.exponent10, false, *t.format));
    EXPECT_EQ(fast->value, (WideValue{false, ValueClass::Finite, t.significand, t.exponent}));
    EXPECT_FALSE(fast->exact);
  }
}

// The shortest digits' 64- and 128-bit steps against BigInt alone, over
// random encodings of every format (and some in other scalings), and the
// documented examples both ways.
TEST(ShortestDigits, FastStepsAgreeWithTheExactStep) {
  std::mt19937_64 rng(16);
  for (const BinaryFormat* f : kEveryFormat) {
    const unsigned finite_fields = f->specials == Specials::NanOnly ? f->max_field() + 1 : f->max_field();
    for (int i = 0; i < 4000; ++i) {
      const uint128 stored = (uint128{rng()} << 64 | rng()) & wide_stored_mask(*f);
      const auto field = static_cast<std::uint32_t>(i % 8 == 0 ? i % 3 : rng() % finite_fields);
      const WideValue v = decode_wide({false, field, stored}, *f);
      if (v.kind != ValueClass::Finite) continue;
      const int up = static_cast<int>(rng() % 4) * (128 - bit_length(v.significand)) / 3;
      ASSERT_EQ(shortest_digits(v.significand << up, v.exponent - up, *f),
                shortest_digits_exact(v.significand << up, v.exponent - up, *f))
          << "precision " << f->precision << ": " << big(v.significand).to_hex() << " x 2^" << v.exponent;
    }
  }
  struct Example { const BinaryFormat* format; uint128 significand; int exponent; const char* digits; int point; };
  for (const Example& e : {Example{&kDoubleFormat, 0x1999999999999a, -56, "1", 0},
                           Example{&kBinary16Format, 0x7ff, 5, "655", 5}, Example{&kBinary16Format, 1, -24, "6", -7},
                           Example{&kFloat8E4M3FnFormat, 0xe, 5, "45", 3}}) {
    for (const DecimalDigits& d : {shortest_digits(e.significand, e.exponent, *e.format),
                                   shortest_digits_exact(e.significand, e.exponent, *e.format)}) {
      EXPECT_EQ(d.digits(), e.digits);
      EXPECT_EQ(d.point, e.point) << e.digits;
    }
  }
}

// Exact ties below the point: the bracket cannot see them, the binary
// fraction digits / 5^k x 2^-k settles them, ties to even, as the exact
// step does.  The expected results are the host's correctly rounded ones.
// The shortest digits in words (Double, Float, binary16, bfloat16)
// against BigInt alone: every binary16 and bfloat16 encoding, and for
// Float and Double random encodings with the shapes that test the
// interval's ends: binade bottoms, the smallest normal binade, subnormals,
// odd and even significands, integers, the largest finite values.
TEST(ShortestWords, AgreeWithTheExactStep) {
  const auto check = [](std::uint64_t bits, const BinaryFormat& f) {
    const BinaryValue v = decode(unpack(bits, f), f);
    if (v.kind != ValueClass::Finite) return;
    DecimalDigits words;
    ASSERT_TRUE(shortest_digits_words(v.significand, v.exponent, f, words));
    ASSERT_EQ(words, shortest_digits_exact(v.significand, v.exponent, f)) << std::hex << bits;
  };
  for (const BinaryFormat* f : {&kBinary16Format, &kBFloat16Format})
    for (std::uint64_t bits = 0; bits < 0x10000; ++bits) check(bits, *f);
  std::mt19937_64 rng(23);
  for (const BinaryFormat* f : {&kFloatFormat, &kDoubleFormat}) {
    const int stored = f->stored_bits();
    const std::uint64_t fraction = (std::uint64_t{1} << stored) - 1;
    const std::uint64_t top = f->max_field();
    for (int i = 0; i < 30000; ++i) {
      const std::uint64_t r = rng();
      const std::uint64_t field = i % 5 == 0 ? rng() % 3 : (i % 5 == 1 ? top - 1 - rng() % 2 : rng() % top);
      const std::uint64_t significand = i % 3 == 0 ? 0 : (i % 3 == 1 ? fraction - rng() % 4 : r & fraction);
      check(field << stored | significand, *f);
    }
  }
  EXPECT_FALSE(shortest_words_serve(kFloat8E5M2Format));
  EXPECT_FALSE(shortest_words_serve(kExtendedFormat));
}

// The shortest texts written from the digits' word against append_repr of
// the exact step's digits: every binary16 and bfloat16 encoding, both
// signs, and for Float and Double random encodings of the shapes above and
// of every decimal exponent, so that each piece of the layout (0.000ddd,
// dd.ddd, ddd000.0, d.ddde+xx, three exponent digits) meets every count of
// digits; the documented examples as texts.
TEST(ShortestWords, TextsAgreeWithTheExactStep) {
  const auto other = [](const ValueStore&, const TypeMode&) { return std::optional<FieldText>("other"); };
  const auto check = [other](std::uint64_t bits, const TypeMode& mode) {
    const BinaryFormat& f = *mode.format;
    ValueStore store{};
    write_le(store, mode.bytes, bits);
    const BinaryValue v = decode(unpack(bits, f), f);
    std::optional<FieldText> expected;
    if (v.kind == ValueClass::Zero || v.kind == ValueClass::Finite) {
      expected.emplace();
      if (v.kind == ValueClass::Zero) append_zero_repr(*expected, v.negative);
      else append_repr(*expected, v.negative, shortest_digits_exact(v.significand, v.exponent, f));
    }
    ASSERT_EQ(shortest_text_words(store, mode, other), expected) << std::hex << bits;
  };
  for (const TypeMode* mode : {&TypeMode::Binary16, &TypeMode::BFloat16})
    for (std::uint64_t bits = 0; bits < 0x10000; ++bits) check(bits, *mode);
  std::mt19937_64 rng(31);
  for (const TypeMode* mode : {&TypeMode::Float, &TypeMode::Double}) {
    const BinaryFormat& f = *mode->format;
    const int stored = f.stored_bits();
    const std::uint64_t fraction = (std::uint64_t{1} << stored) - 1;
    const std::uint64_t top = f.max_field();
    for (int i = 0; i < 40000; ++i) {
      const std::uint64_t field = i % 5 == 0 ? rng() % 3 : (i % 5 == 1 ? top - 1 - rng() % 2 : rng() % (top + 1));
      // Fewer random fraction bits make values of fewer digits.
      const std::uint64_t r = rng() & (fraction << (rng() % stored)) & fraction;
      const std::uint64_t significand = i % 7 == 0 ? 0 : (i % 7 == 1 ? fraction - rng() % 4 : r);
      check((rng() & 1) << (stored + f.exponent_bits) | field << stored | significand, *mode);
    }
    // 10^k and 10^k + a few units in the last place, for every k.
    for (int k = -330; k <= 310; ++k) {
      char text[16];
      std::snprintf(text, sizeof text, "1e%d", k);
      const std::uint64_t bits =
          f.precision == 53 ? bits_of(std::strtod(text, nullptr)) : std::uint64_t{bits_of(std::strtof(text, nullptr))};
      for (std::uint64_t u = 0; u < 3; ++u) check(bits + u, *mode);
    }
  }
  const auto text_of = [other](const TypeMode& mode, std::uint64_t bits) {
    ValueStore store{};
    write_le(store, mode.bytes, bits);
    return shortest_text_words(store, mode, other);
  };
  EXPECT_EQ(text_of(TypeMode::Double, 0x3fb999999999999a), FieldText("0.1"));
  EXPECT_EQ(text_of(TypeMode::Binary16, 0x7bff), FieldText("65500.0"));
  // Every other type, and a served format over other bytes, goes to `other`.
  TypeMode wide_double = TypeMode::Double;
  wide_double.bytes = 10;
  for (const TypeMode* mode : {&TypeMode::Binary128, &TypeMode::LongDouble, &TypeMode::Float8E5M2, &TypeMode::Long,
                               static_cast<const TypeMode*>(&wide_double)})
    EXPECT_EQ(shortest_text_words(ValueStore{{0x00, 0x3c}}, *mode, other), FieldText("other")) << mode->label.view();
}

// shortest_decimal's scaled steps (every format beyond the four of the
// words) against BigInt alone, in every format of the type table and three
// given by their widths: every encoding of the formats of up to 12 bits;
// for the wider ones random encodings and the shapes the interval's rules
// turn on: binade bottoms (fraction 0) at the lowest and highest fields and
// every sixteenth between, the same one unit up and down, IBM's hex-binade
// bottoms (leading hex digit 1, the rest 0) and the least normalized value,
// the bottoms of VAX and E8M0, which have no subnormals, the largest
// finite values, subnormals and unnormalized IBM fractions, and fractions
// of few leading bits (values of few digits).  Each value's text too
// (assign_repr against append_repr of the exact digits), and through the
// copies compiled for one format (shortest_decimal_of).
TEST(ShortestDigits, ScaledStepsAgreeWithTheExactStepInEveryFormat) {
  struct Compiled {
    const BinaryFormat* format;
    ShortestDecimal (*shortest)(uint128, int);
  };
#define QUORVEX_COMPILED(F) {&F, shortest_decimal_of<F>}
  const Compiled compiled[] = {
      QUORVEX_COMPILED(kBinary16Format),     QUORVEX_COMPILED(kBFloat16Format), QUORVEX_COMPILED(kFloat8E5M2Format),
      QUORVEX_COMPILED(kFloat8E4M3FnFormat), QUORVEX_COMPILED(kExtendedFormat), QUORVEX_COMPILED(kBinary128Format),
      QUORVEX_COMPILED(kIbm32Format),        QUORVEX_COMPILED(kIbm64Format),    QUORVEX_COMPILED(kVaxFFormat),
      QUORVEX_COMPILED(kVaxDFormat),         QUORVEX_COMPILED(kVaxGFormat)};
#undef QUORVEX_COMPILED
  std::vector<BinaryFormat> formats;
  for (const TypeMode& mode : kAllTypeModes)
    if (mode.format && !shortest_words_serve(*mode.format)) formats.push_back(*mode.format);
  formats.push_back(ieee_like_format(11, 40, Specials::Fnuz));
  formats.push_back(ieee_like_format(2, 5, Specials::Finite, 0));
  formats.push_back(ieee_like_format(15, 100, Specials::Finite));
  std::mt19937_64 rng(47);
  for (const BinaryFormat& f : formats) {
    const Compiled* own = nullptr;
    for (const Compiled& c : compiled)
      if (*c.format == f) own = &c;
    const auto check = [&](std::uint32_t field, uint128 stored) {
      const bool negative = f.sign_bit && (rng() & 1) != 0;
      const WideValue v = decode_wide({negative, field & f.max_field(), stored & wide_stored_mask(f)}, f);
      if (v.kind != ValueClass::Finite) return;
      const DecimalDigits exact = shortest_digits_exact(v.significand, v.exponent, f);
      const ShortestDecimal d = shortest_decimal(v.significand, v.exponent, f);
      ASSERT_EQ(digits_of(d), exact) << "precision " << f.precision << ", field " << field << ", fraction "
                                     << big(stored & wide_stored_mask(f)).to_hex();
      FieldText expected, text("x");
      append_repr(expected, negative, exact);
      assign_repr(text, negative, d);
      ASSERT_EQ(text.view(), expected.view());
      if (own != nullptr) {
        ASSERT_EQ(own->shortest(v.significand, v.exponent), d);
      }
    };
    if (f.value_bits() <= 12) {
      for (uint128 bits = 0; bits >> f.value_bits() == 0; ++bits) {
        const WideFields x = unpack_wide(bits, f);
        check(x.exponent, x.significand);
      }
      continue;
    }
    const uint128 all = wide_stored_mask(f);
    // The integer bit where it is stored (the 80-bit format), else 0.
    const uint128 integer = f.explicit_integer_bit && f.radix_bits == 1 ? wide_integer_bit(f) : 0;
    const uint128 hex_one = uint128{1} << (f.precision - 4);  // IBM's leading hex digit 1
    const unsigned top = f.max_field();
    for (unsigned field = 0; field <= top; field = field < 3 || field + 3 >= top ? field + 1 : std::min(top - 2, field + top / 16 + 1)) {
      const uint128 lead = field == 0 ? 0 : integer;
      for (const uint128 fraction :
           {uint128{0}, uint128{1}, uint128{2}, all, all - 1, all >> 1, hex_one, hex_one + 1, hex_one - 1,
            all & ~(all >> 3), all & ~(all >> 9), all & ~(all >> 2) & (uint128{rng()} << 64 | rng())})
        check(field, fraction | lead);
    }
    for (int i = 0; i < 10000; ++i) {
      const uint128 r = (uint128{rng()} << 64 | rng()) & (all << (rng() % (f.stored_bits() + 1)));
      const auto field = static_cast<std::uint32_t>(rng() % (top + 1));
      check(field, r | (field == 0 ? 0 : integer));
    }
  }
}

// The examples of shortest_interval.h.
TEST(ShortestInterval, DocumentedExamples) {
  using namespace shortest_interval;
  const Interval tenth = interval_of<false>(0x1999999999999a, -56, kDoubleFormat);
  EXPECT_EQ(tenth.v4, uint128{0x1999999999999a} * 4);
  EXPECT_EQ(tenth.below, 2u);
  EXPECT_EQ(tenth.above, 2u);
  EXPECT_EQ(tenth.e2, -58);
  EXPECT_TRUE(tenth.low_inclusive && tenth.high_inclusive);
  WordDecimal d{};
  ASSERT_TRUE(interval_digits_words(tenth, d));
  EXPECT_EQ(d.digits, 1000000000000000u);
  EXPECT_EQ(d.exponent, -16);
  const Interval sixteenth = interval_of<true>(uint128{1} << 20, -24, kIbm32Format);
  EXPECT_EQ(sixteenth.v4, uint128{1} << 25);
  EXPECT_EQ(sixteenth.below, 1u);
  EXPECT_EQ(sixteenth.above, 16u);
  EXPECT_EQ(sixteenth.e2, -29);
  ASSERT_TRUE(interval_digits_words(sixteenth, d));
  EXPECT_EQ(d.digits, 625000u);
  EXPECT_EQ(d.exponent, -7);
}

// The shortest digits' step in 64-bit words over any interval (every
// format of up to 56 bits) against BigInt alone: random encodings of
// every such format of the type table and two given by their widths,
// where it must settle every value (it leaves only a point within about
// 2^-64 of an integer), and the values whose points are integers after
// the scaling, n x 10^j for small n (its step for a power of five that
// divides a point), the end points' too (one unit away), which it must
// settle as well.
TEST(ShortestInterval, WordStepAgreesWithTheExactStep) {
  using namespace shortest_interval;
  std::vector<BinaryFormat> formats;
  for (const TypeMode& mode : kAllTypeModes)
    if (mode.format && mode.format->precision <= 56) formats.push_back(*mode.format);
  formats.push_back(ieee_like_format(11, 40, Specials::Fnuz));
  formats.push_back(ieee_like_format(8, 55, Specials::Finite));
  std::mt19937_64 rng(59);
  for (const BinaryFormat& f : formats) {
    // Whether the step settles significand x 2^exponent, and if so as the exact step does.
    const auto check = [&](uint128 significand, int exponent) {
      const Interval in = binary_with_subnormals(f) ? interval_of<false>(significand, exponent, f)
                                                    : interval_of<true>(significand, exponent, f);
      WordDecimal d;
      if (!interval_digits_words(in, d)) return false;
      uint128 digits = d.digits;
      int level = d.exponent;
      digit_words::strip_trailing_zeros(digits, level);
      EXPECT_EQ(digits_of({digits, level}), shortest_digits_exact(significand, exponent, f))
          << "precision " << f.precision << ": " << big(significand).to_hex() << " x 2^" << exponent;
      return true;
    };
    // A value of f (in its range, in its precision)?
    const auto holds = [&](uint128 significand, int exponent) {
      const int leading = bit_length(significand) - 1 + exponent;
      return bit_length(significand) <= f.precision - (f.radix_bits - 1) && leading >= f.min_exponent &&
             leading <= f.max_exponent;
    };
    int declined = 0;
    for (int i = 0; i < 20000; ++i) {
      const WideValue v = decode_wide(unpack_wide(uint128{rng()}, f), f);
      if (v.kind != ValueClass::Finite) continue;
      if (f.radix_bits != 1 && bit_length(v.significand) - 1 + v.exponent < f.min_exponent) continue;  // no text
      if (!check(v.significand, v.exponent)) ++declined;
    }
    EXPECT_EQ(declined, 0) << "precision " << f.precision;
    for (std::uint64_t n = 1; n < 200; n += 7)
      for (int j = 0; j <= 24; ++j) {
        const uint128 significand = uint128{n} * kExactPowersOfFive[static_cast<std::size_t>(j)];
        for (const int shift : {0, 1}) {  // n x 10^j and a near one
          const uint128 m = (significand << shift) + static_cast<uint128>(shift);
          if (!holds(m, j - shift)) continue;
          EXPECT_TRUE(check(m, j - shift)) << "precision " << f.precision << ": " << n << "e" << j;
        }
      }
  }
}

// The lossless texts of the types whose texts are compiled for their
// format (the encoding read in words, VAX's words swapped in a register),
// against the value read byte by byte and the exact digits: random bytes,
// and the encodings the intervals turn on (hex-binade and binade bottoms,
// the least and largest values, IBM's unnormalized fractions, VAX's dirty
// zeros and reserved operands).
TEST(ShortestDigits, CompiledTextsAgreeWithTheExactStep) {
  std::mt19937_64 rng(53);
  for (const TypeMode* mode : {&TypeMode::Ibm32, &TypeMode::Ibm64, &TypeMode::VaxF, &TypeMode::VaxD, &TypeMode::VaxG,
                               &TypeMode::Binary128}) {
    const BinaryFormat& f = *mode->format;
    const auto check = [&](const ValueStore& store) {
      const WideValue v = read_value(store, f);
      std::optional<FieldText> shortest, hex;
      if (v.kind == ValueClass::Zero || v.kind == ValueClass::Finite) {
        hex.emplace();
        append_hex_float(*hex, v, f);
        const bool below_least = f.radix_bits != 1 && v.kind == ValueClass::Finite &&
                                 bit_length(v.significand) - 1 + v.exponent < f.min_exponent;
        if (!below_least) {
          shortest.emplace();
          if (v.kind == ValueClass::Zero) append_zero_repr(*shortest, v.negative);
          else append_repr(*shortest, v.negative, shortest_digits_exact(v.significand, v.exponent, f));
        }
      }
      ASSERT_EQ(shortest_text(store, *mode), shortest) << mode->label.view() << " " << hex_of(store, *mode);
      ASSERT_EQ(hex_float_text(store, *mode), hex) << mode->label.view() << " " << hex_of(store, *mode);
    };
    const uint128 all = wide_stored_mask(f);
    const uint128 hex_one = uint128{1} << (f.precision - 4);
    const unsigned top = f.max_field();
    for (const unsigned field : {0u, 1u, 2u, top / 2, top - 1, top})
      for (const uint128 fraction : {uint128{0}, uint128{1}, all, all - 1, hex_one, hex_one - 1, hex_one + 1, all >> 1})
        for (const bool sign : {false, true}) {
          ValueStore store{};
          write_encoding(store, f, pack_wide({sign, field, fraction}, f));
          check(store);
        }
    for (int i = 0; i < 20000; ++i) {
      ValueStore store{};
      for (std::uint8_t& b : store.bytes) b = static_cast<std::uint8_t>(rng());
      check(store);
    }
  }
}


// parse_number's one-pass reading against its general steps alone, over
// random texts of 1 to 110 digits (leading zeros, points, exponents,
// spaces, signs, text after the number) and texts at and next to the
// midpoints between neighbouring values, for every format.
TEST(NumberRead, AgreesWithTheGeneralSteps) {
  std::mt19937_64 rng(29);
  for (const BinaryFormat* f : kEveryFormat) {
    const bool wide_range = f->exponent_bits == 15;
    for (int i = 0; i < 4000; ++i) {
      std::string text;
      if (i % 2 == 0) {
        if (rng() % 8 == 0) text += ' ';
        if (rng() % 3 == 0) text += "+-"[rng() % 2];
        std::string digits(rng() % 5 == 0 ? rng() % 25 : 0, '0');
        const int count = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? 110 : 40));
        for (int k = 0; k < count; ++k) digits += static_cast<char>('0' + rng() % 10);
        if (rng() % 2) digits.insert(rng() % (digits.size() + 1), ".");
        text += digits;
        if (rng() % 2) {
          const int range = wide_range ? 5000 : (f->exponent_bits == 11 ? 340 : 50);
          text += "eE"[rng() % 2] + std::to_string(static_cast<int>(rng() % (2 * range + 1)) - range);
        }
        if (rng() % 5 == 0) text += "x";
      } else {
        // A midpoint, or a value of the format, whole, cut short, or one
        // digit changed, or with a 1 far below it.
        // (The 15-bit formats from 2^-6000 to 2^6000: BigInt's room.)
        const int low = wide_range ? -6000 : f->subnormal_quantum(), high = wide_range ? 6000 : f->max_exponent;
        const int exponent = low + static_cast<int>(rng() % static_cast<unsigned>(high - low));
        const uint128 m = (uint128{rng()} << 64 | rng()) >> (128 - f->precision);
        std::string s = rng() % 2 ? exact_text(2 * m + 1, exponent - 1) : exact_text(m | 1, exponent);
        switch (rng() % 4) {
          case 1: if (s.size() > 5) s.resize(5 + rng() % (s.size() - 5)); break;
          case 2: s += std::string(rng() % 30, '0') + "1"; break;
          case 3: if (s.back() != '.') s.back() = static_cast<char>('0' + rng() % 10); break;
          default: break;
        }
        if (s.size() > 250) s.resize(250);
        text = (rng() % 2 ? "-" : "") + s;
      }
      ASSERT_EQ(parse_number(text, *f), parse_number_general(text, *f)) << text;
    }
  }
}

// The word steps of the formats of up to 53 bits, each piece against the
// general steps: every midpoint and every value of binary16 and bfloat16
// written out in full and with its last digit one up and one down (ties
// settled in integers, texts of up to 19 digits and the longer ones);
// Double and Float integers times powers of ten and binary fractions
// divided by them (exact at e = -27 to 27, and just past it); 19 digits
// with the products' second step and the range's ends; texts of more than
// 38 digits, with only zeros after the 38th (kept whole) and with a
// nonzero digit far after it (truncated).  The expected results are
// parse_number_general's, and for Double and Float the host's strtod and
// strtof.
TEST(NumberRead, WordStepsAgreeWithTheGeneralSteps) {
  const auto check = [](const std::string& text, const BinaryFormat& f) {
    const NumberParse r = parse_number(text, f);
    ASSERT_EQ(r, parse_number_general(text, f)) << text;
    if ((f == kDoubleFormat || f == kFloatFormat) && r.value.kind == ValueClass::Finite) {
      {
        const uint128 bits = pack_wide(encode_wide(r.value, f), f);
        if (f == kDoubleFormat) EXPECT_EQ(static_cast<std::uint64_t>(bits), bits_of(std::strtod(text.c_str(), nullptr))) << text;
        else EXPECT_EQ(static_cast<std::uint32_t>(bits), bits_of(std::strtof(text.c_str(), nullptr))) << text;
      }
    }
  };
  for (const BinaryFormat* f : {&kBinary16Format, &kBFloat16Format})
    for (int odd = 1; odd < 1 << (f->precision + 1); odd += 2)
      for (int exponent = f->subnormal_quantum() - 1; exponent + bit_length(odd) - 1 <= f->max_exponent + 1; ++exponent) {
        const std::string text = exact_text(static_cast<uint128>(odd), exponent);
        for (int by : {0, -1, 1}) check(nudged(text, by), *f);
        if (::testing::Test::HasFatalFailure()) return;
      }
  std::mt19937_64 rng(37);
  for (const BinaryFormat* f : {&kDoubleFormat, &kFloatFormat}) {
    for (int i = 0; i < 20000; ++i) {
      const std::uint64_t digits = rng() >> (rng() % 64);
      const int e = static_cast<int>(rng() % 61) - 30;
      check(std::to_string(digits) + "e" + std::to_string(e), *f);
      // A binary fraction of up to 19 digits: an odd number over 2^k, k <= 27.
      const uint128 odd = (rng() >> (rng() % 64)) | 1;
      const std::string fraction = exact_text(odd, -static_cast<int>(rng() % 28));
      if (fraction.size() <= 20) check(fraction, *f);
      // 19 digits anywhere in the range, the subnormals and the largest values among them.
      std::string text = std::to_string(1000000000000000000 + rng() % 9000000000000000000);
      const int range = f->exponent_bits == 11 ? 330 : 48;
      text += "e" + std::to_string(static_cast<int>(rng() % (2 * range)) - range - 18);
      check(text, *f);
      // More than 38 digits: zeros after the 38th, or a nonzero one far after it.
      std::string longer = std::to_string(rng() % 10000000000) + "." + std::string(30, '7') + std::string(rng() % 20, '0');
      check(longer, *f);
      check(longer + std::string(rng() % 80, '0') + "1e-" + std::to_string(rng() % 40), *f);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// The one-pass reading of every format it serves, at the edges where its
// steps decide (reading_edges.h: values and midpoints at the bottoms and
// tops of binades, subnormals, the ends of the range, integers around
// 2^precision, binary fractions, powers of ten where the words' exact
// reach ends, texts of 19 to 39 digits and zeros after them), against the
// general steps' exact rounding, and for Double, Float and the 80-bit
// format against the host's strtod, strtof and strtold.
TEST(NumberRead, EdgesAgreeWithTheGeneralStepsAndTheHost) {
  for (const BinaryFormat* f :
       {&kDoubleFormat, &kFloatFormat, &kBinary16Format, &kBFloat16Format, &kExtendedFormat, &kBinary128Format}) {
    for (const std::string& text : edge_texts(*f)) {
      const NumberParse r = parse_number(text, *f);
      ASSERT_EQ(r, parse_number_general(text, *f)) << text << ", precision " << f->precision;
      const uint128 bits = pack_wide(encode_wide(r.value, *f), *f);
      if (*f == kDoubleFormat) {
        ASSERT_EQ(static_cast<std::uint64_t>(bits), bits_of(std::strtod(text.c_str(), nullptr))) << text;
      } else if (*f == kFloatFormat) {
        ASSERT_EQ(static_cast<std::uint32_t>(bits), bits_of(std::strtof(text.c_str(), nullptr))) << text;
      }
#ifdef QUORVEX_HOST_X87
      if (*f == kExtendedFormat) {
        const long double host = std::strtold(text.c_str(), nullptr);
        uint128 host_bits = 0;
        std::memcpy(&host_bits, &host, 10);
        ASSERT_EQ(bits & ((uint128{1} << 80) - 1), host_bits) << text;
      }
#endif
    }
  }
}

TEST(DecimalToBinary, TiesBelowTheDecimalPointAreSettledExactly) {
  struct Case { const char* text; uint128 digits; int exponent10; };
  for (const Case& c : {Case{"4503599627370496.5", 45035996273704965, -1},   // 2^52 + 1/2: to 2^52
                        Case{"4503599627370497.5", 45035996273704975, -1},   // to 2^52 + 2
                        Case{"2251799813685248.25", 225179981368524825, -2}}) {  // 2^51 + 1/4
    const auto fast = decimal_to_binary_fast(false, c.digits, c.exponent10, kDoubleFormat);
    ASSERT_TRUE(fast) << c.text;
    EXPECT_EQ(*fast, decimal_to_binary_exact(false, c.digits, c.exponent10, kDoubleFormat)) << c.text;
    EXPECT_EQ(double_conversion(c.text), bits_of(std::strtod(c.text, nullptr))) << c.text;
  }
  // 2^63 + 1/2 for the 64-bit significand, to the even 2^63.
  const uint128 digits = (uint128{1} << 63) * 10 + 5;
  EXPECT_EQ(decimal_to_binary_fast(false, digits, -1, kExtendedFormat),
            decimal_to_binary_exact(false, digits, -1, kExtendedFormat));
  const Extended x = extended_conversion("9223372036854775808.5");
  EXPECT_EQ(x.significand, std::uint64_t{1} << 63);
  EXPECT_EQ(x.exponent, 16383 + 63);
}

// Values whose digits end in an exact 5 one place past the precision, at a
// negative scale, and exact integers there: settled as binary fractions.
TEST(LeadingDigits, TiesAboveTheDecimalPointAreSettledExactly) {
  struct Case { double value; int n; const char* text; };
  for (const Case& c : {Case{1.25e21, 2, "1.2e+21"}, Case{1.5e21, 1, "2e+21"}, Case{3.5e21, 1, "4e+21"},
                        Case{10737418240.0, 9, "1.07374182e+10"}}) {
    const BinaryValue v = decode_double(bits_of(c.value));
    const auto fast = leading_digits_fast(v.significand, v.exponent, c.n);
    ASSERT_TRUE(fast) << c.text;
    EXPECT_EQ(*fast, leading_digits_exact(v.significand, v.exponent, c.n)) << c.text;
    EXPECT_EQ(format_long_double(widen_double(bits_of(c.value)), c.n), c.text);
    char host[32];
    std::snprintf(host, sizeof host, "%.*g", c.n, c.value);
    EXPECT_EQ(std::string(host), c.text);
  }
}

// The exact steps on their own against the host's correctly rounded
// conversions: the public conversions reach them only where the fast steps
// decline, which random inputs almost never make them do.
TEST(DecimalToBinary, ExactStepMatchesTheHost) {
  std::mt19937_64 rng(13);
  for (int i = 0; i < 5000; ++i) {
    const uint128 digits = random_digits(rng) % 100000000000000000u + 1;  // what strtod reads exactly
    const int e = -300 + static_cast<int>(rng() % 600);
    const std::string text = std::to_string(static_cast<std::uint64_t>(digits)) + "e" + std::to_string(e);
    const double host = std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(encode_double(decimal_to_binary_exact(false, digits, e, kDoubleFormat)), bits_of(host)) << text;
  }
}

TEST(LeadingDigits, ExactStepMatchesTheHost) {
  std::mt19937_64 rng(14);
  for (int i = 0; i < 5000; ++i) {
    const std::uint64_t bits = random_double_bits(rng) & 0x7fefffffffffffff;
    const BinaryValue v = decode_double(bits);
    if (v.kind != ValueClass::Finite) continue;
    const int n = 1 + static_cast<int>(rng() % 17);
    char host[40];
    std::snprintf(host, sizeof host, "%.*e", n - 1, double_of(bits));
    const LeadingDigits d = leading_digits_exact(v.significand, v.exponent, n);
    std::string digits(host, 1);
    if (n > 1) digits.append(host + 2, static_cast<std::size_t>(n - 1));
    ASSERT_EQ(d.digits(), digits) << host;
    ASSERT_EQ(d.point - 1, std::atoi(std::strchr(host, 'e') + 1)) << host;
  }
}

}  // namespace
}  // namespace quorvex
