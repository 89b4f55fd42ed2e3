// Decimal texts where reading a format is decided: the format's values and
// the midpoints between neighbours written out in full, cut short, and one
// up or down in the last digit, at the bottoms and tops of binades, among
// the subnormals, at the ends of the range and around 2^precision; binary
// fractions 2^-k; powers of ten at the ends of the ranges where a word
// holds them exactly; texts of 19, 20, 38 and 39 digits.  For the tests of
// the reading's fast steps against exact references.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "big_int.h"
#include "binary_formats.h"

namespace quorvex::testing_support {

// m x 2^exponent written out, every digit (m > 0).
inline std::string exact_text(uint128 m, int exponent) {
  BigInt x(static_cast<std::uint64_t>(m >> 64));
  x.shift_left(64);
  x.add_small(static_cast<std::uint64_t>(m));
  if (exponent >= 0) x.shift_left(exponent); else x.multiply_pow5(-exponent);
  std::string digits;
  while (!x.is_zero()) digits.insert(digits.begin(), static_cast<char>('0' + x.divide_small(10)));
  if (exponent >= 0) return digits;
  while (static_cast<int>(digits.size()) <= -exponent) digits.insert(digits.begin(), '0');
  digits.insert(digits.end() + exponent, '.');
  return digits;
}

// The last digit one up or down, where it can be.
inline std::string nudged(std::string text, int by) {
  char& last = text.back();
  if (last == '.' || (by < 0 && last == '0') || (by > 0 && last == '9')) return text;
  last = static_cast<char>(last + by);
  return text;
}

// Keeps the first `kept` significant digits of a plain decimal text: later
// digits before the point become zeros, later ones after it are dropped.
inline std::string keep_digits(const std::string& text, int kept) {
  std::string out;
  int significant = 0;
  bool after_point = false, in_exponent = false;
  for (const char c : text) {
    if (c == 'e' || c == 'E') in_exponent = true;
    if (in_exponent || c < '0' || c > '9') {
      after_point |= c == '.';
      out += c;
      continue;
    }
    if (significant > 0 || c != '0') ++significant;
    if (significant <= kept) out += c;
    else if (!after_point) out += '0';
  }
  return out;
}

// (The exponents of the 15-bit formats' texts are kept within 2^-6000 to
// 2^6000: the room of BigInt's exact step behind the general reading.)
inline std::vector<std::string> edge_texts(const BinaryFormat& f) {
  const int p = f.precision;
  const int least = std::max(f.subnormal_quantum(), -6000), most = std::min(f.max_exponent - p + 1, 6000 - p);
  const uint128 top = uint128{1} << (p - 1);  // the least p-bit significand
  std::vector<std::pair<uint128, int>> values;  // m x 2^q
  for (const uint128 m : {uint128{1}, uint128{2}, uint128{3}, top - 1, top / 2 + 1})
    values.push_back({m, least});  // subnormals (the bottom normal binade where there are none)
  for (const int q : {f.min_exponent - p + 1, f.min_exponent - p + 2, -p, -p + 1, 0, 1, 2, most - 1, most})
    if (q >= least && q <= most)
      for (const uint128 m : {top, top + 1, top + 2, 2 * top - 1, 2 * top - 2}) values.push_back({m, q});
  std::vector<std::string> texts;
  const auto add = [&texts](const std::string& s) {
    for (const std::string& t : {s, nudged(s, 1), nudged(s, -1)}) {
      texts.push_back(t);
      texts.push_back("-" + t);
    }
  };
  for (const auto& [m, q] : values) {
    // The value and the midpoints on both sides of it.
    for (const std::string& s : {exact_text(m, q), exact_text(2 * m + 1, q - 1), exact_text(2 * m - 1, q - 1)}) {
      add(s);
      for (const int kept : {17, 19, 20, 21, 36, 38, 39}) add(keep_digits(s, kept));
    }
  }
  // Binary fractions 2^-k written out (19 digits at 2^-27, 20 at 2^-28),
  // and the same digits a power of ten further up or down.
  for (int k = 1; k <= 60; ++k) {
    const std::string s = exact_text(1, -k);
    add(s);
    const std::string digits = s.substr(s.find_first_not_of("0."));
    for (const int e : {-k, -k + 1, -k - 1}) add(digits + "e" + std::to_string(e));
  }
  // Powers of ten at the ends of the integers' exact reach (5^27 < 2^64,
  // 5^55 < 2^128), times digits of one word and of two.
  for (const char* digits : {"1", "3", "7", "9007199254740993", "18446744073709551615", "18446744073709551617",
                             "340282366920938463463374607431768211455", "12345678901234567890123456789012345678"})
    for (const int e : {-56, -55, -28, -27, -1, 1, 22, 23, 27, 28, 48, 55, 56})
      add(std::string(digits) + "e" + std::to_string(e));
  // Zeros after the digits, within 38 digits and beyond, and all zeros.
  for (const int zeros : {1, 18, 19, 20, 35, 36, 37, 40})
    for (const char* lead : {"1", "0.1", "123456789", "9.87654321098765432"})
      add(std::string(lead) + std::string(static_cast<std::size_t>(zeros), '0'));
  for (const int zeros : {19, 20, 38, 39}) add("0." + std::string(static_cast<std::size_t>(zeros), '0'));
  return texts;
}

}  // namespace quorvex::testing_support
