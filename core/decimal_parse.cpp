#include "decimal_parse.h"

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

// A text read from its start; past its end it reads as NUL.
class Reader {
 public:
  explicit Reader(std::string_view text)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}
  unsigned char peek(std::size_t ahead = 0) const {
    return static_cast<std::size_t>(end_ - p_) > ahead ? static_cast<unsigned char>(p_[ahead]) : 0;
  }
  void skip(std::size_t count = 1) { p_ += count; }
  std::size_t consumed() const { return static_cast<std::size_t>(p_ - begin_); }
  // Matches a word case-insensitively (A to Z folded only).
  bool word(std::string_view lower) const {
    for (std::size_t i = 0; i < lower.size(); ++i)
      if (ascii_lower(peek(i)) != static_cast<unsigned char>(lower[i])) return false;
    return true;
  }

 private:
  const char* begin_;
  const char* p_;
  const char* end_;
};

DecimalNumber scan_decimal(std::string_view text, int kept_digits) {
  Reader r(text);
  DecimalNumber n;
  while (is_white_space(r.peek())) r.skip();
  if (r.peek() == '-' || r.peek() == '+') {
    n.negative = r.peek() == '-';
    r.skip();
  }
  const unsigned char first = ascii_lower(r.peek());
  if (first == 'n' && r.word("nan")) {
    n.kind = DecimalNumber::NaN;
    n.length = r.consumed() + 3;
    return n;
  }
  if (first == 'i' && r.word("inf")) {
    n.kind = DecimalNumber::Infinity;
    n.length = r.consumed() + (r.word("infinity") ? 8 : 3);
    return n;
  }

  // Leading zeros are not significant; after the point they only move it.
  // The digits gather in locals (n is the caller's memory).
  bool any_digit = false;
  int count = 0;
  std::uint64_t lead = 0;
  long exponent10 = 0;
  for (; r.peek() == '0'; r.skip()) any_digit = true;
  const auto digits = [&](bool after_point) {
    // The first 19 kept digits, then the slower rest.
    for (unsigned c; count < 19 && is_decimal_digit(c = r.peek()); r.skip()) {
      any_digit = true;
      lead = lead * 10 + (c - '0');
      ++count;
      if (after_point) --exponent10;
    }
    for (unsigned c; is_decimal_digit(c = r.peek()); r.skip()) {
      any_digit = true;
      if (count < kept_digits) {
        n.tail = n.tail * 10 + (c - '0');
        ++n.tail_digits;
        ++count;
        if (after_point) --exponent10;
      } else if (!after_point) {
        ++exponent10;  // an ignored digit still scales the integer part
      }
    }
  };
  digits(false);
  if (r.peek() == '.') {
    r.skip();
    if (count == 0)
      for (; r.peek() == '0'; r.skip()) {
        any_digit = true;
        --exponent10;
      }
    digits(true);
  }
  if (!any_digit) {
    n.negative = false;  // no number at all: +0
    return n;
  }
  n.count = count;
  n.lead = lead;
  n.exponent10 = exponent10;
  n.kind = DecimalNumber::Number;

  // An exponent needs "e" or "E", an optional sign and at least one digit.
  if (r.peek() == 'e' || r.peek() == 'E') {
    const std::size_t sign = (r.peek(1) == '+' || r.peek(1) == '-') ? 1 : 0;
    if (is_decimal_digit(r.peek(1 + sign))) {
      const bool minus = sign == 1 && r.peek(1) == '-';
      r.skip(1 + sign);
      long e = 0;
      for (; is_decimal_digit(r.peek()); r.skip())
        if (e < kExponentClamp) e = e * 10 + (r.peek() - '0');
      n.exponent10 += minus ? -e : e;
    }
  }
  n.length = r.consumed();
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

BinaryValue to_binary(const DecimalNumber& n, const BinaryFormat& f) {
  switch (n.kind) {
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

  uint128 digits = n.lead;
  for (int i = 0; i < n.tail_digits; ++i) digits *= 10;
  digits += n.tail;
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

}  // namespace

bool pre_check(std::string_view text) {
  int signs = 0, points = 0, marks = 0;
  for (char c : text) {
    if (c == '+' || c == '-') ++signs;
    else if (c == '.') ++points;
    else if (c == 'e' || c == 'E') ++marks;
  }
  return marks <= 1 && signs <= 2 && points <= 1;
}

std::int32_t integer_conversion(std::string_view text) {
  Reader r(text);
  while (is_white_space(r.peek())) r.skip();
  bool negate = false;
  if (r.peek() == '-') {
    negate = true;
    r.skip();
  } else if (r.peek() == '+') {
    r.skip();
  }
  std::uint32_t v = 0;
  for (; is_decimal_digit(r.peek()); r.skip()) v = v * 10u + static_cast<std::uint32_t>(r.peek() - '0');
  if (negate) v = 0u - v;
  return static_cast<std::int32_t>(v);
}

std::size_t integer_number_length(std::string_view text) {
  Reader r(text);
  while (is_white_space(r.peek())) r.skip();
  if (r.peek() == '-' || r.peek() == '+') r.skip();
  if (!is_decimal_digit(r.peek())) return 0;
  while (is_decimal_digit(r.peek())) r.skip();
  return r.consumed();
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
