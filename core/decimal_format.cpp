#include "decimal_format.h"

#include "binary_formats.h"
#include "decimal_digits.h"

namespace quorvex {

namespace {

constexpr char kDigitSet[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// "e", the exponent's sign and at least two digits.
void append_exponent(FieldText& out, int exponent) {
  out.append(exponent < 0 ? "e-" : "e+");
  const int magnitude = exponent < 0 ? -exponent : exponent;
  char digits[8];
  int count = 0;
  for (int m = magnitude; m != 0 || count < 2; m /= 10) digits[count++] = static_cast<char>('0' + m % 10);
  while (count > 0) out.push_back(digits[--count]);
}

void strip_trailing_zeros(FieldText& s) {
  while (s.back() == '0') s.pop_back();
}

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
  const int n = N == 0 ? 1 : (N > kMaxFormatDigits ? kMaxFormatDigits : N);
  const BinaryValue v = decode_double(bits);
  FieldText out;
  if (v.negative) out.push_back('-');
  switch (v.kind) {
    case ValueClass::Infinity: out.append("INFINITY"); return out;
    case ValueClass::NaN: out.append("NAN"); return out;
    case ValueClass::Zero: out.append(N >= 1 ? "0." : "0"); return out;
    case ValueClass::Finite: break;
  }
  const LeadingDigits d = leading_digits(v.significand, v.exponent, n);
  const std::string_view digits = d.digits();
  constexpr std::uint64_t kPointOne = 0x3fb999999999999a;  // the Double nearest 0.1
  const bool below_point_one = (bits & ~(std::uint64_t{1} << 63)) < kPointOne;
  if (d.point >= n || below_point_one) {
    out.push_back(digits[0]);
    out.push_back('.');
    out.append(digits.substr(1));
    strip_trailing_zeros(out);
    if (out.back() == '.' && n == 1) out.pop_back();
    append_exponent(out, d.point - 1);
    return out;
  }
  if (d.point == 0) {
    out.append("0.");
    out.append(digits);
  } else {
    const auto point = static_cast<std::size_t>(d.point);
    out.append(digits.substr(0, point));
    out.push_back('.');
    out.append(digits.substr(point));
  }
  strip_trailing_zeros(out);  // stops at the point, which stays
  return out;
}

FieldText format_long_double(const Extended& value, int precision, bool /*left_justify*/) {
  const int p = precision <= 0 ? 1 : (precision > kMaxFormatDigits ? kMaxFormatDigits : precision);
  const BinaryValue v = decode_extended(value);
  FieldText out;
  if (v.negative) out.push_back('-');
  switch (v.kind) {
    case ValueClass::Infinity: out.append("infinity"); return out;
    case ValueClass::NaN: out.append("nan"); return out;
    case ValueClass::Zero: out.push_back('0'); return out;
    case ValueClass::Finite: break;
  }
  const LeadingDigits d = leading_digits(v.significand, v.exponent, p);
  const std::string_view digits = d.digits();
  const int x = d.point - 1;
  if (x < -4 || x >= p) {
    out.push_back(digits[0]);
    out.push_back('.');
    out.append(digits.substr(1));
    strip_trailing_zeros(out);
    if (out.back() == '.') out.pop_back();
    append_exponent(out, x);
    return out;
  }
  if (x < 0) {
    out.append("0.");
    for (int i = 0; i < -x - 1; ++i) out.push_back('0');
    out.append(digits);
  } else {
    const auto point = static_cast<std::size_t>(x + 1);
    out.append(digits.substr(0, point));
    out.push_back('.');
    out.append(digits.substr(point));
  }
  strip_trailing_zeros(out);
  if (out.back() == '.') out.pop_back();
  return out;
}

}  // namespace quorvex
