// Differential fuzzing of the core's decimal conversions against the host C
// library's, on x86-64, where long double is the x87 80-bit format and
// glibc's snprintf and strtold are exact.  The program never calls
// setlocale, so the host runs in the C locale.
//
// The core departs from the host on purpose in these points, which the
// expected values below apply:
//   - Formatting: infinities and NaNs are spelt "infinity" and "nan" (with a
//     "-" for the sign bit) from the bits alone, pseudo-infinities and
//     pseudo-NaNs included; an unnormal shows the value m x 2^(e - 16446)
//     of its bits and a pseudo-denormal m x 2^-16445, so the host is given
//     the equivalent normal or denormal encoding.
//   - Parsing: only the first 21 significant digits count (20 for double);
//     later digits are ignored, not rounded, though those before the point
//     still scale the value.  A result below the smallest normal value
//     flushes to a zero of the number's sign.  A NaN is the quiet NaN with
//     an empty payload.  Hexadecimal forms are not read: "0x1p3" is the
//     number 0 followed by ignored text.
//   - Float narrowing: a NaN gives the quiet Float NaN with an empty payload.
//
// Input: a selector byte, then
//   selector % 6 == 0   10 bytes of an 80-bit value in memory order and a
//                       precision byte: format_long_double with P = 6,
//                       P = 20 and P = byte % 27 (the formatter gives at
//                       most 26 digits) against %.*Lg
//   selector % 6 == 1   a text of up to 34 bytes: extended_conversion
//                       against strtold
//   selector % 6 == 2   a text of up to 34 bytes: double_conversion against
//                       strtod, then float_narrowing of the result
//   selector % 6 == 3   8 bytes of a Double: float_narrowing against the
//                       host's conversion to float
//   selector % 6 == 4   a number built from the bytes (see built_number)
//                       for the extended conversion, and
//   selector % 6 == 5   for the double conversion: dense in long digit
//                       strings and exponents near the ends of the range
#if !defined(__x86_64__)
#error "The host reference needs the x87 long double of x86-64"
#endif

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "decimal_format.h"
#include "decimal_parse.h"
#include "value_store.h"

namespace {

using namespace quorvex;

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::size_t kMaxText = 34;

std::string hex_of(const void* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    const auto b = static_cast<const std::uint8_t*>(data)[i];
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127 && c != '\\') {
      out += c;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    }
  }
  return out;
}

[[noreturn]] void mismatch(const std::string& what, const std::string& core, const std::string& expected) {
  std::fprintf(stderr, "MISMATCH %s\n  core:     %s\n  expected: %s\n", what.c_str(), core.c_str(),
               expected.c_str());
  std::abort();
}

std::string bytes_of(const Extended& x) {
  ValueStore s;
  write_extended(s, x);
  return hex_of(s.bytes.data(), 10);
}

long double host_value(const Extended& x) {
  ValueStore s;
  write_extended(s, x);
  long double v = 0;
  std::memcpy(&v, s.bytes.data(), 10);
  return v;
}

Extended extended_of(long double v) {
  ValueStore s;
  std::memcpy(s.bytes.data(), &v, 10);
  return read_extended(s);
}

bool same(const Extended& a, const Extended& b) {
  return a.sign == b.sign && a.exponent == b.exponent && a.significand == b.significand;
}

// The encoding the host reads as the value the core gives the bits: a
// pseudo-denormal is the normal with exponent field 1; an unnormal is
// normalised, down into the denormals if need be; a pseudo-zero is a zero.
Extended host_equivalent(Extended x) {
  if (x.exponent == 0 && (x.significand & kIntegerBit)) return {x.sign, 1, x.significand};
  if (x.exponent == 0 || (x.significand & kIntegerBit)) return x;
  if (x.significand == 0) return {x.sign, 0, 0};
  while (!(x.significand & kIntegerBit) && x.exponent > 1) {
    x.significand <<= 1;
    --x.exponent;
  }
  if (!(x.significand & kIntegerBit)) x.exponent = 0;  // m x 2^(1 - 16446) is a denormal
  return x;
}

std::string host_format(const Extended& x, int precision) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*Lg", precision, host_value(x));
  std::string text = buf;
  if (text == "inf" || text == "-inf") text += "inity";
  return text;
}

void check_format(const Extended& x, int precision) {
  std::string expected;
  if (x.exponent == 0x7fff) {
    expected = std::string(x.sign ? "-" : "") + (x.significand == kIntegerBit ? "infinity" : "nan");
    // Where the host knows the encoding (integer bit set), it agrees.
    if ((x.significand & kIntegerBit) && host_format(x, precision) != expected)
      mismatch("host special, memory order " + bytes_of(x), host_format(x, precision), expected);
  } else {
    expected = host_format(host_equivalent(x), precision);
  }
  const std::string core(format_long_double(x, precision));
  if (core != expected)
    mismatch("format_long_double P=" + std::to_string(precision) + " of memory-order bytes " + bytes_of(x),
             core, expected);
}

// The number as the core reads it: its first `kept` significant digits;
// a later digit before the point becomes 0, one after the point is dropped.
std::string keep_digits(std::string_view number, int kept) {
  std::string out;
  int significant = 0;
  bool after_point = false;
  bool in_exponent = false;
  for (const char c : number) {
    if (in_exponent || !std::isdigit(static_cast<unsigned char>(c))) {
      after_point = after_point || c == '.';
      in_exponent = in_exponent || c == 'e' || c == 'E';
      out += c;
    } else if (significant == 0 && c == '0') {
      out += c;
    } else if (significant < kept) {
      ++significant;
      out += c;
    } else if (!after_point) {
      out += '0';
    }
  }
  return out;
}

// What the host reads of a text, with the core's departures: a text cut at
// its first NUL, hex forms read as their leading 0, kept digits; then the
// host's conversion `to_host` of the number it found.  `length` is how much
// of the text the host took as the number (0 for none).
template <typename Host>
std::string host_number(const std::string& raw, int kept, Host to_host, std::size_t& length) {
  std::string text(raw.c_str());
  std::size_t body = 0;
  while (body < text.size() && std::isspace(static_cast<unsigned char>(text[body]))) ++body;
  if (body < text.size() && (text[body] == '+' || text[body] == '-')) ++body;
  if (body + 1 < text.size() && text[body] == '0' && (text[body + 1] == 'x' || text[body + 1] == 'X'))
    text.resize(body + 1);
  char* end = nullptr;
  const auto v = to_host(text.c_str(), &end);
  length = static_cast<std::size_t>(end - text.c_str());
  if (length == 0 || std::isnan(v) || std::isinf(v)) return text;
  return keep_digits(std::string_view(text).substr(0, length), kept);
}

void check_extended_parse(const std::string& text) {
  std::size_t length = 0;
  const auto host = [](const char* s, char** end) { return std::strtold(s, end); };
  const std::string number = host_number(text, 21, host, length);
  const long double v = std::strtold(number.c_str(), nullptr);
  Extended expected;
  if (length == 0) expected = {false, 0, 0};
  else if (std::isnan(v)) expected = {std::signbit(v), 0x7fff, std::uint64_t{3} << 62};
  else if (std::fpclassify(v) == FP_SUBNORMAL) expected = {std::signbit(v), 0, 0};
  else expected = extended_of(v);
  const Extended core = extended_conversion(text);
  if (!same(core, expected))
    mismatch("extended_conversion(\"" + printable(text) + "\")", bytes_of(core), bytes_of(expected));
}

std::uint32_t host_narrowing(std::uint64_t double_bits) {
  double d;
  std::memcpy(&d, &double_bits, 8);
  if (std::isnan(d)) return (std::signbit(d) ? 0x80000000u : 0u) | 0x7fc00000u;
  const float f = static_cast<float>(d);
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

void check_narrowing(std::uint64_t double_bits) {
  const std::uint32_t core = float_narrowing(double_bits);
  const std::uint32_t expected = host_narrowing(double_bits);
  if (core != expected)
    mismatch("float_narrowing(" + hex_of(&double_bits, 8) + " memory order)", hex_of(&core, 4),
             hex_of(&expected, 4));
}

void check_double_parse(const std::string& text) {
  std::size_t length = 0;
  const auto host = [](const char* s, char** end) { return std::strtod(s, end); };
  const std::string number = host_number(text, 20, host, length);
  const double v = std::strtod(number.c_str(), nullptr);
  double expected = v;
  if (length == 0) expected = 0.0;
  else if (std::isnan(v)) expected = std::copysign(__builtin_nan(""), v);
  else if (std::fpclassify(v) == FP_SUBNORMAL) expected = std::copysign(0.0, v);
  std::uint64_t expected_bits;
  std::memcpy(&expected_bits, &expected, 8);
  const std::uint64_t core = double_conversion(text);
  if (core != expected_bits)
    mismatch("double_conversion(\"" + printable(text) + "\")", hex_of(&core, 8), hex_of(&expected_bits, 8));
  check_narrowing(core);
}

// A decimal number of up to 34 characters: a sign, up to 30 digits with a
// point among them and an exponent chosen so that the value lies near
// 10^(e_low) to 10^(e_high), the ends of the target's range included.
std::string built_number(const std::uint8_t* data, std::size_t size, int e_low, int e_high) {
  std::size_t i = 0;
  const auto next = [&] { return i < size ? data[i++] : std::uint8_t{0}; };
  const std::uint8_t flags = next();
  const std::size_t count = 1 + next() % 24;
  std::string digits;
  for (std::size_t k = 0; k < count; ++k) digits += static_cast<char>('0' + next() % 10);
  const std::size_t point = next() % (count + 1);
  const int span = e_high - e_low + 1;
  const int magnitude = e_low + static_cast<int>((next() << 8 | next()) % span);
  const int exponent = magnitude - static_cast<int>(point);
  std::string text = (flags & 1) ? "-" : "";
  text += digits.substr(0, point) + "." + digits.substr(point) + "e" + std::to_string(exponent);
  return text.substr(0, kMaxText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t selector = data[0];
  ++data;
  --size;
  switch (selector % 6) {
    case 0: {
      if (size < 10) return 0;
      ValueStore s;
      std::memcpy(s.bytes.data(), data, 10);
      const Extended x = read_extended(s);
      check_format(x, 6);
      check_format(x, 20);
      if (size > 10) check_format(x, data[10] % 27);
      break;
    }
    case 1:
    case 2: {
      const std::string text(reinterpret_cast<const char*>(data), std::min(size, kMaxText));
      if (selector % 6 == 1) check_extended_parse(text); else check_double_parse(text);
      break;
    }
    case 3: {
      if (size < 8) return 0;
      std::uint64_t bits;
      std::memcpy(&bits, data, 8);
      check_narrowing(bits);
      break;
    }
    case 4:
      check_extended_parse(built_number(data, size, -4960, 4940));
      break;
    case 5:
      check_double_parse(built_number(data, size, -330, 315));
      break;
  }
  return 0;
}
