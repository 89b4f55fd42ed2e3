#include "decimal_parse.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "char_classes.h"
#include "decimal_to_binary.h"
#include "powers_of_five.h"

namespace quorvex {

namespace {

// What the floating conversions read from a text: a word, or the kept
// significant digits (no leading zeros) as an integer and a power of ten.
struct DecimalNumber {
  enum Kind { None, Number, NaN, Infinity } kind = None;
  bool negative = false;
  int count = 0;               // kept digits; 0 for a number whose digits are all zero
  std::uint64_t lead = 0;      // the first 19 of them
  std::uint64_t tail = 0;      // the rest, tail_digits of them
  int tail_digits = 0;
  long exponent10 = 0;         // value = digits x 10^exponent10
  std::size_t length = 0;      // characters read, white space and sign included; 0 for None
};

// Exponents beyond this put any kept-digit number far outside every format.
constexpr long kExponentClamp = 100000;

// Past the white space and one optional sign at the start of a text:
// where the number would begin, and whether its sign is "-".
inline const char* number_start(std::string_view text, bool& negative) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && is_white_space(*p)) ++p;
  negative = p != end && *p == '-';
  if (p != end && (*p == '-' || *p == '+')) ++p;
  return p;
}

/* Eight digit values, one per byte, the first digit in the lowest byte,
   combined in three multiplications: pairs (10 a + b in each 16-bit
   lane), then fours (100 ab + cd in each 32-bit lane), then the eight
   (10^4 abcd + efgh).  No lane ever exceeds its width. */
constexpr std::uint32_t eight_digit_value(std::uint64_t digits) {
  digits = ((digits * 10) + (digits >> 8)) & 0x00ff00ff00ff00ff;
  digits = ((digits * 100) + (digits >> 16)) & 0x0000ffff0000ffff;
  return static_cast<std::uint32_t>((digits * 10000) + (digits >> 32));
}
static_assert(eight_digit_value(0x0807060504030201) == 12345678);

// The eight characters at p as one word, the first in the lowest
// byte, whatever the host's byte order.
inline std::uint64_t eight_characters(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// Every byte of the word a digit '0' to '9': none below 0x30, none above 0x39.
constexpr bool all_digits(std::uint64_t word) {
  return (((word + 0x4646464646464646) | (word - 0x3030303030303030)) & 0x8080808080808080) == 0;
}

// All digits from p into `value`, eight at a time where it can;
// modulo 2^64, which is exact for up to 19 digits.
inline const char* read_digits(const char* p, const char* end, std::uint64_t& value) {
  for (std::uint64_t w; end - p >= 8 && all_digits(w = eight_characters(p)); p += 8)
    value = value * 100000000 + eight_digit_value(w - 0x3030303030303030);
  for (; p != end && is_decimal_digit(*p); ++p) value = value * 10 + static_cast<unsigned>(*p - '0');
  return p;
}

// Exactly `count` digits from p appended to `value`.
inline void append_digits(const char* p, std::ptrdiff_t count, std::uint64_t& value) {
  for (; count >= 8; p += 8, count -= 8)
    value = value * 100000000 + eight_digit_value(eight_characters(p) - 0x3030303030303030);
  for (; count > 0; ++p, --count) value = value * 10 + static_cast<unsigned>(*p - '0');
}

// The digits of a number as the conversions keep them: the first 19 in
// `lead`, up to `kept` in all; each kept digit after the point takes one
// from the power of ten, each ignored digit before it adds one.
struct KeptDigits {
  int count = 0;
  std::uint64_t lead = 0;
  std::uint64_t tail = 0;
  int tail_digits = 0;
  long exponent10 = 0;
};

/* A number of more than 19 significant digits, read again: the integer
   digits [a, a + na) then the fraction digits [b, b + nb) (after its
   leading zeros when there are no integer digits), with fraction_length
   characters after the point.  The first `kept` of them are kept; dropping
   the rest truncates, so value = kept digits x 10^(na + nb - kept -
   fraction_length). */
inline KeptDigits keep_digits(const char* a, std::ptrdiff_t na, const char* b, std::ptrdiff_t nb, int kept,
                              std::ptrdiff_t fraction_length) {
  KeptDigits k;
  const std::ptrdiff_t total = na + nb;
  k.count = static_cast<int>(total < kept ? total : kept);
  const int in_lead = k.count < 19 ? k.count : 19;
  const std::ptrdiff_t from_a = na < in_lead ? na : in_lead;
  append_digits(a, from_a, k.lead);
  append_digits(b, in_lead - from_a, k.lead);
  for (int i = in_lead; i < k.count; ++i) {
    k.tail = k.tail * 10 + static_cast<unsigned>((i < na ? a[i] : b[i - na]) - '0');
    ++k.tail_digits;
  }
  k.exponent10 = total - k.count - fraction_length;
  return k;
}

// A NaN or infinity word at p (where the number would begin), and its
// length; None and 0 when there is none.  Letters A to Z match either case.
struct Word {
  DecimalNumber::Kind kind;
  std::size_t length;
};
[[gnu::noinline]] Word scan_word(const char* p, const char* end) {
  const auto matches = [p, end](std::string_view lower) {
    if (static_cast<std::size_t>(end - p) < lower.size()) return false;
    for (std::size_t i = 0; i < lower.size(); ++i)
      if (ascii_lower(static_cast<unsigned char>(p[i])) != static_cast<unsigned char>(lower[i])) return false;
    return true;
  };
  if (matches("nan")) return {DecimalNumber::NaN, 3};
  if (matches("inf")) return {DecimalNumber::Infinity, matches("infinity") ? std::size_t{8} : 3};
  return {DecimalNumber::None, 0};
}

// Inlined into each conversion: the hot path of every Value commit.
[[gnu::always_inline]] inline DecimalNumber scan_decimal(std::string_view text, int kept_digits) {
  const char* const end = text.data() + text.size();
  DecimalNumber n;
  const char* p = number_start(text, n.negative);
  if (p == end || (!is_decimal_digit(*p) && *p != '.')) {
    const Word w = scan_word(p, end);
    n.kind = w.kind;
    if (w.kind == DecimalNumber::None) n.negative = false;  // no number at all: +0
    else n.length = static_cast<std::size_t>(p - text.data()) + w.length;
    return n;
  }

  // Leading zeros are not significant; after the point they only move it.
  // Up to 19 significant digits (nearly every text) take one pass.
  const char* const number = p;
  while (p != end && *p == '0') ++p;
  const char* const integer = p;
  std::uint64_t lead = 0;
  p = read_digits(p, end, lead);
  const std::ptrdiff_t integer_digits = p - integer;
  const char* fraction = p;  // the fraction's significant digits
  std::ptrdiff_t fraction_digits = 0, fraction_length = 0;
  bool any_digit = p != number;
  if (p != end && *p == '.') {
    const char* const point = p++;
    if (integer_digits == 0)
      while (p != end && *p == '0') ++p;
    fraction = p;
    p = read_digits(p, end, lead);
    fraction_digits = p - fraction;
    fraction_length = p - point - 1;
    any_digit |= fraction_length != 0;
  }
  if (!any_digit) {
    n.negative = false;  // no number at all: +0
    return n;
  }
  n.kind = DecimalNumber::Number;
  if (integer_digits + fraction_digits <= 19) [[likely]] {
    n.count = static_cast<int>(integer_digits + fraction_digits);
    n.lead = lead;
    n.exponent10 = -fraction_length;
  } else {
    const KeptDigits k = keep_digits(integer, integer_digits, fraction, fraction_digits, kept_digits, fraction_length);
    n.count = k.count;
    n.lead = k.lead;
    n.tail = k.tail;
    n.tail_digits = k.tail_digits;
    n.exponent10 = k.exponent10;
  }

  // An exponent needs "e" or "E", an optional sign and at least one digit.
  if (p != end && (*p | 0x20) == 'e') {
    const char* q = p + 1;
    const bool minus = q != end && *q == '-';
    if (q != end && (*q == '+' || *q == '-')) ++q;
    if (q != end && is_decimal_digit(*q)) {
      long e = 0;
      for (p = q; p != end && is_decimal_digit(*p); ++p)
        if (e < kExponentClamp) e = e * 10 + (*p - '0');
      n.exponent10 += minus ? -e : e;
    }
  }
  n.length = static_cast<std::size_t>(p - text.data());
  return n;
}

/* Far enough out, the result is known without arithmetic.  A number in
   [10^(M-1), 10^M) certainly overflows from M = overflow_magnitude on (the
   largest finite value lies below 2^(max_exponent + 1) < 10^(M - 1)), and
   certainly flushes to zero up to M = underflow_magnitude (10^M lies below
   the smallest normal value 2^min_exponent).  Double: 310 and -308. */
constexpr long overflow_magnitude(const BinaryFormat& f) { return floor_log10_pow2(f.max_exponent + 1) + 2; }
constexpr long underflow_magnitude(const BinaryFormat& f) { return floor_log10_pow2(f.min_exponent); }
static_assert(overflow_magnitude(kDoubleFormat) == 310 && underflow_magnitude(kDoubleFormat) == -308);
static_assert(overflow_magnitude(kExtendedFormat) == 4934 && underflow_magnitude(kExtendedFormat) == -4932);
// The exponents that reach the rounding stay within the table of powers.
static_assert(underflow_magnitude(kExtendedFormat) + 1 - 21 >= kMinPow5 &&
              overflow_magnitude(kExtendedFormat) - 2 <= kMaxPow5);

[[gnu::always_inline]] inline BinaryValue to_binary(const DecimalNumber& n, const BinaryFormat& f) {
  if (n.kind != DecimalNumber::Number) [[unlikely]] switch (n.kind) {
    case DecimalNumber::None: return {};
    case DecimalNumber::NaN: return {n.negative, ValueClass::NaN, 0, 0};
    case DecimalNumber::Infinity: return {n.negative, ValueClass::Infinity, 0, 0};
    case DecimalNumber::Number: break;
  }
  if (n.count == 0) return {n.negative, ValueClass::Zero, 0, 0};
  // The value lies in [10^(magnitude - 1), 10^magnitude).
  const long magnitude = static_cast<long>(n.count) + n.exponent10;
  if (magnitude >= overflow_magnitude(f)) return {n.negative, ValueClass::Infinity, 0, 0};
  if (magnitude <= underflow_magnitude(f)) return {n.negative, ValueClass::Zero, 0, 0};

  // 20 or 21 kept digits: lead x 10 + tail or lead x 100 + tail; an
  // integer of these is rounded as it is (its bits, with no product).
  uint128 digits = n.lead;
  if (n.tail_digits != 0) [[unlikely]] {
    digits = digits * (n.tail_digits == 1 ? 10u : 100u) + n.tail;
    if (n.exponent10 == 0) {
      BinaryValue v;
      fast_step_detail::integer_step(n.negative, digits, f, v);
      return v;
    }
  }
  // Every return hands over a value built in place (no copy of a local).
  return decimal_to_binary(n.negative, digits, static_cast<int>(n.exponent10), f);
}

// The parser gives no subnormal results: they flush to a zero of the
// number's sign.
void flush_subnormal(BinaryValue& v, const BinaryFormat& f) {
  if (v.kind == ValueClass::Finite && (v.significand & f.integer_bit()) == 0) {
    v.kind = ValueClass::Zero;
    v.significand = 0;
    v.exponent = 0;
  }
}

/* The pre-check counts three kinds of character at once, each in its own
   21-bit lane of one word: signs from bit 0, points from bit 21, exponent
   marks from bit 42.  A lane holds 2^21 - 1, so longer texts are counted
   in pieces of that length. */
constexpr int kLaneBits = 21;
constexpr std::size_t kLaneLimit = (std::size_t{1} << kLaneBits) - 1;
constexpr std::uint64_t kLaneMask = kLaneLimit;
constexpr std::array<std::uint64_t, 256> kPreCheckLanes = [] {
  std::array<std::uint64_t, 256> lanes{};
  lanes['+'] = lanes['-'] = 1;
  lanes['.'] = std::uint64_t{1} << kLaneBits;
  lanes['e'] = lanes['E'] = std::uint64_t{1} << (2 * kLaneBits);
  return lanes;
}();

std::uint64_t lanes_of(unsigned char c) { return kPreCheckLanes[c]; }

// Four characters at a time into four sums, so that the additions do not
// wait for each other.
std::uint64_t count_lanes(std::string_view piece) {
  const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
  const auto* const end = p + piece.size();
  std::uint64_t a = 0, b = 0, c = 0, d = 0;
  for (; end - p >= 4; p += 4) {
    a += lanes_of(p[0]);
    b += lanes_of(p[1]);
    c += lanes_of(p[2]);
    d += lanes_of(p[3]);
  }
  for (; p != end; ++p) a += lanes_of(*p);
  return a + b + c + d;
}

constexpr bool within_limits(std::uint64_t signs, std::uint64_t points, std::uint64_t marks) {
  return marks <= 1 && signs <= 2 && points <= 1;
}

[[gnu::noinline]] bool pre_check_long(std::string_view text) {
  std::uint64_t signs = 0, points = 0, marks = 0;
  for (; !text.empty(); text.remove_prefix(std::min(text.size(), kLaneLimit))) {
    const std::uint64_t lanes = count_lanes(text.substr(0, kLaneLimit));
    signs += lanes & kLaneMask;
    points += lanes >> kLaneBits & kLaneMask;
    marks += lanes >> (2 * kLaneBits);
  }
  return within_limits(signs, points, marks);
}

}  // namespace

bool pre_check(std::string_view text) {
  if (text.size() > kLaneLimit) [[unlikely]]
    return pre_check_long(text);
  const std::uint64_t lanes = count_lanes(text);
  return within_limits(lanes & kLaneMask, lanes >> kLaneBits & kLaneMask, lanes >> (2 * kLaneBits));
}

std::int32_t integer_conversion(std::string_view text) {
  const char* const end = text.data() + text.size();
  bool negative;
  const char* p = number_start(text, negative);
  std::uint32_t v = 0;
  for (; p != end && is_decimal_digit(*p); ++p) v = v * 10u + static_cast<std::uint32_t>(*p - '0');
  if (negative) v = 0u - v;
  return static_cast<std::int32_t>(v);
}

std::size_t integer_number_length(std::string_view text) {
  const char* const end = text.data() + text.size();
  bool negative;
  const char* p = number_start(text, negative);
  if (p == end || !is_decimal_digit(*p)) return 0;
  while (p != end && is_decimal_digit(*p)) ++p;
  return static_cast<std::size_t>(p - text.data());
}

std::size_t decimal_number_length(std::string_view text) { return scan_decimal(text, 20).length; }

std::uint64_t double_conversion(std::string_view text) {
  BinaryValue v = to_binary(scan_decimal(text, 20), kDoubleFormat);
  flush_subnormal(v, kDoubleFormat);
  return encode_double(v);
}

Extended extended_conversion(std::string_view text) {
  BinaryValue v = to_binary(scan_decimal(text, 21), kExtendedFormat);
  flush_subnormal(v, kExtendedFormat);
  return encode_extended(v);
}

}  // namespace quorvex
