#include "decimal_format.h"

#include "binary_formats.h"
#include "decimal_digits.h"

namespace quorvex {

namespace {

constexpr char kDigitSet[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// "e", the exponent's sign and at least two digits.
std::string exponent_suffix(int exponent) {
  std::string out = exponent < 0 ? "e-" : "e+";
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
  return out;
}

void strip_trailing_zeros(std::string& s) {
  while (!s.empty() && s.back() == '0') s.pop_back();
}

}  // namespace

std::string format_integer(std::int32_t v, int radix) {
  if (v == 0) return "0";
  char buf[33];  // 32 binary digits, or a sign and 10 decimal ones
  char* p = buf + sizeof buf;
  std::uint32_t magnitude = static_cast<std::uint32_t>(v);
  const bool minus = v < 0 && radix == 10;
  if (minus) magnitude = 0u - magnitude;
  const auto base = static_cast<std::uint32_t>(radix);
  for (; magnitude != 0; magnitude /= base) *--p = kDigitSet[magnitude % base];
  if (minus) *--p = '-';
  return std::string(p, buf + sizeof buf);
}

std::string format_significant_digits(std::uint64_t bits, int N) {
  if (N < 0) return "";
  const int n = N == 0 ? 1 : (N > 30 ? 30 : N);
  const BinaryValue v = decode_double(bits);
  std::string out = v.negative ? "-" : "";
  switch (v.kind) {
    case ValueClass::Infinity: return out + "INFINITY";
    case ValueClass::NaN: return out + "NAN";
    case ValueClass::Zero: return out + (N >= 1 ? "0." : "0");
    case ValueClass::Finite: break;
  }
  const LeadingDigits d = leading_digits(v.significand, v.exponent, n);
  constexpr std::uint64_t kPointOne = 0x3fb999999999999a;  // the Double nearest 0.1
  const bool below_point_one = (bits & ~(std::uint64_t{1} << 63)) < kPointOne;
  if (d.point >= n || below_point_one) {
    std::string mantissa = d.digits.substr(0, 1) + "." + d.digits.substr(1);
    strip_trailing_zeros(mantissa);
    if (mantissa.back() == '.' && n == 1) mantissa.pop_back();
    return out + mantissa + exponent_suffix(d.point - 1);
  }
  std::string fixed = d.point == 0 ? "0." + d.digits
                                   : d.digits.substr(0, static_cast<std::size_t>(d.point)) + "." +
                                         d.digits.substr(static_cast<std::size_t>(d.point));
  strip_trailing_zeros(fixed);  // stops at the point, which stays
  return out + fixed;
}

std::string format_long_double(const Extended& value, int precision, bool /*left_justify*/) {
  const int p = precision <= 0 ? 1 : (precision > 30 ? 30 : precision);
  const BinaryValue v = decode_extended(value);
  std::string out = v.negative ? "-" : "";
  switch (v.kind) {
    case ValueClass::Infinity: return out + "infinity";
    case ValueClass::NaN: return out + "nan";
    case ValueClass::Zero: return out + "0";
    case ValueClass::Finite: break;
  }
  const LeadingDigits d = leading_digits(v.significand, v.exponent, p);
  const int x = d.point - 1;
  std::string body;
  if (x < -4 || x >= p) {
    body = d.digits.substr(0, 1) + "." + d.digits.substr(1);
    strip_trailing_zeros(body);
    if (body.back() == '.') body.pop_back();
    return out + body + exponent_suffix(x);
  }
  if (x < 0) {
    body = "0." + std::string(static_cast<std::size_t>(-x - 1), '0') + d.digits;
  } else {
    body = d.digits.substr(0, static_cast<std::size_t>(x + 1)) + "." + d.digits.substr(static_cast<std::size_t>(x + 1));
  }
  strip_trailing_zeros(body);
  if (body.back() == '.') body.pop_back();
  return out + body;
}

}  // namespace quorvex
