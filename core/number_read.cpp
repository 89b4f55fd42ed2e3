#include "number_read.h"

#include <bit>
#include <cstdint>
#include <optional>

#include "char_classes.h"
#include "decimal_to_binary.h"  // the 64-bit rounding of the five types' fast step
#include "digit_words.h"
#include "number_scan.h"  // kExponentClamp
#include "powers_of_five.h"
#include "wide_value.h"

namespace quorvex {

namespace {

/* What the reading needs to know of a format, each for its reason.
   Significant digits kept of a text of more than 38 (up to 38 are kept
   whole, in two words: 10^38 < 2^128): 19 fill one 64-bit word and leave
   the value undecided only where it lies within 10^-19 of a boundary
   between two values of up to 53 bits; the 64-bit and 113-bit
   significands need up to 21 and 36 digits for that, so their formats
   keep 38.  (A text of more than 38 digits is never taken as exact, as
   parse_number's general steps take it.)  The far ends are
   parse_number's: a text below 10^zero_point rounds to zero for certain
   (10^zero_point <= 2^(subnormal quantum - 1), half the smallest
   subnormal), one of at least 10^(overflow_point - 1) overflows for
   certain (at least 2^(max_exponent + 1)).  In between, every power of
   five the texts reach is in the table. */
struct ReadingTraits {
  const BinaryFormat& format;
  int kept_digits;
  // The rounding in 64-bit words of the five types' fast step serves
  // precisions up to 64 with infinities; binary128's is its own below.
  bool in_words;
  std::int64_t zero_point, overflow_point;
};

constexpr ReadingTraits traits_of(const BinaryFormat& f) {
  return {f, f.precision <= 53 ? 19 : 38, f.precision <= 64,
          floor_log10_pow2(f.subnormal_quantum() - 1), floor_log10_pow2(f.max_exponent + 1) + 2};
}
static_assert(traits_of(kBinary128Format).zero_point + 1 - 38 >= kMinPow5 &&
              traits_of(kExtendedFormat).overflow_point <= kMaxPow5);

// A decimal text as the one pass reads it: value = (digits + d) x
// 10^exponent10 with d = 0, or 0 < d < 1 where `truncated` (a nonzero
// digit beyond the kept ones), and 0.d1 d2 ... x 10^point.
struct Gathered {
  bool negative = false;
  std::size_t length = 0;
  uint128 digits = 0;  // 0: every digit is a zero
  std::int64_t exponent10 = 0, point = 0;
  bool truncated = false;
};

constexpr bool digit_at(const char* p, const char* end) {
  return p != end && is_decimal_digit(static_cast<unsigned char>(*p));
}

// The first `kept` significant digits from `first` (a '.' among them
// skipped) and whether a nonzero one follows: 19 at a time in a 64-bit
// word, then into the 128-bit one.
void gather_kept(const char* first, const char* end, int kept, Gathered& g) {
  std::uint64_t chunk = 0;
  int taken = 0, in_chunk = 0;
  const char* p = first;
  for (; p != end && taken < kept; ++p) {
    if (*p == '.') continue;
    chunk = chunk * 10 + static_cast<unsigned>(*p - '0');
    ++taken;
    if (++in_chunk == 19) {
      g.digits = g.digits * kExactPowersOfTen[19] + chunk;
      chunk = 0;
      in_chunk = 0;
    }
  }
  g.digits = g.digits * kExactPowersOfTen[static_cast<std::size_t>(in_chunk)] + chunk;
  for (; p != end && !g.truncated; ++p) g.truncated = *p != '.' && *p != '0';
  g.exponent10 = g.point - taken;
}

// Leading white space, a sign, decimal digits with an optional point, an
// optional exponent; false for any other shape (hexadecimal, inf, nan, no
// digit), which parse_number's scanner reads.
bool gather(std::string_view text, int kept, Gathered& g) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = number_scan::skip_space_and_sign(begin, end, g.negative);
  // Every digit into one word as it comes; a text of more than 19
  // significant digits wraps it around and is gathered again below.
  std::uint64_t w = 0;
  const char* const integer = p;
  for (; digit_at(p, end); ++p) w = w * 10 + static_cast<unsigned>(*p - '0');
  const char* const integer_end = p;
  const char* fraction = p;
  if (p != end && *p == '.') {
    fraction = ++p;
    for (; digit_at(p, end); ++p) w = w * 10 + static_cast<unsigned>(*p - '0');
  }
  const char* const fraction_end = p;
  const std::ptrdiff_t integer_digits = integer_end - integer, fraction_digits = fraction_end - fraction;
  if (integer_digits + fraction_digits == 0) return false;
  if (integer_digits == 1 && *integer == '0' && integer_end != end && (*integer_end | 0x20) == 'x') return false;

  std::int64_t exponent = 0;
  if (p != end && (*p | 0x20) == 'e') {
    const char* q = p + 1;
    const bool minus = q != end && *q == '-';
    if (q != end && (*q == '+' || *q == '-')) ++q;
    if (digit_at(q, end)) {
      for (; digit_at(q, end); ++q)
        if (exponent < number_scan::kExponentClamp) exponent = exponent * 10 + (*q - '0');
      if (minus) exponent = -exponent;
      p = q;
    }
  }
  g.length = static_cast<std::size_t>(p - begin);

  if (integer_digits + fraction_digits <= 19) {  // the common case: w holds every digit
    g.digits = w;
    g.exponent10 = exponent - fraction_digits;
    g.point = w == 0 ? 0 : g.exponent10 + digit_words::decimal_length(w);
    return true;
  }
  // More digits: those from the first nonzero one.
  const char* first = integer;
  while (first != integer_end && *first == '0') ++first;
  std::int64_t point = integer_end - first;
  if (first == integer_end) {
    first = fraction;
    while (first != fraction_end && *first == '0') ++first;
    point = -(first - fraction);
  }
  if (first == fraction_end) return true;  // all zeros: g.digits stays 0
  g.point = point + exponent;
  // Up to 38 significant digits, and more that end in zeros after the
  // 38th, are kept whole; others as the format's traits say.
  int whole = 38;
  for (const char* q = first; q != fraction_end; ++q) {
    if (*q == '.') continue;
    if (whole > 0) --whole;
    else if (*q != '0') {
      whole = -1;
      break;
    }
  }
  gather_kept(first, fraction_end, whole >= 0 ? 38 : kept, g);
  return true;
}

// Whether 5 divides x: 2^64 = 1 (mod 5), so the halves' residues tell,
// in 64-bit arithmetic.
constexpr bool multiple_of_five(uint128 x) {
  return (static_cast<std::uint64_t>(x >> 64) % 5 + static_cast<std::uint64_t>(x) % 5) % 5 == 0;
}

constexpr int trailing_zero_bits(uint128 x) {
  const auto low = static_cast<std::uint64_t>(x);
  return low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<std::uint64_t>(x >> 64));
}

// Whether digits x 10^e (not truncated) is a finite value of a format of
// precision p <= 64: as odd x 2^n it must have an odd part of at most p
// bits and n no lower than the subnormal quantum.  With e >= 0 the odd
// part is digits' times 5^e (more than 64 bits where the product would
// not fit 128); with e < 0 it is an integer only where 5^-e divides the
// digits.
bool exact_value(uint128 digits, int e, const BinaryFormat& f) {
  const int twos = trailing_zero_bits(digits) + e;  // of digits x 2^e
  uint128 odd = digits >> trailing_zero_bits(digits);
  if (e >= 0) {
    if (e > 55) return false;
    const uint128 power = kExactPowersOfFive[static_cast<std::size_t>(e)];
    if (bit_length(odd) + bit_length(power) > 128) return false;
    odd *= power;
  } else {
    if (e < -55 || !multiple_of_five(odd)) return false;
    const uint128 power = kExactPowersOfFive[static_cast<std::size_t>(-e)];
    if ((odd >> 64) == 0 && (power >> 64) == 0) {
      const auto d = static_cast<std::uint64_t>(odd), p = static_cast<std::uint64_t>(power);
      if (d % p != 0) return false;
      odd = d / p;
    } else {
      if (odd % power != 0) return false;
      odd /= power;
    }
  }
  return bit_length(odd) <= f.precision && twos >= f.subnormal_quantum();
}

/* binary128's rounding of the bracket: with W = digits x 2^a (normalised
   to 128 bits) and 5^e in [P, P + 3) x 2^pe, the value lies in [W P, W P
   + 3 W) x 2^(e + pe - a), and with truncated digits below (W + 2^a)(P +
   3).  Let t be the leading 128 bits of W P (127 or 128 bits): the value
   lies within span = 4 units of t's last place above t (4 + 2^a + 1
   where truncated; 0 where the power is exact and nothing is
   truncated).  The 14 or 15 bits of t below binary128's 113 decide:
   above half, or at half with bits below t, it rounds up; where half
   lies beyond t + span + 1, down; else (within the span of a boundary,
   or a tie that an exact product leaves) undecided.  Values near the
   ends of the range (subnormal, or an exponent at the largest) are left
   to the general steps. */
bool round_binary128(bool negative, uint128 digits, int e, bool truncated, const BinaryFormat& f, WideValue& out,
                     bool& exact) {
  Pow5Approximation far;
  const Pow5Approximation& p = approximate_pow5(e, far);
  const int a = 128 - bit_length(digits);
  const fast_step_detail::Product256 x = fast_step_detail::multiply(digits << a, p.significand);
  const int q = 128 + e + p.exponent - a;
  const int length = bit_length(x.high);
  const int leading = q + length - 1;
  if (leading < f.min_exponent || leading >= f.max_exponent) return false;
  const int drop = length - f.precision;
  const uint128 rest = x.high & ((uint128{1} << drop) - 1);
  const uint128 half = uint128{1} << (drop - 1);
  uint128 significand = x.high >> drop;
  const bool below = x.low != 0;
  bool up;
  if (p.exact && !truncated) {
    up = rest > half || (rest == half && (below || (significand & 1) != 0));
    exact = rest == 0 && !below;
  } else {
    const uint128 span = 4 + (truncated ? (uint128{1} << a) + 1 : 0);
    if (rest > half || (rest == half && below)) up = true;
    else if (rest + span + 1 <= half) up = false;
    else return false;
    exact = false;
  }
  int exponent = q + drop;
  if (up && (++significand >> f.precision) != 0) {
    significand >>= 1;
    ++exponent;
  }
  out = {negative, ValueClass::Finite, significand, exponent};
  return true;
}

// (Flattened: every step inlined with the format's constants folded in.)
template <const BinaryFormat& F>
[[gnu::flatten]] bool read_as(std::string_view text, NumberParse& r) {
  static constexpr ReadingTraits t = traits_of(F);
  Gathered g;
  if (!gather(text, t.kept_digits, g)) return false;
  r.length = g.length;
  r.special = false;
  r.overflow = r.underflow = false;
  if (g.digits == 0) {  // every digit a zero
    r.value = {g.negative, ValueClass::Zero, 0, 0};
    r.exact = true;
    return true;
  }
  r.exact = false;
  if (g.point <= t.zero_point) {
    r.value = {g.negative, ValueClass::Zero, 0, 0};
    r.underflow = true;
    return true;
  }
  if (g.point >= t.overflow_point) {
    r.value = {g.negative, ValueClass::Infinity, 0, 0};
    r.overflow = true;
    return true;
  }
  const int e = static_cast<int>(g.exponent10);
  if (!g.truncated && e == 0 && (g.digits >> F.precision) == 0) {
    // An integer of at most `precision` bits ("3", "1024") is its own value.
    const int shift = F.precision - bit_length(g.digits);
    r.value = {g.negative, ValueClass::Finite, g.digits << shift, -shift};
    r.exact = true;
    return true;
  }
  if constexpr (t.in_words) {
    BinaryValue v;
    if (!g.truncated) {
      if (!fast_step_detail::fast_step(g.negative, g.digits, e, F, v)) return false;
      r.exact = v.kind == ValueClass::Finite && exact_value(g.digits, e, F);
    } else {
      // The value lies strictly between digits and digits + 1 (x 10^e):
      // where both round alike, so does every value between.
      BinaryValue above;
      if (!fast_step_detail::bracket_step(g.negative, g.digits, e, F, v) ||
          !fast_step_detail::bracket_step(g.negative, g.digits + 1, e, F, above) || !(v == above))
        return false;
    }
    r.value = {v.negative, v.kind, v.significand, v.exponent};
  } else {
    // A binary fraction (only a multiple of 5 with a negative exponent
    // can be one) may be a tie, and the ends of the range need the
    // general rounding: parse_number's own fast steps settle those.
    const bool fraction = !g.truncated && e < 0 && multiple_of_five(g.digits);
    if (fraction || !round_binary128(g.negative, g.digits, e, g.truncated, F, r.value, r.exact)) {
      const std::optional<WideRounding> w = decimal_to_wide_fast(g.negative, g.digits, e, g.truncated, F);
      if (!w) return false;
      r.value = w->value;
      r.exact = w->exact;
    }
  }
  r.overflow = r.value.kind == ValueClass::Infinity;
  r.underflow = r.value.kind == ValueClass::Zero;
  return true;
}

struct Served {
  const BinaryFormat& format;
  bool (*read)(std::string_view, NumberParse&);
};
constexpr Served kServed[] = {
    {kDoubleFormat, read_as<kDoubleFormat>},       {kFloatFormat, read_as<kFloatFormat>},
    {kBinary16Format, read_as<kBinary16Format>},   {kBFloat16Format, read_as<kBFloat16Format>},
    {kExtendedFormat, read_as<kExtendedFormat>},   {kBinary128Format, read_as<kBinary128Format>},
};

}  // namespace

bool reads_fast(const BinaryFormat& f) {
  for (const Served& s : kServed)
    if (s.format == f) return true;
  return false;
}

bool read_number_fast(std::string_view text, const BinaryFormat& f, NumberParse& out) {
  for (const Served& s : kServed)
    if (s.format == f) return s.read(text, out);
  return false;
}

}  // namespace quorvex
