// Decimal digits of integers held in 64- and 128-bit words, without one
// division by ten per digit: how many there are, how many trailing zeros,
// and the digits written two at a time.  Internal to the core.
//
//   decimal_length(uint64_t{999}) == 3,  decimal_length(uint128{1} << 100) == 31
//   strip_trailing_zeros(t = 1200, zeros) -> t == 12, zeros == 2
//   write_decimal(uint64_t{705}, 3, out): "705"
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "big_int.h"  // uint128
#include "powers_of_five.h"

namespace quorvex::digit_words {

template <typename W>
inline constexpr int kMaxPower = sizeof(W) == 8 ? 19 : 38;  // 10^19 < 2^64, 10^38 < 2^128
template <typename W>
inline constexpr int kMaxPowerOfFive = sizeof(W) == 8 ? 27 : 55;  // 5^27 < 2^64, 5^55 < 2^128

template <typename W>
constexpr W power_of_ten(int i) {
  return static_cast<W>(kExactPowersOfTen[static_cast<std::size_t>(i)]);
}

// Digits of t > 0.  floor(log10 t) is floor(log10 2^(b-1)) or one more for
// t in [2^(b-1), 2^b), and one comparison tells which.
template <typename W>
constexpr int decimal_length(W t) {
  const int below = floor_log10_pow2(bit_length(t) - 1);  // 10^below <= 2^(b-1) <= t
  return below + 1 + (below + 1 <= kMaxPower<W> && t >= power_of_ten<W>(below + 1) ? 1 : 0);
}

/* Division by 5^n where it is exact, by multiplying with the inverse of
   5^n modulo 2^w (5 is odd, so it has one): x is a multiple of 5^n exactly
   when x * inverse mod 2^w is at most (2^w - 1) / 5^n, and that product is
   then the quotient.  Both tables are computed here, the inverse by
   Newton's iteration y <- y (2 - a y), which doubles the correct low bits
   each step (an odd a is its own inverse modulo 8). */
template <typename W>
struct FiveInverse {
  W inverse;  // (5^n)^-1 mod 2^w
  W limit;    // floor((2^w - 1) / 5^n)
};
template <typename W>
consteval std::array<FiveInverse<W>, kMaxPowerOfFive<W> + 1> make_five_inverses() {
  std::array<FiveInverse<W>, kMaxPowerOfFive<W> + 1> table{};
  W power = 1;
  for (int n = 0; n <= kMaxPowerOfFive<W>; ++n) {
    W y = power;  // correct to 3 bits
    for (int i = 0; i < 6; ++i) y *= 2 - power * y;  // 3 x 2^6 bits >= 128
    table[static_cast<std::size_t>(n)] = {y, static_cast<W>(~W{0} / power)};
    power *= 5;
  }
  return table;
}
template <typename W>
inline constexpr std::array<FiveInverse<W>, kMaxPowerOfFive<W> + 1> kFiveInverses = make_five_inverses<W>();
static_assert(kFiveInverses<std::uint64_t>[27].inverse * static_cast<std::uint64_t>(kExactPowersOfFive[27]) == 1 &&
              kFiveInverses<uint128>[55].inverse * kExactPowersOfFive[55] == 1);

// Whether 10^n divides t, for n <= min(ctz(t), kMaxPower): t >> n is a
// multiple of 5^n.
template <typename W>
constexpr bool divisible_by_ten_power(W t, int n) {
  const FiveInverse<W>& f = kFiveInverses<W>[static_cast<std::size_t>(n)];
  return static_cast<W>((t >> n) * f.inverse) <= f.limit;
}

// Removes the trailing zeros of t > 0 and adds their number to `zeros`.
// Every count of them up to the largest divides t, so a binary search over
// the counts that the trailing zero bits allow finds it.
template <typename W>
constexpr void strip_trailing_zeros(W& t, int& zeros) {
  const auto bottom = static_cast<std::uint64_t>(t);
  int low = 0;  // 10^low divides t
  int high = bottom != 0 || sizeof(W) == 8 ? std::countr_zero(bottom)
                                           : 64 + std::countr_zero(static_cast<std::uint64_t>(t >> 32 >> 32));
  // (10^high may divide t, no higher power can)
  if (high > kMaxPower<W>) high = kMaxPower<W>;
  if (high == 0 || !divisible_by_ten_power(t, 1)) return;  // the common case: no zero at all
  low = 1;
  while (low < high) {
    const int n = (low + high + 1) / 2;
    if (divisible_by_ten_power(t, n)) low = n;
    else high = n - 1;
  }
  t = static_cast<W>((t >> low) * kFiveInverses<W>[static_cast<std::size_t>(low)].inverse);
  zeros += low;
}

// "00" to "99".
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes t < 10^count as exactly `count` digits (leading zeros included),
// two at a time from the end.
inline void write_decimal(std::uint64_t t, int count, char* out) {
  char* at = out + count;
  for (; count >= 2; count -= 2) {
    const auto pair = static_cast<std::size_t>(t % 100);
    t /= 100;
    at -= 2;
    std::memcpy(at, &kDigitPairs[2 * pair], 2);
  }
  if (count == 1) at[-1] = static_cast<char>('0' + t);
}

/* The eight digits of x < 10^8, leading zeros included, one to a byte in
   the order they are written (the first in the lowest byte), as digit
   values 0 to 9, in three steps over lanes of one word, without a
   division: x splits into two four-digit numbers in 32-bit lanes, each of
   those into two two-digit numbers in 16-bit lanes (n / 100 as
   n x 10486 / 2^20, exact for n < 10^4), each of those into two digits in
   bytes (n / 10 as n x 103 / 2^10, exact for n < 100).  No lane's product
   reaches the next lane.  Each step puts the quotient q of a lane's n
   in its lower half and n - q d in its upper half as n 2^b + q (1 - d 2^b)
   (b the half's width): one multiplication and one addition after q, and
   the lanes' sum carries nothing across, every lane's result lying within
   it.  The last digits that are zero are the top bytes that are zero:
   std::countl_zero / 8 counts them. */
constexpr std::uint64_t eight_digits(std::uint32_t x) {
  const std::uint64_t v4 = (std::uint64_t{x} << 32) + (x / 10000) * (1 - (std::uint64_t{10000} << 32));
  const std::uint64_t v2 = (v4 << 16) + ((v4 * 10486) >> 20 & 0x0000007f0000007f) * (1 - (std::uint64_t{100} << 16));
  return (v2 << 8) + ((v2 * 103) >> 10 & 0x000f000f000f000f) * (1 - (std::uint64_t{10} << 8));
}
// Stores a word of eight_digits as its eight characters.
inline void store_eight_digits(char* at, std::uint64_t digits) {
  std::uint64_t text = digits + 0x3030303030303030;  // '0' in every byte
  if constexpr (std::endian::native == std::endian::big) text = __builtin_bswap64(text);
  std::memcpy(at, &text, 8);
}

// The same for a 128-bit t: 19 digits at a time split off into 64-bit
// words (one 128-bit division each), then as above.
inline void write_decimal(uint128 t, int count, char* out) {
  constexpr std::uint64_t k10e19 = 10000000000000000000u;
  for (; count > 19; count -= 19) {
    const uint128 high = t / k10e19;
    write_decimal(static_cast<std::uint64_t>(t - high * k10e19), 19, out + count - 19);
    t = high;
  }
  write_decimal(static_cast<std::uint64_t>(t), count, out);
}

/* t / 10^16 for any 128-bit t, without a division: t / 10^16 =
   floor(u / 5^16) for u = t >> 16 < 2^112, and that is u m / 2^150 for
   m = floor(2^150 / 5^16) + 1 (m 5^16 = 2^150 + e with 0 < e <= 5^16 <
   2^38, so u m / 2^150 exceeds u / 5^16 by less than 2^112 e / 2^150 / 5^16
   < 1 / 5^16, which never reaches the next integer).  The 225-bit product's
   top half from four 64-bit products. */
inline constexpr uint128 kTenSixteenthReciprocal = uint128{0x1cd2b297d889b} << 64 | 0xc2b6985d7cd0f314;
static_assert(kTenSixteenthReciprocal * 152587890625u == 102875065876u);  // e, m 5^16 modulo 2^128
constexpr uint128 divide_by_ten_sixteenth(uint128 t) {
  const uint128 u = t >> 16;
  const auto u0 = static_cast<std::uint64_t>(u), u1 = static_cast<std::uint64_t>(u >> 64);
  const auto m0 = static_cast<std::uint64_t>(kTenSixteenthReciprocal);
  const auto m1 = static_cast<std::uint64_t>(kTenSixteenthReciprocal >> 64);
  const uint128 ll = uint128{u0} * m0, lh = uint128{u0} * m1, hl = uint128{u1} * m0, hh = uint128{u1} * m1;
  const uint128 middle = (ll >> 64) + static_cast<std::uint64_t>(lh) + static_cast<std::uint64_t>(hl);
  const uint128 high = hh + (lh >> 64) + (hl >> 64) + (middle >> 64);  // u m / 2^128
  return high >> 22;
}
static_assert(divide_by_ten_sixteenth(~uint128{0}) == ~uint128{0} / 10000000000000000u &&
              divide_by_ten_sixteenth(uint128{10000000000000000u} * 10000000000000000u - 1) == 9999999999999999u);

/* The characters of t < 10^48 at the end of a buffer: its digits, in
   16-digit words each of two eight_digits, end at `end`, the last at
   end - 1; the words above the first digit hold leading zeros down to a
   16-digit boundary (at most 48 bytes before `end`). */
inline void store_digits_before(uint128 t, char* end) {
  constexpr std::uint64_t k10e8 = 100000000, k10e16 = k10e8 * k10e8;
  for (;;) {
    const uint128 high = (t >> 64) == 0 ? uint128{static_cast<std::uint64_t>(t) / k10e16} : divide_by_ten_sixteenth(t);
    const auto chunk = static_cast<std::uint64_t>(t - high * k10e16);
    const std::uint64_t upper = chunk / k10e8;
    end -= 16;
    store_eight_digits(end, eight_digits(static_cast<std::uint32_t>(upper)));
    store_eight_digits(end + 8, eight_digits(static_cast<std::uint32_t>(chunk - upper * k10e8)));
    if (high == 0) return;
    t = high;
  }
}

}  // namespace quorvex::digit_words
