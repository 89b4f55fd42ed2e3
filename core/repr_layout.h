// The layout of a shortest text (append_repr's) written in place from the
// digits as one word, in few steps one after another: Double's and the
// Float width's texts, and every other of at most 17 digits.  Internal to
// the core.
//
//   write_repr<17>(at, false, 1, -1): "0.1", returns 3
//   write_repr<9>(at, true, 655, 2): "-65500.0", returns 8
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "big_int.h"  // uint128
#include "digit_words.h"

namespace quorvex::repr_layout {

// Stores the low `N` bytes of x at `at`, the lowest first, whatever the
// host's byte order.
template <int N>
inline void store_bytes(char* at, std::uint64_t x) {
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  std::memcpy(at, &x, N);
}
inline void store_sixteen(char* at, uint128 x) {
  store_bytes<8>(at, static_cast<std::uint64_t>(x));
  store_bytes<8>(at + 8, static_cast<std::uint64_t>(x >> 64));
}

// For a point after the first p of 16 characters (p = 1 to 16): the
// bytes before it, the point itself, and the bytes after it.
struct PointMasks {
  uint128 below, dot, above;
};
constexpr std::array<PointMasks, 17> kPointMasks = [] {
  std::array<PointMasks, 17> masks{};
  for (std::size_t p = 1; p <= 16; ++p)
    for (std::size_t i = 0; i < 16; ++i) {
      PointMasks& m = masks[p];
      (i < p ? m.below : i > p ? m.above : m.dot) |= uint128{i == p ? std::uint8_t{'.'} : std::uint8_t{0xff}} << (8 * i);
    }
  return masks;
}();

/* append_repr's layout of digits x 10^exponent (digits < 10^Width, Width
   17 for Double, 9 for the Float width), written in place from words,
   without a digit string in memory and in few steps one after another:
   the digits split into the first and words of eight (eight_digits), all
   from `digits` at once, then shifted down by the leading zeros (only a
   number of fewer digits than Width has them, and no first digit) and
   made characters: the first Width - 1 in a word of as many bytes (128
   bits for Double's, 64 for the Float width's), the first lowest, and the
   last in a byte; the bytes above the digits so become '0'.  The zero
   top bytes of the last word count the trailing zeros.  Each piece of the
   layout is then a store of fixed width; the point inside the digits is
   put in with masks.  The decimal exponent of the first digit lies
   within +-999.  At most 27 characters; returns the length. */
inline void store_word(char* at, uint128 x) { store_sixteen(at, x); }
inline void store_word(char* at, std::uint64_t x) { store_bytes<8>(at, x); }

template <int Width>
[[gnu::always_inline]] inline std::size_t write_repr(char* const out, bool negative, std::uint64_t digits, int exponent) {
  static_assert(Width == 17 || Width == 9);
  using Word = std::conditional_t<Width == 17, uint128, std::uint64_t>;
  constexpr int kBytes = Width - 1;  // of the word
  constexpr std::uint64_t k10e8 = 100000000;
  constexpr std::uint64_t kZeros64 = 0x3030303030303030;  // '0' in every byte
  constexpr Word kZeros = Width == 17 ? Word{kZeros64} << 32 << 32 | kZeros64 : Word{kZeros64};
  const int length = digit_words::decimal_length(digits);
  Word values;               // the first kBytes digit values
  std::uint64_t last_value;  // the one after them
  int zeros;                 // trailing zeros
  if constexpr (Width == 17) {
    const std::uint64_t first = digits / (k10e8 * k10e8), eights = digits / k10e8;
    const std::uint64_t middle = digit_words::eight_digits(static_cast<std::uint32_t>(eights - first * k10e8));
    const std::uint64_t last = digit_words::eight_digits(static_cast<std::uint32_t>(digits - eights * k10e8));
    zeros = last != 0 ? std::countl_zero(last) / 8 : (middle != 0 ? 8 + std::countl_zero(middle) / 8 : 16);
    const uint128 sixteen = middle | uint128{last} << 64;
    values = length == 17 ? first | sixteen << 8 : sixteen >> (8 * (16 - length));
    last_value = length == 17 ? last >> 56 : 0;
  } else {
    const std::uint64_t first = digits / k10e8;
    const std::uint64_t last = digit_words::eight_digits(static_cast<std::uint32_t>(digits - first * k10e8));
    zeros = last != 0 ? std::countl_zero(last) / 8 : 8;
    values = length == 9 ? first | last << 8 : last >> (8 * (8 - length));
    last_value = length == 9 ? last >> 56 : 0;
  }
  const Word text = values + kZeros;
  const std::uint64_t last_char = '0' + last_value;
  const int count = length - zeros;  // significant digits
  const int point = exponent + length;  // the value is 0.ddd x 10^point

  char* at = out;
  *at = '-';  // kept only for a negative value (no branch on the sign)
  at += negative ? 1 : 0;
  const int x = point - 1;
  if (x >= -4 && x < 16) {
    if (point <= 0) {  // 0.000ddd
      store_bytes<8>(at, 0x303030303030'2e30);  // "0.000000"
      store_word(at + 2 - point, text);
      at[2 - point + kBytes] = static_cast<char>(last_char);
      at += 2 - point + count;
    } else if (point < count) {  // dd.ddd: the digits below the point one byte up
      const PointMasks& m = kPointMasks[static_cast<std::size_t>(point)];
      store_word(at, (text & static_cast<Word>(m.below)) | static_cast<Word>(m.dot) | ((text << 8) & static_cast<Word>(m.above)));
      const std::uint64_t moved = point == kBytes ? '.' : static_cast<std::uint64_t>(text >> (8 * (kBytes - 1)));
      store_bytes<2>(at + kBytes, moved | last_char << 8);
      at += count + 1;
    } else {  // ddd000.0 (zeros up to the 17th digit at least)
      store_word(at, text);
      if constexpr (kBytes == 8) store_bytes<8>(at + 8, (kZeros64 & ~std::uint64_t{0xff}) | last_char);
      store_bytes<2>(at + point, 0x302e);  // ".0"
      at += point + 2;
    }
    return static_cast<std::size_t>(at - out);
  }
  // d[.ddd]e+xx
  store_bytes<2>(at, static_cast<std::uint64_t>(text & 0xff) | std::uint64_t{'.'} << 8);
  store_word(at + 2, text >> 8 | Word{last_char} << (8 * (kBytes - 1)));
  at += count > 1 ? count + 1 : 1;
  const unsigned magnitude = x < 0 ? 0u - static_cast<unsigned>(x) : static_cast<unsigned>(x);
  const unsigned hundreds = magnitude / 100, pair = magnitude - 100 * hundreds;
  std::uint64_t tail = 'e' | (x < 0 ? std::uint64_t{'-'} : std::uint64_t{'+'}) << 8;
  const int width = hundreds != 0 ? 5 : 4;
  if (hundreds != 0) tail |= std::uint64_t{'0' + hundreds} << 16;
  std::uint16_t pair_text;
  std::memcpy(&pair_text, &digit_words::kDigitPairs[2 * pair], 2);
  if constexpr (std::endian::native == std::endian::big) pair_text = static_cast<std::uint16_t>(pair_text >> 8 | pair_text << 8);
  tail |= std::uint64_t{pair_text} << (8 * (width - 2));
  store_bytes<8>(at, tail);
  return static_cast<std::size_t>(at + width - out);
}

}  // namespace quorvex::repr_layout
