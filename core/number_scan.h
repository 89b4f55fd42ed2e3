// The shape of a number at the start of a text, as strtod reads it: what
// parse_number rounds and what the conversion error measures.  Internal
// to the core.
//
//   scan_number("  -012.50e3xyz"): Decimal, negative, first significant
//   digit the "1", 4 significant digits ("1250"), point 5 (0.1250 x 10^5),
//   length 11
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "char_classes.h"

namespace quorvex::number_scan {

// Exponents written in the text are read up to this size; any larger one
// puts every number of any format far out of range all the same.
inline constexpr std::int64_t kExponentClamp = 1'000'000'000'000'000;

struct ScannedNumber {
  enum Kind { None, Decimal, Hex, Infinity, NaN } kind = None;
  bool negative = false;
  std::size_t length = 0;     // characters read; 0 for None
  // Decimal and Hex: the digits from the first nonzero one to the end of
  // the digits (a "." among them is skipped), `count` of them; count == 0
  // for a number whose digits are all zero.  The value is
  // 0.d1 d2 ... x base^point x 2^binary_exponent (base 10 or 16;
  // binary_exponent is the p exponent of a Hex number, 0 for Decimal).
  const char* first = nullptr;
  const char* end = nullptr;
  std::int64_t count = 0;
  std::int64_t point = 0;
  std::int64_t binary_exponent = 0;
};

// Calls each(digit value) for the significant digits in order, until it
// returns false.
template <typename Each>
constexpr void for_each_digit(const ScannedNumber& n, Each each) {
  for (const char* p = n.first; p != n.end; ++p) {
    if (*p == '.') continue;
    if (!each(hex_digit_value(static_cast<unsigned char>(*p)))) return;
  }
}

namespace detail {

// Digits of `base` from p; returns the end.
constexpr const char* skip_digits(const char* p, const char* end, bool hex) {
  while (p != end && (hex ? is_hex_digit(static_cast<unsigned char>(*p)) : is_decimal_digit(static_cast<unsigned char>(*p)))) ++p;
  return p;
}

// An optional sign and decimal digits at p, the mark already passed;
// returns the end, or p - 1 (the mark itself not read) when no digit follows.
constexpr const char* read_exponent(const char* p, const char* end, std::int64_t& exponent) {
  const char* q = p;
  const bool minus = q != end && *q == '-';
  if (q != end && (*q == '+' || *q == '-')) ++q;
  if (q == end || !is_decimal_digit(static_cast<unsigned char>(*q))) return p - 1;
  std::int64_t e = 0;
  for (; q != end && is_decimal_digit(static_cast<unsigned char>(*q)); ++q)
    if (e < kExponentClamp) e = e * 10 + (*q - '0');
  exponent = minus ? -e : e;
  return q;
}

constexpr bool matches_word(const char* p, const char* end, std::string_view lower) {
  if (static_cast<std::size_t>(end - p) < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i)
    if (ascii_lower(static_cast<unsigned char>(p[i])) != static_cast<unsigned char>(lower[i])) return false;
  return true;
}

}  // namespace detail

// Skips leading white space and a sign from p; returns where the number
// proper starts, `negative` telling whether the sign was '-'.
constexpr const char* skip_space_and_sign(const char* p, const char* end, bool& negative) {
  while (p != end && is_white_space(static_cast<unsigned char>(*p))) ++p;
  negative = p != end && *p == '-';
  if (p != end && (*p == '+' || *p == '-')) ++p;
  return p;
}

constexpr ScannedNumber scan_number(std::string_view text) {
  using namespace detail;
  ScannedNumber n;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  bool negative = false;
  const char* p = skip_space_and_sign(begin, end, negative);
  const auto done = [&](ScannedNumber::Kind kind, const char* at) {
    n.kind = kind;
    n.negative = negative;
    n.length = static_cast<std::size_t>(at - begin);
    return n;
  };
  if (p == end) return n;
  if (!is_decimal_digit(static_cast<unsigned char>(*p)) && *p != '.') {
    if (matches_word(p, end, "infinity")) return done(ScannedNumber::Infinity, p + 8);
    if (matches_word(p, end, "inf")) return done(ScannedNumber::Infinity, p + 3);
    if (!matches_word(p, end, "nan")) return n;
    const char* q = p + 3;
    if (q != end && *q == '(') {  // nan(n-char-sequence): letters, digits and _
      const char* r = q + 1;
      while (r != end && (is_hex_digit(static_cast<unsigned char>(*r)) ||
                          (ascii_lower(static_cast<unsigned char>(*r)) >= 'a' && ascii_lower(static_cast<unsigned char>(*r)) <= 'z') ||
                          *r == '_'))
        ++r;
      if (r != end && *r == ')') q = r + 1;
    }
    return done(ScannedNumber::NaN, q);
  }

  // Hexadecimal when "0x" is followed by a hex digit, or by "." and one.
  bool hex = false;
  if (*p == '0' && end - p >= 2 && (p[1] | 0x20) == 'x') {
    const char* q = p + 2;
    hex = (q != end && is_hex_digit(static_cast<unsigned char>(*q))) ||
          (end - q >= 2 && *q == '.' && is_hex_digit(static_cast<unsigned char>(q[1])));
    if (hex) p = q;
  }
  const char* const integer = p;
  p = skip_digits(p, end, hex);
  const char* const integer_end = p;
  const char* fraction = p;
  const char* fraction_end = p;
  if (p != end && *p == '.') {
    fraction = p + 1;
    fraction_end = p = skip_digits(fraction, end, hex);
  }
  if (integer_end == integer && fraction_end == fraction) return n;  // "." alone, "+.e1"
  n.end = fraction_end;

  // The first nonzero digit and the point relative to it.
  const char* first = integer;
  while (first != integer_end && *first == '0') ++first;
  if (first != integer_end) {
    n.point = integer_end - first;
  } else {
    first = fraction;
    while (first != fraction_end && *first == '0') ++first;
    n.point = -(first - fraction);
  }
  n.first = first;
  if (first == fraction_end) {  // all digits zero
    n.count = 0;
    n.point = 0;
  } else {
    n.count = (fraction_end - first) - (first < integer_end && fraction != integer_end ? 1 : 0);
  }

  if (p != end && (*p | 0x20) == (hex ? 'p' : 'e')) {
    std::int64_t e = 0;
    p = read_exponent(p + 1, end, e);
    if (hex) n.binary_exponent = e; else n.point += e;
  }
  return done(hex ? ScannedNumber::Hex : ScannedNumber::Decimal, p);
}

}  // namespace quorvex::number_scan
