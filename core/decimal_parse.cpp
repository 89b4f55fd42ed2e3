#include "decimal_parse.h"


#include "big_int.h"
#include "binary_formats.h"
#include "binary_rounding.h"
#include "char_classes.h"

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
  if (r.word("nan")) {
    n.kind = DecimalNumber::NaN;
    n.length = r.consumed() + 3;
    return n;
  }
  if (r.word("inf")) {
    n.kind = DecimalNumber::Infinity;
    n.length = r.consumed() + (r.word("infinity") ? 8 : 3);
    return n;
  }

  bool any_digit = false;
  bool after_point = false;
  for (;; r.skip()) {
    const unsigned char c = r.peek();
    if (c == '.' && !after_point) {
      after_point = true;
      continue;
    }
    if (!is_decimal_digit(c)) break;
    any_digit = true;
    const unsigned digit = c - '0';
    if (n.count == 0 && digit == 0) {
      if (after_point) --n.exponent10;  // a leading zero only moves the point
    } else if (n.count < kept_digits) {
      if (n.count < 19) {
        n.lead = n.lead * 10 + digit;
      } else {
        n.tail = n.tail * 10 + digit;
        ++n.tail_digits;
      }
      ++n.count;
      if (after_point) --n.exponent10;
    } else if (!after_point) {
      ++n.exponent10;  // an ignored digit still scales the integer part
    }
  }
  if (!any_digit) {
    n.negative = false;  // no number at all: +0
    return n;
  }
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

BinaryValue to_binary(const DecimalNumber& n, const BinaryFormat& f) {
  switch (n.kind) {
    case DecimalNumber::None: return {};
    case DecimalNumber::NaN: return {n.negative, ValueClass::NaN, 0, 0};
    case DecimalNumber::Infinity: return {n.negative, ValueClass::Infinity, 0, 0};
    case DecimalNumber::Number: break;
  }
  if (n.count == 0) return {n.negative, ValueClass::Zero, 0, 0};
  // The value lies in [10^(magnitude - 1), 10^magnitude); far enough out,
  // the result is known without arithmetic.
  const long magnitude = static_cast<long>(n.count) + n.exponent10;
  if (magnitude >= f.overflow_magnitude) return {n.negative, ValueClass::Infinity, 0, 0};
  if (magnitude <= f.underflow_magnitude) return {n.negative, ValueClass::Zero, 0, 0};

  BigInt num(n.lead);
  if (n.tail_digits > 0) {
    num.multiply_small(n.tail_digits == 1 ? 10 : 100);
    num.add_small(n.tail);
  }
  BigInt den(1);
  const int e10 = static_cast<int>(n.exponent10);
  // value = digits x 5^e10 x 2^e10
  if (e10 >= 0) num.multiply_pow5(e10); else den.multiply_pow5(-e10);
  BinaryValue v = round_to_format(n.negative, std::move(num), std::move(den), e10, f);
  // No subnormal results: they flush to a zero of the number's sign.
  if (v.kind == ValueClass::Finite && v.significand >> (f.precision - 1) == 0)
    v = {n.negative, ValueClass::Zero, 0, 0};
  return v;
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
  return encode_double(to_binary(scan_decimal(text, 20), kDoubleFormat));
}

Extended extended_conversion(std::string_view text) {
  return encode_extended(to_binary(scan_decimal(text, 21), kExtendedFormat));
}

std::uint32_t float_narrowing(std::uint64_t double_bits) {
  BinaryValue v = decode_double(double_bits);
  if (v.kind == ValueClass::Finite)
    v = round_to_format(v.negative, BigInt(v.significand), BigInt(1), v.exponent, kFloatFormat);
  return encode_float(v);
}

}  // namespace quorvex
