#include "conversion_error.h"

#include <algorithm>
#include <array>

#include "big_int.h"
#include "decimal_parse.h"
#include "float_texts.h"
#include "shortest_digits.h"
#include "number_parse.h"
#include "number_scan.h"
#include "powers_of_five.h"
#include "wide_value.h"

namespace quorvex {

namespace {

using number_scan::ScannedNumber;

// Texts of more significant digits than this are measured by their first
// kMaxDigits digits and one nonzero digit after them (standing for the
// rest): far beyond every caller's texts, and it keeps the arithmetic
// within BigInt's capacity for every format.
constexpr std::int64_t kMaxDigits = 800;

// A nonnegative exact value mantissa x 2^two x 5^five.
struct Scaled {
  BigInt mantissa;
  int two = 0;
  int five = 0;
};

// round(value x 10^z), ties to even, for a value whose result is below
// 2^128; `exact` tells whether nothing was rounded off.
uint128 round_times_ten_to(const Scaled& v, int z, bool& exact) {
  BigInt num = v.mantissa;
  BigInt den(1);
  const int two = v.two + z, five = v.five + z;
  if (five >= 0) num.multiply_pow5(five); else den.multiply_pow5(-five);
  if (two >= 0) num.shift_left(two); else den.shift_left(-two);
  uint128 q = num.divide(den);  // num is now the remainder
  exact = num.is_zero();
  num.shift_left(1);
  const int c = compare(num, den);
  if (c > 0 || (c == 0 && (q & 1) != 0)) ++q;
  return q;
}

// floor(log10(v)) or one less, for v != 0: v lies in [2^(b-1), 2^b) x 5^five
// x 2^two, with b the mantissa's bit length, and log10 of that is five +
// (b - 1 + two - five) log10(2) and up to log10(2) more.
int decimal_exponent_estimate(const Scaled& v) {
  return v.five + floor_log10_pow2(v.mantissa.bit_length() - 1 + v.two - v.five) - 1;
}

// The six significant digits of a nonzero value and the decimal exponent
// of the first: value ~ digits x 10^(exponent - 5).
struct SixDigits {
  std::uint32_t digits;
  int exponent;
};

SixDigits six_digits(const Scaled& v) {
  int x = decimal_exponent_estimate(v);
  for (;;) {
    bool exact;
    const uint128 m = round_times_ten_to(v, 5 - x, exact);
    if (m >= 1000000) ++x;
    else if (m < 100000) --x;
    else return {static_cast<std::uint32_t>(m), x};
  }
}

// The same from a text's decimal digits directly (any exponent): the first
// six, rounded by the seventh and whether any later one is nonzero.
SixDigits six_digits(const ScannedNumber& n) {
  std::uint32_t digits = 0;
  int taken = 0, round_digit = 0;
  bool sticky = false;
  number_scan::for_each_digit(n, [&](int d) {
    if (taken < 6) digits = digits * 10 + static_cast<std::uint32_t>(d);
    else if (taken == 6) round_digit = d;
    else if (d != 0) sticky = true;
    ++taken;
    return !sticky;
  });
  for (; taken < 6; ++taken) digits *= 10;
  if (round_digit > 5 || (round_digit == 5 && (sticky || (digits & 1) != 0))) ++digits;
  int exponent = static_cast<int>(n.point - 1);
  if (digits == 1000000) {
    digits = 100000;
    ++exponent;
  }
  return {digits, exponent};
}

void append_int(FieldText& out, unsigned long long v, int min_digits = 1) {
  std::array<char, 24> buffer{};
  int n = 0;
  do {
    buffer[static_cast<std::size_t>(n++)] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0 || n < min_digits);
  while (n > 0) out.push_back(buffer[static_cast<std::size_t>(--n)]);
}

// printf's %+g of digits x 10^(exponent - 5): positional for exponents -4
// to 5, else d.ddddde+XX; trailing zeros dropped.
void append_g(FieldText& out, bool negative, SixDigits d) {
  out.push_back(negative ? '-' : '+');
  std::array<char, 6> c{};
  for (int i = 5; i >= 0; --i, d.digits /= 10) c[static_cast<std::size_t>(i)] = static_cast<char>('0' + d.digits % 10);
  int used = 6;
  while (used > 1 && c[static_cast<std::size_t>(used - 1)] == '0') --used;
  const std::string_view digits(c.data(), static_cast<std::size_t>(used));
  const int x = d.exponent;
  if (x >= -4 && x < 6) {
    if (x < 0) {
      out.append("0.");
      for (int i = -1; i > x; --i) out.push_back('0');
      out.append(digits);
    } else {
      const auto whole = static_cast<std::size_t>(x + 1);
      for (std::size_t i = 0; i < whole; ++i) out.push_back(i < digits.size() ? digits[i] : '0');
      if (digits.size() > whole) {
        out.push_back('.');
        out.append(digits.substr(whole));
      }
    }
    return;
  }
  out.push_back(digits[0]);
  if (digits.size() > 1) {
    out.push_back('.');
    out.append(digits.substr(1));
  }
  out.push_back('e');
  out.push_back(x < 0 ? '-' : '+');
  append_int(out, static_cast<unsigned long long>(x < 0 ? -static_cast<long long>(x) : x), 2);
}

// The ulps, 2 decimals: "+0.40".
void append_ulps(FieldText& out, bool negative, uint128 hundredths) {
  out.append(" (");
  out.push_back(negative ? '-' : '+');
  append_int(out, static_cast<unsigned long long>(hundredths / 100));
  out.push_back('.');
  append_int(out, static_cast<unsigned long long>(hundredths % 100), 2);
  out.append(" ulp)");
}

// The text's value as mantissa x 2^two x 5^five; false when its exponent
// lies beyond what the arithmetic holds (only a hex number far below every
// format's range can).  A hex number below 2^kMinHexTop has no six digits
// here: for a value near 2^-t they take a power of five and a power of two
// of about 0.7 t bits each beside the mantissa's up to 3,204, and BigInt
// holds 16,384; a decimal number's digits are read from its text instead
// (decimal_far below).
constexpr std::int64_t kMinHexTop = -17000;
bool text_value(const ScannedNumber& n, Scaled& v) {
  const bool hex = n.kind == ScannedNumber::Hex;
  std::int64_t used = 0;
  bool rest = false;
  std::uint64_t chunk = 0;
  int in_chunk = 0;
  const std::uint64_t base = hex ? 16 : 10;
  const auto flush = [&] {
    std::uint64_t scale = 1;
    for (int i = 0; i < in_chunk; ++i) scale *= base;
    v.mantissa.multiply_small(scale);
    v.mantissa.add_small(chunk);
    chunk = 0;
    in_chunk = 0;
  };
  number_scan::for_each_digit(n, [&](int d) {
    if (used == kMaxDigits) {
      rest = d != 0;
      return !rest;
    }
    chunk = chunk * base + static_cast<unsigned>(d);
    ++used;
    if (++in_chunk == 15) flush();
    return true;
  });
  if (rest) {
    chunk = chunk * base + 1;
    ++in_chunk;
    ++used;
  }
  flush();
  const std::int64_t places = n.point - used;  // value = mantissa x base^places (x 2^p)
  const std::int64_t two = hex ? 4 * places + n.binary_exponent : places;
  if (two < -40000 || two > 40000 || places < -40000 || places > 40000) return false;
  if (hex && 4 * n.point + n.binary_exponent < kMinHexTop) return false;  // the value is below 2^(4 point + p)
  v.two = static_cast<int>(two);
  v.five = hex ? 0 : static_cast<int>(places);
  return true;
}

FieldText difference_text(bool negative, const Scaled& difference) {
  FieldText out;
  append_g(out, negative, six_digits(difference));
  return out;
}

}  // namespace

std::optional<FieldText> conversion_error_text(const ValueStore& store, const TypeMode& mode, std::string_view value_text) {
  if (mode.is_integer()) return std::nullopt;
  const BinaryFormat& f = *mode.format;
  const bool dialog = mode.rules == TextRules::Dialog;
  std::size_t length;
  NumberParse parse;
  if (dialog) {
    length = decimal_number_length(value_text);
  } else {
    parse = parse_number(value_text, f);
    length = parse.length;
  }
  const ScannedNumber n = number_scan::scan_number(value_text.substr(0, length));
  if (n.kind == ScannedNumber::None || n.kind == ScannedNumber::NaN) return std::nullopt;

  const WideValue s = read_value(store, f);
  const bool nan_for_infinity = !f.has_infinities() && f.has_nans();
  // E8M0's NaN for a number it has no place for.
  if (parse.nan_for != NumberParse::NanFor::None && s.kind == ValueClass::NaN)
    return FieldText(parse.nan_for == NumberParse::NanFor::Zero ? "zero to NaN" : "negative to NaN");
  // The FP6 and FP4 formats saturate: the stored value is the largest of
  // the text's sign.
  if (!dialog && (parse.overflow || n.kind == ScannedNumber::Infinity) && !f.has_infinities() && !f.has_nans() &&
      s.kind == ValueClass::Finite && s == largest_finite(n.negative, f)) {
    FieldText out("overflow, saturated to ");
    append_repr(out, s.negative, shortest_digits(s.significand, s.exponent, f));
    return out;
  }
  const bool overflowed = s.kind == ValueClass::Infinity || (nan_for_infinity && s.kind == ValueClass::NaN);
  if (n.kind == ScannedNumber::Infinity) {
    if (s.kind == ValueClass::Infinity && s.negative == n.negative) return FieldText("0 (exact)");
    if (nan_for_infinity && s.kind == ValueClass::NaN) return FieldText("overflow to NaN");
    return std::nullopt;
  }
  if (overflowed) return FieldText(nan_for_infinity ? "overflow to NaN" : "overflow to infinity");
  if (s.kind == ValueClass::NaN || s.kind == ValueClass::Reserved) return std::nullopt;

  const bool text_zero = n.count == 0;
  const bool stored_zero = s.kind == ValueClass::Zero;
  if (text_zero && stored_zero) return FieldText("0 (exact)");
  if (!text_zero && !stored_zero && s.negative != n.negative) return std::nullopt;

  // A zero stored for a nonzero text: the difference is minus the text's
  // value, its digits read straight from the text when its exponent is
  // beyond the arithmetic's reach.
  Scaled x;
  const bool bounded = text_zero || text_value(n, x);
  if (stored_zero) {
    const bool decimal_far = n.kind == ScannedNumber::Decimal && n.point < -6000;
    if (!bounded && !decimal_far) return std::nullopt;
    FieldText out;
    append_g(out, !n.negative, decimal_far ? six_digits(n) : six_digits(x));
    if (dialog) {
      out.append(" (flushed to zero)");
      return out;
    }
    // In units of the least positive value (the smallest subnormal; VAX's
    // and IBM's least normal value): below one half (VAX: below one), and
    // below 0.005 when the text lies under 10^point <= 2^quantum / 1000 (a
    // hex text under 2^(4 point + p) <= 2^quantum / 1024), which also keeps
    // the arithmetic within BigInt's capacity.
    const int least = f.least_exponent();
    const bool far_below = n.kind == ScannedNumber::Hex ? 4 * n.point + n.binary_exponent <= least - 10
                                                        : n.point <= floor_log10_pow2(least) - 3;
    uint128 hundredths = 0;
    if (!decimal_far && !far_below) {
      Scaled in_ulps = x;
      in_ulps.two -= least;
      bool exact;
      hundredths = round_times_ten_to(in_ulps, 2, exact);
    }
    append_ulps(out, !n.negative, hundredths);
    return out;
  }
  if (!bounded) return std::nullopt;

  // Both as integers times one common 2^a2 x 5^a5: s = S x 2^e, the text
  // X x 2^two x 5^five, five <= 0 or X = 0.
  const int s_leading = bit_length(s.significand) - 1 + s.exponent;
  if (!text_zero) {
    // A store this far from the text's value does not hold its conversion.
    const int x_leading = decimal_exponent_estimate(x);  // of the decimal magnitude
    const int s_decimal = floor_log10_pow2(s_leading);
    if (x_leading < s_decimal - 3 || x_leading > s_decimal + 3) return std::nullopt;
  }
  Scaled d;
  d.two = text_zero ? s.exponent : std::min(s.exponent, x.two);
  d.five = text_zero ? 0 : std::min(0, x.five);
  BigInt stored(static_cast<std::uint64_t>(s.significand >> 64));
  stored.shift_left(64);
  stored.add_small(static_cast<std::uint64_t>(s.significand));
  stored.shift_left(s.exponent - d.two);
  stored.multiply_pow5(-d.five);
  BigInt typed = x.mantissa;
  if (!text_zero) {
    typed.shift_left(x.two - d.two);
    typed.multiply_pow5(x.five - d.five);
  }
  const int order = compare(stored, typed);
  if (order == 0) return FieldText("0 (exact)");
  // The difference's sign: the stored magnitude above the typed one, with
  // the value's sign.
  const bool negative = (order < 0) != s.negative;
  if (order > 0) {
    stored.subtract(typed);
    d.mantissa = stored;
  } else {
    typed.subtract(stored);
    d.mantissa = typed;
  }
  FieldText out = difference_text(negative, d);
  // The stored value's unit in the last place.
  const int ulp = f.quantum_at(s_leading);
  d.two -= ulp;
  bool exact;
  append_ulps(out, negative, round_times_ten_to(d, 2, exact));
  return out;
}

}  // namespace quorvex
