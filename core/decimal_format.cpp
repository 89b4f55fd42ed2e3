#include "decimal_format.h"

#include "binary_formats.h"
#include "decimal_digits.h"

namespace quorvex {

namespace {

constexpr char kDigitSet[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// The two rules for floating values: the significant-digit rule of Float
// and Double, and the %g conversion of Long Double.
enum class Rule { SignificantDigits, PercentG };

// Writes "e", the exponent's sign and at least two digits at `out`;
// returns the end.
char* write_exponent(char* out, int exponent) {
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  char digits[8];
  int count = 0;
  for (int m = magnitude; m != 0 || count < 2; m /= 10) digits[count++] = static_cast<char>('0' + m % 10);
  while (count > 0) *out++ = digits[--count];
  return out;
}

/* The one layout of both rules: the sign, the special words, and the n
   leading digits in fixed or exponent form with trailing zeros removed.
   They differ in the words, in when the exponent form is taken, and in
   whether a point with no digit after it stays:
     significant digits: "INFINITY", "NAN", zero "0."; exponent form from
       n integer digits on or below the Double nearest 0.1; the point stays
       ("1.", "5.e-02") except in the exponent form of one digit;
     %g: "infinity", "nan", zero "0"; exponent form for an exponent below
       -4 or from P on; the point goes with its digits ("1e+06", "100").
   The text is written into a local buffer, which the widest text (a sign,
   26 digits, a point, "0.0000" and "e-4951") fits, then copied once. */
FieldText format_floating(const BinaryValue& v, int n, Rule rule, bool below_point_one) {
  const bool g = rule == Rule::PercentG;
  char buffer[48];
  char* out = buffer;
  if (v.negative) *out++ = '-';
  const auto with = [&](std::string_view word) {
    for (const char c : word) *out++ = c;
    return FieldText(std::string_view(buffer, static_cast<std::size_t>(out - buffer)));
  };
  switch (v.kind) {
    case ValueClass::Infinity: return with(g ? "infinity" : "INFINITY");
    case ValueClass::NaN:
    case ValueClass::Reserved: return with(g ? "nan" : "NAN");  // (only VAX has reserved operands)
    case ValueClass::Zero: return with(g ? "0" : "0.");
    case ValueClass::Finite: break;
  }
  const LeadingDigits d = leading_digits(v.significand, v.exponent, n);
  const char* digits = d.chars.data();
  const int x = d.point - 1;  // the exponent of the first digit
  const bool exponent_form = g ? (x < -4 || x >= n) : (d.point >= n || below_point_one);
  const bool keep_point = !g && (!exponent_form || n >= 2);
  const auto copy = [&](int from, int to) {
    for (int i = from; i < to; ++i) *out++ = digits[i];
  };
  if (exponent_form) {
    *out++ = digits[0];
    *out++ = '.';
    copy(1, n);
  } else if (d.point <= 0) {
    *out++ = '0';
    *out++ = '.';
    for (int i = d.point; i < 0; ++i) *out++ = '0';
    copy(0, n);
  } else {
    copy(0, d.point);
    *out++ = '.';
    copy(d.point, n);
  }
  while (out[-1] == '0') --out;  // stops at the point at the latest
  if (out[-1] == '.' && !keep_point) --out;
  if (exponent_form) out = write_exponent(out, x);
  return FieldText(std::string_view(buffer, static_cast<std::size_t>(out - buffer)));
}

constexpr int clamp_digits(int n) { return n <= 0 ? 1 : (n > kMaxFormatDigits ? kMaxFormatDigits : n); }

}  // namespace

FieldText format_integer(std::int32_t v, int radix) {
  if (v == 0) return "0";
  char buf[33];  // 32 binary digits, or a sign and 10 decimal ones
  char* p = buf + sizeof buf;
  std::uint32_t magnitude = static_cast<std::uint32_t>(v);
  const bool minus = v < 0 && radix == 10;
  if (minus) magnitude = 0u - magnitude;
  const auto base = static_cast<std::uint32_t>(radix);
  for (; magnitude != 0; magnitude /= base) *--p = kDigitSet[magnitude % base];
  if (minus) *--p = '-';
  return FieldText(std::string_view(p, static_cast<std::size_t>(buf + sizeof buf - p)));
}

FieldText format_significant_digits(std::uint64_t bits, int N) {
  if (N < 0) return {};
  if (N == 0 && (bits & ~(std::uint64_t{1} << 63)) == 0) return (bits >> 63) != 0 ? "-0" : "0";
  constexpr std::uint64_t kPointOne = 0x3fb999999999999a;  // the Double nearest 0.1
  const bool below_point_one = (bits & ~(std::uint64_t{1} << 63)) < kPointOne;
  return format_floating(decode_double(bits), clamp_digits(N), Rule::SignificantDigits, below_point_one);
}

FieldText format_long_double(const Extended& value, int precision) {
  return format_floating(decode_extended(value), clamp_digits(precision), Rule::PercentG, false);
}

}  // namespace quorvex
