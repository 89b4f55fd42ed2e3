#include "float_texts.h"

#include <bit>
#include <cstring>

#include "digit_words.h"
#include "repr_layout.h"

namespace quorvex {

namespace {

/* A hexadecimal float layout: `lead_bits` bits before the point (1 for
   %a and %Qa, 4 for the 80-bit %La), `fraction_bits` after it (52, 112 and
   60, whole hex digits), normal values from 2^min_exponent; below it the
   significand is written at the smallest normal's exponent, a leading 0. */
struct HexLayout {
  int lead_bits;
  int fraction_bits;
  int min_exponent;
};
constexpr HexLayout kDoubleHex{1, 52, -1022};
constexpr HexLayout kExtendedHex{4, 60, -16382};
constexpr HexLayout kBinary128Hex{1, 112, -16382};

// The 16 hex digits of x, the most significant first, as characters at
// `at`: each 32-bit half's nibbles spread one to a byte (the lowest in the
// lowest byte), the bytes put in the order they are written, and each
// digit value d made '0' + d, or 'a' + d - 10 from 10 up (the carry of
// d + 6 into the byte's fifth bit tells which).
inline void store_hex_digits(char* at, std::uint64_t x) {
  const auto spread = [](std::uint32_t half) {
    std::uint64_t y = half;
    y = (y | y << 16) & 0x0000ffff0000ffff;
    y = (y | y << 8) & 0x00ff00ff00ff00ff;
    y = (y | y << 4) & 0x0f0f0f0f0f0f0f0f;
    if constexpr (std::endian::native == std::endian::little) y = __builtin_bswap64(y);
    return y + 0x3030303030303030 + ((y + 0x0606060606060606) >> 4 & 0x0101010101010101) * ('a' - '0' - 10);
  };
  const std::uint64_t high = spread(static_cast<std::uint32_t>(x >> 32)), low = spread(static_cast<std::uint32_t>(x));
  std::memcpy(at, &high, 8);
  std::memcpy(at + 8, &low, 8);
}

// Appends the layout's text of m x 2^e, written in place after out's text
// (assign_in_place gives the whole room; the text so far stays): the
// fraction's digits in blocks of 16 and the exponent in one word, each
// block's bytes beyond the text overwritten by the next piece or lying
// beyond the end (at most 40 characters, and 8 bytes after them).
void append_hex(FieldText& out, uint128 m, int e, const HexLayout& layout) {
  const int total = layout.lead_bits + layout.fraction_bits;
  const int bits = bit_length(m);
  // The exponent of the written significand's last bit: the top bit at
  // position total - 1, or, below the normal range, the smallest normal's.
  const int normal_last = e + bits - total;
  const int subnormal_last = layout.min_exponent - (total - 1);
  const int last = normal_last > subnormal_last ? normal_last : subnormal_last;
  const uint128 s = last >= e ? m >> (last - e) : m << (e - last);
  const uint128 fraction = s & ((uint128{1} << layout.fraction_bits) - 1);
  const int exponent = last + layout.fraction_bits;
  static constexpr char kHex[] = "0123456789abcdef";
  const std::size_t start = out.size();
  out.assign_in_place([&](char* const text) {
    char* at = text + start;
    std::memcpy(at, "0x", 2);
    at[2] = kHex[static_cast<int>(s >> layout.fraction_bits)];
    at += 3;
    if (fraction != 0) {
      *at++ = '.';
      const auto low = static_cast<std::uint64_t>(fraction);
      const int zeros = low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<std::uint64_t>(fraction >> 64));
      const int digits = layout.fraction_bits / 4 - zeros / 4;  // without the trailing zeros
      const uint128 aligned = fraction << (128 - layout.fraction_bits);  // the first digit in the top four bits
      store_hex_digits(at, static_cast<std::uint64_t>(aligned >> 64));
      if (digits > 16) store_hex_digits(at + 16, static_cast<std::uint64_t>(aligned));
      at += digits;
    }
    // "p", the sign always, then at least one digit (at most five).
    const unsigned magnitude = exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
    const int count = magnitude < 10 ? 1 : magnitude < 100 ? 2 : magnitude < 1000 ? 3 : magnitude < 10000 ? 4 : 5;
    at[0] = 'p';
    at[1] = exponent < 0 ? '-' : '+';
    char* end = at + 2 + count;
    unsigned rest = magnitude;
    for (char* digit = end; digit != at + 2; rest /= 10) *--digit = static_cast<char>('0' + rest % 10);
    return static_cast<std::size_t>(end - text);
  });
}

}  // namespace

void append_repr(FieldText& out, bool negative, const DecimalDigits& d) {
  // The whole text is counted first and then written where it stays, one
  // store per character (the texts are short, and the calls of a general
  // append cost more than their characters).
  const int count = d.count;
  const int x = d.point - 1;
  const bool positional = x >= -4 && x < 16;
  const unsigned magnitude = x < 0 ? 0u - static_cast<unsigned>(x) : static_cast<unsigned>(x);
  const int exponent_digits = magnitude < 100 ? 2 : (magnitude < 1000 ? 3 : (magnitude < 10000 ? 4 : 5));
  int length = negative ? 1 : 0;
  if (!positional)
    length += 1 + (count > 1 ? count : 0) + 2 + exponent_digits;  // d[.ddd]e+xx
  else if (d.point <= 0)
    length += 2 - d.point + count;  // 0.000ddd
  else if (d.point < count)
    length += count + 1;  // dd.ddd
  else
    length += d.point + 2;  // ddd000.0
  out.append_in_place(static_cast<std::size_t>(length), [&](char* at) {
    const char* digits = d.chars.data();
    *at = '-';  // kept only for a negative value (no branch on the sign)
    at += negative ? 1 : 0;
    const auto copy = [&](int from, int to) {
      for (int i = from; i < to; ++i) *at++ = digits[i];
    };
    const auto zeros = [&](int n) {
      for (int i = 0; i < n; ++i) *at++ = '0';
    };
    if (positional) {
      if (d.point <= 0) {
        *at++ = '0';
        *at++ = '.';
        zeros(-d.point);
        copy(0, count);
      } else if (d.point < count) {
        copy(0, d.point);
        *at++ = '.';
        copy(d.point, count);
      } else {
        copy(0, count);
        zeros(d.point - count);
        *at++ = '.';
        *at++ = '0';
      }
      return;
    }
    *at++ = digits[0];
    if (count > 1) {
      *at++ = '.';
      copy(1, count);
    }
    *at++ = 'e';
    *at++ = x < 0 ? '-' : '+';
    unsigned rest = magnitude;
    for (int i = exponent_digits - 1; i >= 0; --i, rest /= 10) at[i] = static_cast<char>('0' + rest % 10);
  });
}

/* The same layout from the digits' word, replacing out's text: up to 17
   digits as Double's are written (repr_layout.h); more in words of eight
   (digit_words.h), the text laid out in a buffer with stores of fixed
   width (each piece's bytes beyond its end are overwritten by the next
   piece, or lie beyond the text), then copied in one. */
void assign_repr(FieldText& out, bool negative, const ShortestDecimal& d) {
  if (d.digits < digit_words::power_of_ten<uint128>(17) && d.exponent > -980 && d.exponent < 980) {
    out.assign_in_place([&](char* at) {
      return repr_layout::write_repr<17>(at, negative, static_cast<std::uint64_t>(d.digits), d.exponent);
    });
    return;
  }
  char digit_buffer[48 + 40];  // the digits end at 48; 40 readable beyond them
  digit_words::store_digits_before(d.digits, digit_buffer + 48);
  const int count = digit_words::decimal_length(d.digits);
  const char* const digits = digit_buffer + 48 - count;
  const int point = d.exponent + count;
  const int x = point - 1;
  char text[FieldText::kCapacity + 48];
  text[0] = '-';  // kept only for a negative value (no branch on the sign)
  char* at = text + (negative ? 1 : 0);
  if (x >= -4 && x < 16) {
    if (point <= 0) {  // 0.000ddd
      std::memcpy(at, "0.000000", 8);
      std::memcpy(at + 2 - point, digits, 40);
      at += 2 - point + count;
    } else if (point < count) {  // dd.ddd
      std::memcpy(at, digits, 16);
      at[point] = '.';
      std::memcpy(at + point + 1, digits + point, 40);
      at += count + 1;
    } else {  // ddd000.0
      std::memcpy(at, digits, 16);
      std::memcpy(at + count, "0000000000000000", 16);
      std::memcpy(at + point, ".0", 2);
      at += point + 2;
    }
  } else {  // d[.ddd]e+xx
    at[0] = digits[0];
    at[1] = '.';
    std::memcpy(at + 2, digits + 1, 40);
    at += count > 1 ? count + 1 : 1;
    unsigned magnitude = x < 0 ? 0u - static_cast<unsigned>(x) : static_cast<unsigned>(x);
    const int exponent_digits = magnitude < 100 ? 2 : (magnitude < 1000 ? 3 : (magnitude < 10000 ? 4 : 5));
    at[0] = 'e';
    at[1] = x < 0 ? '-' : '+';
    char* const end = at + 2 + exponent_digits;
    char* pair_at = end;
    for (int n = exponent_digits; n >= 2; n -= 2, magnitude /= 100) {
      pair_at -= 2;
      std::memcpy(pair_at, &digit_words::kDigitPairs[2 * (magnitude % 100)], 2);
    }
    if (pair_at != at + 2) pair_at[-1] = static_cast<char>('0' + magnitude);  // an odd count's first
    at = end;
  }
  const auto length = static_cast<std::size_t>(at - text);
  out.assign_in_place([&](char* to) {
    std::memcpy(to, text, FieldText::kCapacity);
    return length;
  });
}

void append_zero_repr(FieldText& out, bool negative) { out.append(negative ? "-0.0" : "0.0"); }

void append_hex_float(FieldText& out, const WideValue& v, const BinaryFormat& f) {
  if (v.kind != ValueClass::Zero && v.kind != ValueClass::Finite) return;
  if (v.negative) out.push_back('-');
  if (v.kind == ValueClass::Zero) {
    out.append("0x0p+0");
    return;
  }
  // Formats whose values are all Doubles are written as %a writes those;
  // IBM's and VAX's in the same radix-2 form, as %a or %Qa.
  const bool doubles = f.precision <= 53 && f.subnormal_quantum() >= kDoubleFormat.subnormal_quantum() &&
                       f.max_exponent <= kDoubleFormat.max_exponent;
  const HexLayout& layout =
      doubles ? kDoubleHex : (f.explicit_integer_bit && f.radix_bits == 1 ? kExtendedHex : kBinary128Hex);
  append_hex(out, v.significand, v.exponent, layout);
}

}  // namespace quorvex
