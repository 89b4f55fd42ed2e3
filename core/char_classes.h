// The fixed character classes of field texts.  They never depend on the code
// page or the locale, and codes 128 to 255 belong to none of them.
#pragma once

#include <cstdint>

namespace quorvex {

// TAB, LF, VT, FF, CR and SPACE, and no others.
constexpr bool is_white_space(unsigned char c) {
  constexpr std::uint64_t kWhiteSpace = 1ull << '\t' | 1ull << '\n' | 1ull << '\v' | 1ull << '\f' | 1ull << '\r' | 1ull << ' ';
  return c <= ' ' && (kWhiteSpace >> c & 1) != 0;
}

constexpr bool is_decimal_digit(unsigned char c) { return c >= '0' && c <= '9'; }

constexpr bool is_hex_digit(unsigned char c) {
  return is_decimal_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

constexpr int hex_digit_value(unsigned char c) {
  return is_decimal_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

// A to Z folded to a to z; nothing else changes.
constexpr unsigned char ascii_lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c | 0x20) : c;
}

}  // namespace quorvex
