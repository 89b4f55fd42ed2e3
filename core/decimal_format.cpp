#include "decimal_format.h"

#include "binary_formats.h"
#include "decimal_digits.h"

namespace quorvex {

namespace {

constexpr char kDigitSet[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// The two rules for floating values: the significant-digit rule of Float
// and Double, and the %g conversion of Long Double.
enum class Rule { SignificantDigits, PercentG };

// "e", the exponent's sign and at least two digits.
void append_exponent(FieldText& out, int exponent) {
  out.append(exponent < 0 ? "e-" : "e+");
  const int magnitude = exponent < 0 ? -exponent : exponent;
  char digits[8];
  int count = 0;
  for (int m = magnitude; m != 0 || count < 2; m /= 10) digits[count++] = static_cast<char>('0' + m % 10);
  while (count > 0) out.push_back(digits[--count]);
}

/* The one layout of both rules: the sign, the special words, and the n
   leading digits in fixed or exponent form with trailing zeros removed.
   They differ in the words, in when the exponent form is taken, and in
   whether a point with no digit after it stays:
     significant digits: "INFINITY", "NAN", zero "0."; exponent form from
       n integer digits on or below the Double nearest 0.1; the point stays
       ("1.", "5.e-02") except in the exponent form of one digit;
     %g: "infinity", "nan", zero "0"; exponent form for an exponent below
       -4 or from P on; the point goes with its digits ("1e+06", "100"). */
FieldText format_floating(const BinaryValue& v, int n, Rule rule, bool below_point_one) {
  const bool g = rule == Rule::PercentG;
  FieldText out;
  if (v.negative) out.push_back('-');
  switch (v.kind) {
    case ValueClass::Infinity: out.append(g ? "infinity" : "INFINITY"); return out;
    case ValueClass::NaN: out.append(g ? "nan" : "NAN"); return out;
    case ValueClass::Zero: out.append(g ? "0" : "0."); return out;
    case ValueClass::Finite: break;
  }
  const LeadingDigits d = leading_digits(v.significand, v.exponent, n);
  const std::string_view digits = d.digits();
  const int x = d.point - 1;  // the exponent of the first digit
  const bool exponent_form = g ? (x < -4 || x >= n) : (d.point >= n || below_point_one);
  const bool keep_point = !g && (!exponent_form || n >= 2);
  if (exponent_form) {
    out.push_back(digits[0]);
    out.push_back('.');
    out.append(digits.substr(1));
  } else if (d.point <= 0) {
    out.append("0.");
    for (int i = d.point; i < 0; ++i) out.push_back('0');
    out.append(digits);
  } else {
    const auto point = static_cast<std::size_t>(d.point);
    out.append(digits.substr(0, point));
    out.push_back('.');
    out.append(digits.substr(point));
  }
  while (out.back() == '0') out.pop_back();  // stops at the point at the latest
  if (out.back() == '.' && !keep_point) out.pop_back();
  if (exponent_form) append_exponent(out, x);
  return out;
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
