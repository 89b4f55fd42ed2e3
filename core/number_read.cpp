// parse_number's common case in one pass: a decimal text whose digits are
// gathered into one or two 64-bit words as they are read, and its value
// rounded from one product with a 128-bit power of five (the method of
// Eisel and Lemire), for the IEEE formats up to binary128.  Everything
// else (hexadecimal, inf and nan, no digits, more digits than the words
// keep where they leave the value undecided, a value within the
// products' error of a rounding boundary) is left to parse_number's
// general steps, which agree with these wherever these decide.
//
//   parse_number(" 0.1", kDoubleFormat): 0x1999999999999a x 2^-56, length 4
//   parse_number("1.5e3x", kBinary16Format): 1500 exactly, length 5
//   parse_number("0x1p3", kDoubleFormat): 8, through parse_number_general (hexadecimal)

#include "number_parse.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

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

/* Eight characters at a time: loaded into a word, the first lowest, they
   are all digits when no byte has its top bit set after adding 0x46 (a
   byte above 0x39 reaches 0x80) or after taking 0x30 (a byte below 0x30
   wraps past it) -- a byte of 0x80 or more sets it in one of the two, and
   a carry or borrow between bytes starts only at a byte that is no digit,
   whose own top bit is then set already; their value is
   then built in three multiplications of lanes, pairs, fours, eight (each
   lane holding n_even x 10^k + n_odd, as the lanes below hold no more
   than 8 bits of it before the step). */
inline std::uint64_t load_eight(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}
constexpr bool all_digits(std::uint64_t word) {
  return (((word + 0x4646464646464646) | (word - 0x3030303030303030)) & 0x8080808080808080) == 0;
}
constexpr std::uint32_t eight_digit_value(std::uint64_t word) {
  word -= 0x3030303030303030;
  word = word * 10 + (word >> 8);  // pairs, in every other byte
  return static_cast<std::uint32_t>(((word & 0x000000ff000000ff) * (100 + (1000000ull << 32)) +
                                     ((word >> 16) & 0x000000ff000000ff) * (1 + (10000ull << 32))) >> 32);
}
static_assert(all_digits(0x3837363534333231) && !all_digits(0x383736353433322e) && !all_digits(0x3a37363534333231) &&
              eight_digit_value(0x3837363534333231) == 12345678);
// Every byte in every lane among digits, and two bytes that are no digits
// beside each other (a carry or borrow from one into the other).
static_assert([] {
  for (unsigned b = 0; b < 256; ++b)
    for (int lane = 0; lane < 8; ++lane) {
      const std::uint64_t word = (0x3535353535353535 & ~(std::uint64_t{0xff} << 8 * lane)) | std::uint64_t{b} << 8 * lane;
      if (all_digits(word) != is_decimal_digit(static_cast<unsigned char>(b))) return false;
      if (lane < 7 && all_digits((word & ~(std::uint64_t{0xff} << 8 * (lane + 1))) | std::uint64_t{0xff - b} << 8 * (lane + 1)) &&
          !(is_decimal_digit(static_cast<unsigned char>(b)) && is_decimal_digit(static_cast<unsigned char>(0xff - b))))
        return false;
    }
  return true;
}());

// The digits from p into w (w x 10 + digit each, wrapping around past 19
// digits in 64 bits, past 38 in 128); returns where they end.
// (kWords false: one at a time only, for texts of fewer than eight
// characters.  The words' loop stands behind a test of the first word, so
// that its constants are loaded only where there are eight digits.)
template <bool kWords = true, typename Word>
inline const char* read_digits(const char* p, const char* end, Word& w) {
  if constexpr (kWords) {
    if (end - p >= 8 && all_digits(load_eight(p))) {
      do {
        w = w * 100000000 + eight_digit_value(load_eight(p));
        p += 8;
      } while (end - p >= 8 && all_digits(load_eight(p)));
    }
  }
  for (; digit_at(p, end); ++p) w = w * 10 + static_cast<unsigned>(*p - '0');
  return p;
}

// The same for an integer part, most of which have one or two digits:
// these first, one at a time, and the words only after them.
template <bool kWords>
inline const char* read_integer_digits(const char* p, const char* end, std::uint64_t& w) {
  if constexpr (kWords) {
    if (end - p >= 2 && is_decimal_digit(static_cast<unsigned char>(p[0])) &&
        is_decimal_digit(static_cast<unsigned char>(p[1]))) {
      w = static_cast<unsigned>(p[0] - '0') * 10 + static_cast<unsigned>(p[1] - '0');
      return read_digits<true>(p + 2, end, w);
    }
  }
  return read_digits<false>(p, end, w);
}

// The first `count` digits of [p, end) into w (w x 10 + digit each);
// returns where they end.
inline const char* take_digits(const char* p, const char* end, std::ptrdiff_t count, std::uint64_t& w) {
  const char* const stop = p + (end - p < count ? end - p : count);
  for (; stop - p >= 8; p += 8) w = w * 100000000 + eight_digit_value(load_eight(p));
  for (; p != stop; ++p) w = w * 10 + static_cast<unsigned>(*p - '0');
  return p;
}

// Whether [p, end) holds a digit other than 0.
inline bool any_nonzero(const char* p, const char* end) {
  for (; end - p >= 8; p += 8)
    if (load_eight(p) != 0x3030303030303030) return true;
  for (; p != end; ++p)
    if (*p != '0') return true;
  return false;
}

// A decimal text's pieces as the short pass finds them: its integer
// digits [integer, integer_end), its fraction digits [fraction,
// fraction_end) (empty without a point), the exponent written after them
// (0 for none).
struct Pieces {
  bool negative = false;
  const char *integer, *integer_end, *fraction, *fraction_end;
  std::int64_t exponent = 0;
  std::ptrdiff_t digits() const { return (integer_end - integer) + (fraction_end - fraction); }
};

// How many '0's end [p, end), eight at a time from the end: in a word of
// eight that are not all '0', the last one that is not is the highest
// byte that differs from '0'.
inline std::ptrdiff_t zero_run(const char* p, const char* end) {
  constexpr std::uint64_t kZeros = 0x3030303030303030;
  const char* q = end;
  for (; q - p >= 8; q -= 8) {
    const std::uint64_t differs = load_eight(q - 8) ^ kZeros;
    if (differs != 0) return (end - q) + std::countl_zero(differs) / 8;
  }
  while (q != p && q[-1] == '0') --q;
  return end - q;
}

// A text's significant digits, from the first nonzero one: those of the
// integer part [a, a_end) (none when it is all zeros) and of the fraction
// [b, b_end); the value is 0.d1 d2 ... x 10^point.
struct Significant {
  const char *a, *a_end, *b, *b_end;
  std::int64_t point;
  std::ptrdiff_t count() const { return (a_end - a) + (b_end - b); }
  // The k-th digit on (k from 0), and the digits from it, in either part.
  const char* at(std::ptrdiff_t k) const { return k < a_end - a ? a + k : b + (k - (a_end - a)); }
  bool any_nonzero_from(std::ptrdiff_t k) const {
    return k < a_end - a ? any_nonzero(a + k, a_end) || any_nonzero(b, b_end) : any_nonzero(at(k), b_end);
  }
  // The first `count` digits (at most 38) as one number: 19 at a time in a
  // 64-bit word, then into the 128-bit one.
  uint128 take(std::ptrdiff_t count) const {
    uint128 digits = 0;
    for (std::ptrdiff_t k = 0; k < count;) {
      const std::ptrdiff_t chunk = count - k < 19 ? count - k : 19;
      std::uint64_t w = 0;
      const std::ptrdiff_t in_a = k < a_end - a ? std::min(chunk, (a_end - a) - k) : 0;
      if (in_a > 0) take_digits(a + k, a_end, in_a, w);
      if (chunk > in_a) take_digits(at(k + in_a), b_end, chunk - in_a, w);
      digits = digits * kExactPowersOfTen[static_cast<std::size_t>(chunk)] + w;
      k += chunk;
    }
    return digits;
  }
  // Zero digits at the end of the first `count`.
  std::ptrdiff_t trailing_zeros(std::ptrdiff_t count) const {
    const std::ptrdiff_t in_a = a_end - a;
    if (count <= in_a) return zero_run(a, a + count);
    const std::ptrdiff_t zeros = zero_run(b, b + (count - in_a));
    return zeros < count - in_a ? zeros : zeros + zero_run(a, a_end);
  }
};

// The significant digits of the pieces; false where every digit is a zero.
inline bool significant(const Pieces& n, Significant& s) {
  const char* first = n.integer;
  while (first != n.integer_end && *first == '0') ++first;
  s = {first, n.integer_end, n.fraction, n.fraction_end, n.integer_end - first};
  if (first == n.integer_end) {
    first = n.fraction;
    while (first != n.fraction_end && *first == '0') ++first;
    s = {n.integer_end, n.integer_end, first, n.fraction_end, -(first - n.fraction)};
  }
  return s.count() != 0;
}

// The significant digits of the pieces into g (sign and length aside).
inline void gather_significant(const Pieces& n, int kept, Gathered& g) {
  Significant d;
  if (!significant(n, d)) return;  // all zeros: g.digits stays 0
  g.point = d.point + n.exponent;
  // Up to 38 significant digits, and more that end in zeros after the
  // 38th, are kept whole (less the zeros at their end: the same value);
  // others as the format's traits say, the rest truncated.
  const bool whole = d.count() <= 38 || !d.any_nonzero_from(38);
  std::ptrdiff_t taken = whole ? std::min<std::ptrdiff_t>(d.count(), 38) : kept;
  if (whole) taken -= d.trailing_zeros(taken);
  g.digits = d.take(taken);
  g.truncated = !whole;
  g.exponent10 = g.point - taken;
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
    // An integer only where 5^-e divides it: its product with 5^-e's
    // inverse modulo 2^128 is then the quotient, and at most the limit.
    if (e < -digit_words::kMaxPowerOfFive<uint128>) return false;
    const digit_words::FiveInverse<uint128>& five = digit_words::kFiveInverses<uint128>[static_cast<std::size_t>(-e)];
    odd *= five.inverse;
    if (odd > five.limit) return false;
  }
  return bit_length(odd) <= f.precision && twos >= f.subnormal_quantum();
}

// w x p in 256 bits; two products instead of four where w's low half is
// zero (a number of up to 19 digits, normalised to 128 bits).
inline fast_step_detail::Product256 multiply_normalised(uint128 w, uint128 p) {
  if (static_cast<std::uint64_t>(w) != 0) return fast_step_detail::multiply(w, p);
  const auto w1 = static_cast<std::uint64_t>(w >> 64);
  const uint128 low = uint128{w1} * static_cast<std::uint64_t>(p);
  const uint128 high = uint128{w1} * static_cast<std::uint64_t>(p >> 64) + (low >> 64);
  return {high, low << 64};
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
  const fast_step_detail::Product256 x = multiply_normalised(digits << a, p.significand);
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

/* The rounding of the IEEE formats of up to 53 bits (binary16, bfloat16,
   Float, Double) from a text of at most 19 significant digits, in 64-bit
   words, each constant for its reason.  The result is written as the
   general steps write it: a normal value's significand of `precision`
   bits, a subnormal's at the subnormal quantum, an infinity and a zero
   with 0 x 2^0. */

// n x 2^q, n > 0, rounded to nearest, ties to even, with gradual
// underflow: the result, and whether it is n x 2^q itself.  W is
// std::uint64_t or uint128, as wide as n needs.
template <const BinaryFormat& F, typename W>
inline WideValue round_whole(bool negative, W n, int q, bool& exact) {
  const int length = bit_length(uint128{n});
  const int leading = q + length - 1;
  // Bits of n below the significand: below a normal one of `precision`
  // bits, or below the subnormal quantum.
  const int drop = leading >= F.min_exponent ? length - F.precision : F.subnormal_quantum() - q;
  if (drop <= 0) {
    exact = leading <= F.max_exponent;
    if (!exact) return {negative, ValueClass::Infinity, 0, 0};
    // (n has at most `precision` bits: one word up to 64)
    if constexpr (F.precision > 64) return {negative, ValueClass::Finite, uint128{n} << -drop, q + drop};
    return {negative, ValueClass::Finite, uint128{static_cast<std::uint64_t>(n) << -drop}, q + drop};
  }
  // (drop < the width of W: n x 2^q is at least 2^-27 where W has 64 bits,
  // 2^-55 where it has 128, far above the subnormal quantum of the formats
  // of more than 53 bits)
  const W rest = n & ((W{1} << drop) - 1), half = W{1} << (drop - 1);
  W significand = n >> drop;
  exact = rest == 0;
  significand += rest > half || (rest == half && (significand & 1) != 0) ? 1 : 0;
  int exponent = q + drop;
  // (A word no wider than the precision has no bits to drop.)
  if constexpr (F.precision < 8 * sizeof(W)) {
    if (significand >> F.precision != 0) {  // carried up to 2^precision
      significand >>= 1;
      ++exponent;
    }
  }
  if (exponent + F.precision - 1 > F.max_exponent) {
    exact = false;
    return {negative, ValueClass::Infinity, 0, 0};
  }
  if (significand == 0) return {negative, ValueClass::Zero, 0, 0};
  return {negative, ValueClass::Finite, uint128{significand}, exponent};
}

// What the second product settles (out of line: it is rare): U, its bits
// below the significand, and the direction.
// (16 bytes, returned in registers: a call that returns an aggregate in
// memory, or takes a local's address, costs its caller a stack guard.)
struct Settled {
  std::uint64_t top;
  int drop;
  bool up, decided;
};
// The exponent of U's last bit is `unit`; drop, for U.
template <const BinaryFormat& F>
constexpr int bits_below(std::uint64_t u, int unit) {
  const int length = 63 + static_cast<int>(u >> 63);
  return unit + length - 1 >= F.min_exponent ? length - F.precision : F.subnormal_quantum() - unit;
}
template <const BinaryFormat& F>
[[gnu::noinline]] Settled settle_product(std::uint64_t w, const Pow5Approximation& p, uint128 top, int z, int unit,
                                         bool truncated) {
  const uint128 low = uint128{w} * static_cast<std::uint64_t>(p.significand);
  top += low >> 64;
  const auto u = static_cast<std::uint64_t>(top >> 64);
  const int drop = bits_below<F>(u, unit);
  const std::uint64_t rest = u & ((std::uint64_t{1} << drop) - 1), half = std::uint64_t{1} << (drop - 1);
  const auto below = static_cast<std::uint64_t>(top);
  if (p.exact && !truncated) {  // the product itself
    const bool sticky = below != 0 || static_cast<std::uint64_t>(low) != 0;
    return {u, drop, rest > half || (rest == half && (sticky || (u >> drop & 1) != 0)), true};
  }
  // f within [L / 2^64, (L + 4) / 2^64) (plus 2^z (1 + 2^-125) where
  // truncated) of the whole U.
  const bool decided = rest >= half || (!truncated && (rest + 1 < half || below <= ~std::uint64_t{0} - 3)) ||
                       (truncated && rest + (std::uint64_t{1} << z) + 2 <= half);
  return {u, drop, rest >= half, decided};
}

/* digits x 10^e (plus less than one unit of the digits where `truncated`)
   rounded from one or two products with 5^e in [P, P + 3) x 2^pe (P of
   128 bits; exactly P where the table says exact).  With W = digits x 2^z
   normalised to 64 bits, the value is (W + t)(P + d) x 2^(pe + e - z),
   0 <= t < 2^z (0 unless truncated), 0 <= d < 3.  The top 64 bits U of
   W x P_high (P's leading 64 bits) carry 63 or 64 bits; in units of U's
   last bit the value is U + f with L / 2^64 <= f < 2 (plus 2^z + 1 where
   truncated; L the next 64 bits), more than L / 2^64 unless the power is
   exact and nothing truncated.  Of U the `drop` bits below the
   significand decide: at or above half the value is above the midpoint
   (never on it: f > 0 where the power is not exact), so it rounds up;
   where rest + 2 (+ 2^z + 1) is at most half, down.  Otherwise (2 of
   every 2^drop values, drop 10 or 11 for Double) the second product
   settles all but the values within 2^-62 of a unit of a midpoint, which
   go to the general steps.  An exact power and no truncation give the
   product exactly, rounded as it is.
   (A carry that the bounds leave out of U moves the value to the next
   binade or to the normal range, where the rounding up of U's all-ones
   rest gives the same significand.) */
// The value from U, its bits below the significand and the direction.
template <const BinaryFormat& F>
inline WideValue rounded_product(bool negative, std::uint64_t u, int drop, int unit, bool up) {
  std::uint64_t significand = (u >> drop) + (up ? 1 : 0);
  int exponent = unit + drop;
  if (significand >> F.precision != 0) {  // carried up to 2^precision
    significand >>= 1;
    ++exponent;
  }
  if (exponent + F.precision - 1 > F.max_exponent) return {negative, ValueClass::Infinity, 0, 0};
  if (significand == 0) return {negative, ValueClass::Zero, 0, 0};
  return {negative, ValueClass::Finite, uint128{significand}, exponent};
}

template <const BinaryFormat& F>
inline bool round_product(bool negative, std::uint64_t digits, int e, bool truncated, WideValue& out) {
  const Pow5Approximation& p = kNearPowersOfFive[static_cast<std::size_t>(e + kNearPow5)];
  const int z = std::countl_zero(digits);
  const std::uint64_t w = digits << z;
  const uint128 top = uint128{w} * static_cast<std::uint64_t>(p.significand >> 64);
  const int unit = 128 + p.exponent + e - z;  // the exponent of U's last bit
  auto u = static_cast<std::uint64_t>(top >> 64);
  int drop = bits_below<F>(u, unit);
  if (drop >= 64) [[unlikely]]  // far below the smallest subnormal's half
    return false;
  const std::uint64_t rest = u & ((std::uint64_t{1} << drop) - 1), half = std::uint64_t{1} << (drop - 1);
  const std::uint64_t slack = 2 + (truncated ? (std::uint64_t{1} << z) + 1 : 0);
  const bool exact_power = p.exact && !truncated;
  bool up;
  if (!exact_power && rest >= half) {
    up = true;
  } else if (!exact_power && rest + slack <= half) {
    up = false;
  } else {
    const Settled settled = settle_product<F>(w, p, top, z, unit, truncated);
    if (!settled.decided) return false;
    u = settled.top;
    drop = settled.drop;
    up = settled.up;
  }
  out = rounded_product<F>(negative, u, drop, unit, up);
  return true;
}

/* The first product's rounding in its common case, with the format's
   constants: digits x 10^e, not truncated, 5^e not exact.  U (as in
   round_product) is shifted to its top bit where it has 63 bits, so that
   the bits below a normal significand are always the lowest D = 64 -
   precision: in units of the shifted U's last bit the value is U + f with
   0 < f < 4, so at or above half it rounds up, with rest + 4 at most half
   down, and otherwise (or with an exact power, or a value beyond the
   largest binade) false: round_product decides.  Below the normal range
   the same holds at the subnormal quantum. */
template <const BinaryFormat& F>
inline bool round_near(bool negative, std::uint64_t digits, int e, WideValue& out) {
  constexpr int kDrop = 64 - F.precision;
  constexpr std::uint64_t kHalf = std::uint64_t{1} << (kDrop - 1), kRest = 2 * kHalf - 1;
  const Pow5Approximation& p = kNearPowersOfFive[static_cast<std::size_t>(e + kNearPow5)];
  const int z = std::countl_zero(digits);
  auto u = static_cast<std::uint64_t>((uint128{digits << z} * static_cast<std::uint64_t>(p.significand >> 64)) >> 64);
  const int short_by = 1 - static_cast<int>(u >> 63);  // U has 64 bits, or 63
  u <<= short_by;
  const int unit = 128 + p.exponent + e - z - short_by;  // the exponent of U's last bit
  // The significand's last bit at unit + D where the value is normal, at
  // the subnormal quantum below that (kLeast), where more bits drop.
  constexpr int kLeast = F.min_exponent - (F.precision - 1), kMost = F.max_exponent - (F.precision - 1);
  static_assert(kLeast == F.subnormal_quantum());
  int exponent = unit + kDrop;
  if (p.exact || exponent > kMost) [[unlikely]]
    return false;
  bool up;
  std::uint64_t significand;
  if (exponent >= kLeast) [[likely]] {
    const std::uint64_t rest = u & kRest;
    if (rest >= kHalf) up = true;
    else if (rest + 4 <= kHalf) up = false;
    else return false;
    significand = u >> kDrop;
  } else {
    const int drop = kLeast - unit;
    if (drop > 64) return false;  // far below the smallest subnormal's half
    const std::uint64_t half = std::uint64_t{1} << (drop - 1), rest = u & (2 * half - 1);
    if (rest >= half) up = true;
    else if (rest + 4 <= half) up = false;
    else return false;
    significand = u >> (drop - 1) >> 1;
    exponent = kLeast;
    if (significand == 0 && !up) {
      out = {negative, ValueClass::Zero, 0, 0};
      return true;
    }
  }
  significand += up ? 1 : 0;
  if (significand >> F.precision != 0) {  // carried up to 2^precision
    significand >>= 1;
    ++exponent;
  }
  out = exponent <= kMost ? WideValue{negative, ValueClass::Finite, uint128{significand}, exponent}
                          : WideValue{negative, ValueClass::Infinity, 0, 0};
  return true;
}

/* The same for the formats of more than 53 bits from a word of digits:
   with W = digits x 2^z normalised to 64 bits and 5^e in [P, P + 3) x
   2^pe (P of 128 bits), W x P has 191 or 192 bits, and T, its top 128,
   shifted to its top bit where it has 127, leaves D = 128 - precision
   bits below a normal significand.  In units of T's last bit the value is
   T + f with 0 < f < 8 (3 W / 2^64 and the product's low word, doubled
   by the shift), so at or above half it rounds up, with rest + 8 at most
   half down; otherwise, and with an exact power, or a value outside the
   normal range or in its largest binade, false. */
template <const BinaryFormat& F>
inline bool round_near_wide(bool negative, std::uint64_t digits, int e, WideValue& out) {
  constexpr int kDrop = 128 - F.precision;
  constexpr uint128 kHalf = uint128{1} << (kDrop - 1), kRest = 2 * kHalf - 1;
  Pow5Approximation far;
  const Pow5Approximation& p = approximate_pow5(e, far);
  if (p.exact) return false;
  const int z = std::countl_zero(digits);
  const std::uint64_t w = digits << z;
  const uint128 low = uint128{w} * static_cast<std::uint64_t>(p.significand);
  uint128 t = uint128{w} * static_cast<std::uint64_t>(p.significand >> 64) + (low >> 64);
  const int short_by = 1 - static_cast<int>(t >> 127);  // T has 128 bits, or 127
  t <<= short_by;
  const int quantum = 64 + p.exponent + e - z - short_by + kDrop;  // of the significand's last bit
  constexpr int kLeast = F.min_exponent - (F.precision - 1), kMost = F.max_exponent - (F.precision - 1);
  if (quantum < kLeast || quantum >= kMost) return false;
  const uint128 rest = t & kRest;
  bool up;
  if (rest >= kHalf) up = true;
  else if (rest + 8 <= kHalf) up = false;
  else return false;
  uint128 significand = (t >> kDrop) + (up ? 1 : 0);
  int exponent = quantum;
  if (significand >> F.precision != 0) {  // carried up to 2^precision
    significand >>= 1;
    ++exponent;
  }
  out = {negative, ValueClass::Finite, significand, exponent};
  return true;
}

/* digits x 10^e of at most 19 digits, not truncated, where that is exact
   in integers: for 0 <= e <= 27 it is (digits x 5^e) x 2^e, the product
   below 2^128 (5^27 < 2^63); for -27 <= e < 0 where 5^-e divides the
   digits (their product with 5^-e's inverse modulo 2^64 is then the
   quotient, and at most 2^64 / 5^-e), (digits / 5^-e) x 2^e.  Every
   other such value is no binary fraction, or has an odd part of more than
   53 bits (digits x 5^e >= 5^28 > 2^64), so never exact: the product
   rounds it. */
template <const BinaryFormat& F>
inline bool round_exactly(bool negative, std::uint64_t digits, int e, WideValue& out, bool& exact) {
  if (e >= 0) {
    if (e > 27) return false;
    const uint128 n = uint128{digits} * static_cast<std::uint64_t>(kExactPowersOfFive[static_cast<std::size_t>(e)]);
    out = (n >> 64) == 0 ? round_whole<F>(negative, static_cast<std::uint64_t>(n), e, exact)
                         : round_whole<F>(negative, n, e, exact);
    return true;
  }
  // (5 itself first, in constants: most fractions end in no multiple of 5.)
  constexpr digit_words::FiveInverse<std::uint64_t> kFive = digit_words::kFiveInverses<std::uint64_t>[1];
  if (e < -27 || digits * kFive.inverse > kFive.limit) return false;
  const digit_words::FiveInverse<std::uint64_t>& five = digit_words::kFiveInverses<std::uint64_t>[static_cast<std::size_t>(-e)];
  const std::uint64_t quotient = digits * five.inverse;
  if (quotient > five.limit) return false;
  out = round_whole<F>(negative, quotient, e, exact);
  return true;
}

/* The same for the formats of more than 53 bits (the 80-bit format,
   binary128), whose digits take 128 bits: for 0 <= e <= 55 where digits x
   5^e fits 128 bits, (digits x 5^e) x 2^e; for -55 <= e < 0 where 5^-e
   divides the digits, (digits / 5^-e) x 2^e, the quotient from the
   inverse of 5^-e modulo 2^128.  Integers ("123456789012345678901") and
   binary fractions, which may be ties, are so rounded in integers; the
   rest is no binary fraction (e < 0), or too large for the words, and
   goes to the products. */
template <const BinaryFormat& F>
inline bool round_exactly_wide(bool negative, uint128 digits, int e, WideValue& out, bool& exact) {
  if (e >= 0) {
    if (e > digit_words::kMaxPowerOfFive<uint128>) return false;
    const uint128 power = kExactPowersOfFive[static_cast<std::size_t>(e)];
    if (bit_length(digits) + bit_length(power) > 128) return false;
    out = round_whole<F>(negative, digits * power, e, exact);
    return true;
  }
  if (e < -digit_words::kMaxPowerOfFive<uint128>) return false;
  const digit_words::FiveInverse<uint128>& five = digit_words::kFiveInverses<uint128>[static_cast<std::size_t>(-e)];
  const uint128 quotient = digits * five.inverse;
  if (quotient > five.limit) return false;
  out = round_whole<F>(negative, quotient, e, exact);
  return true;
}

// A result of the short pass, into a NumberParse that holds the default
// (not special, no NaN, nothing unheld).  A zero from a nonzero text is
// never exact, and only such a zero underflows.
inline void set_result(NumberParse& r, const WideValue& v, std::size_t length, bool exact) {
  r.value = v;
  r.length = length;
  r.exact = exact;
  r.overflow = v.kind == ValueClass::Infinity;
  r.underflow = v.kind == ValueClass::Zero && !exact;
}

// Whether a text of 0.d1 d2 ... x 10^point lies beyond the cut-offs,
// below them a zero for certain, above an infinity: then that in v.
inline bool beyond_cut_offs(const ReadingTraits& t, bool negative, std::int64_t point, WideValue& v) {
  if (point > t.zero_point && point < t.overflow_point) return false;
  v = {negative, point <= t.zero_point ? ValueClass::Zero : ValueClass::Infinity, 0, 0};
  return true;
}

// The rounding of a gathered text (the short pass's texts of more than 19
// digits); false where the general steps must decide.
template <const BinaryFormat& F>
[[gnu::always_inline]] inline bool round_gathered(const Gathered& g, NumberParse& r) {
  static constexpr ReadingTraits t = traits_of(F);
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
  if constexpr (F.precision <= 53 && F.specials == Specials::Ieee && !F.explicit_integer_bit) {
    if ((g.digits >> 64) == 0) {  // at most 19 digits, or the 19 kept of a truncated text
      const auto digits = static_cast<std::uint64_t>(g.digits);
      if (g.truncated || !round_exactly<F>(g.negative, digits, e, r.value, r.exact)) {
        r.exact = false;
        if (!round_product<F>(g.negative, digits, e, g.truncated, r.value)) return false;
      }
      r.overflow = r.value.kind == ValueClass::Infinity;
      r.underflow = r.value.kind == ValueClass::Zero;
      return true;
    }
  }
  if constexpr (F.precision > 53) {
    if (!g.truncated && round_exactly_wide<F>(g.negative, g.digits, e, r.value, r.exact)) {
      r.overflow = r.value.kind == ValueClass::Infinity;
      r.underflow = r.value.kind == ValueClass::Zero;
      return true;
    }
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
    // (The binary fractions, which may be ties, were rounded in integers
    // above.)  The ends of the range need the general rounding:
    // parse_number's own fast steps settle those.
    if (!round_binary128(g.negative, g.digits, e, g.truncated, F, r.value, r.exact)) {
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

// parse_number's general steps: what the short pass leaves.  (Out of
// line, so that the short pass keeps its own few registers.)
[[gnu::noinline]] void read_general(std::string_view text, const BinaryFormat& f, NumberParse& r) {
  r = parse_number_general(text, f);
}

/* The short pass, in pieces, so that the common case runs in a few
   registers with no call but the last: read_short scans the text and
   rounds it in integers or from one product (the formats of up to 53
   bits), read_wide rounds those of the wider formats, read_settled takes
   the rare values that need the second product, read_long and
   read_wide_long the texts of more than 19 digits.  Each writes into r,
   which holds the default NumberParse, or hands the text to the general
   steps (read_general). */

// A text of up to 19 digits: digits x 10^e.  (16 bytes: two registers.)
struct ShortNumber {
  std::uint64_t digits;
  int e;
  bool negative;
};

// Both products, where the first leaves the rounding open.
template <const BinaryFormat& F>
[[gnu::noinline]] void read_settled(ShortNumber n, std::size_t length, std::string_view text, NumberParse& r) {
  WideValue v;
  if (!round_product<F>(n.negative, n.digits, n.e, false, v)) return read_general(text, F, r);
  set_result(r, v, length, false);
}

// Where the products of the wider formats leave the rounding open (near
// the ends of the range, mostly): parse_number's own fast steps, and
// behind them the text again.
template <const BinaryFormat& F>
[[gnu::noinline]] void read_near_ends(bool negative, uint128 digits, int e, std::size_t length, std::string_view text,
                                      NumberParse& r) {
  const std::optional<WideRounding> w = decimal_to_wide_fast(negative, digits, e, false, F);
  if (!w) return read_general(text, F, r);
  set_result(r, w->value, length, w->exact);
}

/* The rounding of the short pass for the formats of more than 53 bits
   (the 80-bit format, binary128), digits of one word: an integer times
   5^e where that fits 128 bits (e <= 27, or up to 55 where the digits
   are few), a binary fraction (5^-e dividing the digits, -e <= 27:
   5^28 > 2^64) in integers.  Every other such value is no binary
   fraction, or for the 80-bit format one with an odd part of more than 64
   bits (at least 5^28), never exact; they are rounded from the 128-bit
   products (the bracket of the 80-bit format's step, binary128's own,
   which tells whether an exact power's product is exact), and where these
   leave the rounding open, by parse_number's own fast steps and the
   general steps behind them. */
template <const BinaryFormat& F>
[[gnu::noinline]] void read_wide(ShortNumber n, std::size_t length, const char* begin, const char* end,
                                 NumberParse& r) {
  WideValue v;
  bool exact = false;
  if (n.e >= 0) {
    if (n.e <= 27 ||
        (n.e <= 55 && bit_length(n.digits) + bit_length(kExactPowersOfFive[static_cast<std::size_t>(n.e)]) <= 128)) {
      const uint128 whole = uint128{n.digits} * kExactPowersOfFive[static_cast<std::size_t>(n.e)];
      v = round_whole<F>(n.negative, whole, n.e, exact);
      return set_result(r, v, length, exact);
    }
  } else if (n.e >= -27 && round_exactly<F>(n.negative, n.digits, n.e, v, exact)) {
    return set_result(r, v, length, exact);
  }
  if (round_near_wide<F>(n.negative, n.digits, n.e, v)) return set_result(r, v, length, false);
  if constexpr (F.precision <= 64) {
    BinaryValue b;
    if (fast_step_detail::bracket_step(n.negative, n.digits, n.e, F, b))
      return set_result(r, {b.negative, b.kind, b.significand, b.exponent}, length, false);
  } else {
    if (round_binary128(n.negative, n.digits, n.e, false, F, v, exact)) return set_result(r, v, length, exact);
  }
  read_near_ends<F>(n.negative, n.digits, n.e, length, {begin, static_cast<std::size_t>(end - begin)}, r);
}

// The pieces of a text of the short pass that begins at begin: its
// digits from integer (a sign before them, or not) to integer_end (a point
// there, or not) and to fraction_end, value digits x 10^e.
inline Pieces pieces_of(const char* begin, const char* integer, const char* integer_end, const char* fraction_end,
                        std::int64_t e) {
  Pieces n;
  n.negative = integer != begin && integer[-1] == '-';
  n.integer = integer;
  n.integer_end = integer_end;
  n.fraction = integer_end != fraction_end && *integer_end == '.' ? integer_end + 1 : integer_end;
  n.fraction_end = fraction_end;
  n.exponent = e + (fraction_end - n.fraction);
  return n;
}

/* digits x 10^e for the formats of more than 53 bits, digits of more
   than 64 bits and not truncated: in integers where that is exact (as
   round_exactly_wide), else from the 128-bit products, which tell whether
   the value is exact (an odd part of a binary fraction can be narrow even
   where digits x 5^e is not); false where they leave it open. */
template <const BinaryFormat& F>
inline bool round_wide(bool negative, uint128 digits, int e, WideValue& out, bool& exact) {
  if (e == 0) {  // an integer
    out = round_whole<F>(negative, digits, 0, exact);
    return true;
  }
  if (round_exactly_wide<F>(negative, digits, e, out, exact)) return true;
  if constexpr (F.precision <= 64) {
    BinaryValue b;
    if (!fast_step_detail::bracket_step(negative, digits, e, F, b)) return false;
    out = {b.negative, b.kind, b.significand, b.exponent};
    // (Below the point, no binary fraction: round_exactly_wide tells.)
    exact = e > 0 && b.kind == ValueClass::Finite && exact_value(digits, e, F);
    return true;
  } else {
    return round_binary128(negative, digits, e, false, F, out, exact);
  }
}

/* A text of more than 19 digits (of more than 38 for the wider formats):
   its significant digits gathered, up to 38 whole (less the zeros at
   their end) and where there are more and a nonzero one after the 38th,
   as many as the format needs and the rest truncated (for the formats of
   up to 53 bits 19, straight to the products); rounded in words, else by
   the general steps. */
template <const BinaryFormat& F>
[[gnu::noinline]] void read_long(std::string_view text, NumberParse& r, const char* integer, const char* integer_end,
                                 const char* fraction_end, std::int64_t e, std::size_t length) {
  static constexpr ReadingTraits t = traits_of(F);
  const Pieces n = pieces_of(text.data(), integer, integer_end, fraction_end, e);
  if constexpr (F.precision <= 53) {
    // More than 38 significant digits and a nonzero one after the 38th:
    // the first 19, the rest truncated, from the products.
    Significant d;
    if (significant(n, d) && d.count() > 38 && d.any_nonzero_from(38)) {
      const std::int64_t point = d.point + n.exponent;
      WideValue v;
      if (!beyond_cut_offs(t, n.negative, point, v)) {
        const auto digits = static_cast<std::uint64_t>(d.take(19));
        if (!round_product<F>(n.negative, digits, static_cast<int>(point - 19), true, v))
          return read_general(text, F, r);
      }
      return set_result(r, v, length, false);
    }
  }
  Gathered g;
  g.negative = n.negative;
  g.length = length;
  gather_significant(n, t.kept_digits, g);
  if (!round_gathered<F>(g, r)) read_general(text, F, r);
}

/* The same for the formats of more than 53 bits, w the digits' value
   modulo 2^64 as the short pass gathered it.  Up to 38 digits are H x
   10^19 + L, H the first of them and L the last 19: H is read again (at
   most 19 digits), and L = w - H x 10^19 modulo 2^64 (L < 10^19 < 2^64).
   The zeros that end them go, as they do from longer texts (read_long):
   where at most 19 digits are left, those are read again into one word;
   else an exact division by 10^z (by 2^z, then the inverse of 5^z). */
template <const BinaryFormat& F>
[[gnu::noinline]] void read_wide_long(std::string_view text, NumberParse& r, const char* integer,
                                      const char* integer_end, const char* fraction_end, std::uint64_t w,
                                      std::int64_t e, std::size_t length) {
  static constexpr ReadingTraits t = traits_of(F);
  const Pieces n = pieces_of(text.data(), integer, integer_end, fraction_end, e);
  const std::ptrdiff_t count = n.digits();
  if (count > 38) return read_long<F>(text, r, integer, integer_end, fraction_end, e, length);
  // The first k digits, through the point.
  const auto first = [&n](std::ptrdiff_t k) {
    const std::ptrdiff_t in_integer = std::min(k, n.integer_end - n.integer);
    std::uint64_t high = 0;
    take_digits(n.integer, n.integer_end, in_integer, high);
    take_digits(n.fraction, n.fraction_end, k - in_integer, high);
    return high;
  };
  const Significant all{n.integer, n.integer_end, n.fraction, n.fraction_end, 0};
  const std::ptrdiff_t zeros = all.trailing_zeros(count);
  if (zeros == count) return set_result(r, {n.negative, ValueClass::Zero, 0, 0}, length, true);
  e += zeros;
  // 10^e <= the value < 10^(e + count - zeros): within the cut-offs, the
  // point decides nothing.
  const bool near_ends = e <= t.zero_point || e + (count - zeros) >= t.overflow_point;
  WideValue v;
  if (count - zeros <= 19) {  // one word, without the zeros
    const std::uint64_t digits = first(count - zeros);
    if (near_ends && beyond_cut_offs(t, n.negative, e + digit_words::decimal_length(digits), v))
      return set_result(r, v, length, false);
    return read_wide<F>({digits, static_cast<int>(e), n.negative}, length, text.data(), text.data() + text.size(), r);
  }
  constexpr std::uint64_t k10e19 = 10000000000000000000u;
  const std::uint64_t high = first(count - 19);
  uint128 digits = uint128{high} * k10e19 + (w - high * k10e19);
  if (zeros != 0) digits = (digits >> zeros) * digit_words::kFiveInverses<uint128>[static_cast<std::size_t>(zeros)].inverse;
  if (near_ends && beyond_cut_offs(t, n.negative, e + digit_words::decimal_length(digits), v))
    return set_result(r, v, length, false);
  if ((digits >> 64) == 0)
    return read_wide<F>({static_cast<std::uint64_t>(digits), static_cast<int>(e), n.negative}, length, text.data(),
                        text.data() + text.size(), r);
  bool exact;
  if (round_wide<F>(n.negative, digits, static_cast<int>(e), v, exact)) return set_result(r, v, length, exact);
  read_near_ends<F>(n.negative, digits, static_cast<int>(e), length, text, r);
}

template <const BinaryFormat& F, bool kWords>
void read_short(const char* begin, const char* end, NumberParse& r);

// A text that begins with white space: the rest of it read, and the
// white space counted in the length of what was read (none where no
// number was).
template <const BinaryFormat& F, bool kWords>
[[gnu::noinline]] void read_spaced(const char* begin, const char* end, NumberParse& r) {
  const char* p = begin;
  while (p != end && is_white_space(static_cast<unsigned char>(*p))) ++p;
  if (p == end) return read_general({begin, static_cast<std::size_t>(end - begin)}, F, r);
  read_short<F, kWords>(p, end, r);
  if (r.length != 0) r.length += static_cast<std::size_t>(p - begin);
}

/* The scan: white space, a sign, digits with an optional point, an
   optional exponent; anything else (hexadecimal, inf, nan, no digit) goes
   to the general steps.  A text that ends with its digits ("3", "0.1")
   meets no test of what may follow them.  Integers and binary fractions
   of up to 19 digits are rounded here, in integers.  Few values stay live
   (the length of the text is end - begin, the sign is the first
   character), and a text of fewer than eight characters has its
   own copy, which
   reads its digits one at a time (kWords false): neither keeps the
   constants of the eight-digit steps in registers it does not need. */
template <const BinaryFormat& F, bool kWords>
[[gnu::noinline]] void read_short(const char* const begin, const char* const end, NumberParse& r) {
  static constexpr ReadingTraits t = traits_of(F);
  const auto rest = [&] { return read_general({begin, static_cast<std::size_t>(end - begin)}, F, r); };
  const char* p = begin;
  if (p == end) return rest();
  if (is_white_space(static_cast<unsigned char>(*p))) [[unlikely]]
    return read_spaced<F, kWords>(begin, end, r);
  if (*p == '-' || *p == '+') ++p;
  const char* const integer = p;
  std::uint64_t w = 0;
  // (The integer digits one at a time for the formats of up to 53 bits,
  // whose integer parts are short, as a rule; the wider formats take
  // theirs of more than two digits eight at a time.)
  p = read_integer_digits<kWords && (F.precision > 53)>(p, end, w);
  const char* const integer_end = p;
  std::ptrdiff_t digits = p - integer;
  std::int64_t e = 0;
  if (p != end) {
    if (*p == '.') {
      const char* const fraction = ++p;
      p = read_digits<kWords>(p, end, w);
      e = fraction - p;
      digits -= e;
    } else if ((*p | 0x20) == 'x' && digits == 1 && w == 0) {
      return rest();  // hexadecimal
    }
  }
  const char* const fraction_end = p;
  if (digits == 0) return rest();
  if (p != end && (*p | 0x20) == 'e') {
    const char* q = p + 1;
    const bool minus = q != end && *q == '-';
    if (q != end && (*q == '+' || *q == '-')) ++q;
    if (digit_at(q, end)) {
      std::int64_t exponent = 0;
      for (; digit_at(q, end); ++q)
        if (exponent < number_scan::kExponentClamp) exponent = exponent * 10 + (*q - '0');
      e += minus ? -exponent : exponent;
      p = q;
    }
  }
  const auto length = static_cast<std::size_t>(p - begin);
  if constexpr (kWords) {
    if (digits > 19) [[unlikely]] {  // w wrapped around
      const std::string_view text{begin, static_cast<std::size_t>(end - begin)};
      if constexpr (F.precision > 53) return read_wide_long<F>(text, r, integer, integer_end, fraction_end, w, e, length);
      else return read_long<F>(text, r, integer, integer_end, fraction_end, e, length);
    }
  }
  const bool negative = *begin == '-';
  if (w == 0) return set_result(r, {negative, ValueClass::Zero, 0, 0}, length, true);
  WideValue v;
  // 10^e <= the value < 10^(e + digits): within the cut-offs, the point
  // (0.ddd x 10^point) decides nothing.
  if ((e <= t.zero_point || e + digits >= t.overflow_point) &&
      beyond_cut_offs(t, negative, e + digit_words::decimal_length(w), v)) [[unlikely]]
    return set_result(r, v, length, false);
  if (e == 0 && (F.precision >= 64 || (w >> (F.precision & 63)) == 0)) {
    // An integer of at most `precision` bits ("3", "1024"; every one of
    // up to 19 digits for the wider formats) is its own value, a normal
    // one in every format read here (2^(precision - 1) <= 2^max_exponent).
    static_assert(F.precision - 1 <= F.max_exponent);
    const int shift = std::countl_zero(w) - (64 - F.precision);
    const uint128 significand = F.precision <= 64 ? uint128{w << shift} : uint128{w} << shift;
    return set_result(r, {negative, ValueClass::Finite, significand, -shift}, length, true);
  }
  const ShortNumber n{w, static_cast<int>(e), negative};
  if constexpr (F.precision > 53) {
    read_wide<F>(n, length, begin, end, r);
  } else {
    bool exact;
    if (round_exactly<F>(negative, w, n.e, v, exact)) return set_result(r, v, length, exact);
    if (!round_near<F>(negative, w, n.e, v)) [[unlikely]]
      return read_settled<F>(n, length, {begin, static_cast<std::size_t>(end - begin)}, r);
    set_result(r, v, length, false);
  }
}

// The result through a reference, not returned: a call that returns a
// NumberParse in memory costs its caller a stack guard.
template <const BinaryFormat& F>
[[gnu::always_inline]] inline void read_number(std::string_view text, NumberParse& r) {
  if (text.size() < 8) read_short<F, false>(text.data(), text.data() + text.size(), r);
  else read_short<F, true>(text.data(), text.data() + text.size(), r);
}

// A copy of a descriptor read here, by its precision first, or any
// other format.
[[gnu::noinline]] void read_by_value(std::string_view text, const BinaryFormat& f, NumberParse& r) {
  switch (f.precision) {
    case 53: if (f == kDoubleFormat) return read_number<kDoubleFormat>(text, r); break;
    case 24: if (f == kFloatFormat) return read_number<kFloatFormat>(text, r); break;
    case 11: if (f == kBinary16Format) return read_number<kBinary16Format>(text, r); break;
    case 8: if (f == kBFloat16Format) return read_number<kBFloat16Format>(text, r); break;
    case 64: if (f == kExtendedFormat) return read_number<kExtendedFormat>(text, r); break;
    case 113: if (f == kBinary128Format) return read_number<kBinary128Format>(text, r); break;
    default: break;
  }
  r = parse_number_general(text, f);
}

}  // namespace

NumberParse parse_number(std::string_view text, const BinaryFormat& f) {
  // The formats read here by address (the callers pass these descriptors
  // themselves), Double and Float first, the others by their precision
  // first; else by value.
  NumberParse r;
  if (&f == &kDoubleFormat) {
    read_number<kDoubleFormat>(text, r);
    return r;
  }
  if (&f == &kFloatFormat) {
    read_number<kFloatFormat>(text, r);
    return r;
  }
  switch (f.precision) {
    case 113: if (&f == &kBinary128Format) { read_number<kBinary128Format>(text, r); return r; } break;
    case 64: if (&f == &kExtendedFormat) { read_number<kExtendedFormat>(text, r); return r; } break;
    case 11: if (&f == &kBinary16Format) { read_number<kBinary16Format>(text, r); return r; } break;
    case 8: if (&f == &kBFloat16Format) { read_number<kBFloat16Format>(text, r); return r; } break;
    default: break;
  }
  read_by_value(text, f, r);
  return r;
}

}  // namespace quorvex
