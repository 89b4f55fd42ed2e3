#include "shortest_fast.h"

#include <cassert>
#include <cstdint>

#include "digit_words.h"
#include "powers_of_five.h"

namespace quorvex {

namespace {

/* The method (Giulietti's Schubfach): the value v = c x 2^q and the ends
   of its rounding interval are, in units of 2^(q-2), cb = 4c, cbl = 4c - 2
   (4c - 1 at the bottom of a binade, where the gap below is half the gap
   above) and cbr = 4c + 2.  With k the largest integer such that 10^k is
   at most the interval's width (2^q, or 3/4 of it at a binade's bottom),
   the interval holds at least one multiple of 10^k and at most one of
   10^(k+1).  Each point x is scaled to x 2^(q-2) 10^-k x 4 in one product
   with g, 10^-k rounded up to 128 bits (64 for the Float width), kept
   "rounded to odd": the integer part, its last bit set when a fraction is
   left.  The products' error is below the gap that separates a scaled
   point from the next integer, so these words compare with the integers
   as the exact values do (Giulietti, "The Schubfach way to render
   doubles", 2021, which proves it for Double and Float; binary16 and
   bfloat16 have fewer significand bits and the same ranges of scale, and
   the tests run all of their values against the exact step).

   Then s = floor(v 10^-k): where one of the multiples of 10^(k+1) next to
   v lies in the interval, it is the only one there and shorter than any
   other; else one of s and s + 1 (x 10^k) is, or both, and the one nearer
   to v wins, of two equally near the even one.  That is shortest_digits'
   rule: a candidate of fewer digits is a multiple of 10^(k+1), and
   between two neighbours of the same length the nearer one wins. */

// floor(log10(3/4 x 2^q)): the scale at a binade's bottom.  Checked below
// for the exponents of every format served.
constexpr int floor_log10_three_quarters_pow2(int q) { return (q * 1262611 - 524031) >> 22; }

consteval bool three_quarters_estimate_holds() {
  // 30 digits of log10(2) and of log10(3/4) = -0.124938736608299953132449886193...;
  // the estimate is off by less than |q| x 10^-30 + 10^-30, far below the
  // distance of every q x log10(2) + log10(3/4) from an integer.
  constexpr int128 kOne = static_cast<int128>(1000000000000000000ll) * 1000000000000ll;  // 10^30
  constexpr int128 kLog10Of2 = static_cast<int128>(301029995663981195ull) * 1000000000000ll + 213738894724ll;
  constexpr int128 kLog10Of3Quarters = -(static_cast<int128>(124938736608299953ull) * 1000000000000ll + 132449886194ll);
  constexpr int128 kMargin = 10000000000ll;  // 10^-20
  for (int q = -1100; q <= 1100; ++q) {
    const int128 x = kLog10Of2 * q + kLog10Of3Quarters;
    int128 floor = x / kOne;
    if (x % kOne < 0) --floor;
    const int128 fraction = x - floor * kOne;
    if (fraction < kMargin || fraction > kOne - kMargin) return false;
    if (floor != floor_log10_three_quarters_pow2(q)) return false;
  }
  return true;
}
static_assert(three_quarters_estimate_holds());

// 10^-k rounded up: g x 2^exponent with g of 128 bits, one more than the
// table's 5^-k rounded down (the same bits as 10^-k, its exponent less k);
// for the Float width g' of 64 bits, one more than the leading 64 of those.
struct ScaleUp {
  std::uint64_t high, low;  // g
  std::uint64_t narrow;     // g'
  int exponent;             // of g's last bit for 10^-k
};
inline ScaleUp scale_up(int k) {
  const Pow5Approximation& p = kNearPowersOfFive[static_cast<std::size_t>(kNearPow5 - k)];
  const uint128 g = p.significand + 1;
  return {static_cast<std::uint64_t>(g >> 64), static_cast<std::uint64_t>(g),
          static_cast<std::uint64_t>(p.significand >> 64) + 1, p.exponent - k};
}
// (No entry's leading 64 bits are all ones: powers_of_five.cpp checks it.)

// floor(x g / 2^128) with its last bit set where the fraction is more than
// the rounding up of g could account for.
inline std::uint64_t round_to_odd(const ScaleUp& g, std::uint64_t x) {
  const uint128 low = uint128{g.low} * x;
  const uint128 y = uint128{g.high} * x + (low >> 64);
  return static_cast<std::uint64_t>(y >> 64) | (static_cast<std::uint64_t>(y) > 1 ? 1 : 0);
}
// The same for floor(x g' / 2^64).
inline std::uint32_t round_to_odd(const ScaleUp& g, std::uint32_t x) {
  const uint128 p = uint128{g.narrow} * x;
  const auto fraction = static_cast<std::uint32_t>(static_cast<std::uint64_t>(p) >> 32);
  return static_cast<std::uint32_t>(p >> 64) | (fraction > 1 ? 1 : 0);
}

struct Decimal {
  std::uint64_t digits;
  int exponent;  // the value is digits x 10^exponent
};

// The steps above in words of W bits (uint64_t: Double; uint32_t: the
// Float width) for c x 2^q at its canonical exponent.
template <typename W>
inline Decimal schubfach(W c, int q, bool narrow_below) {
  const bool inclusive = (c & 1) == 0;
  const W cb = c << 2;
  const W cbl = cb - 2 + (narrow_below ? 1 : 0);
  const W cbr = cb + 2;
  const int k = narrow_below ? floor_log10_three_quarters_pow2(q) : floor_log10_pow2(q);
  const ScaleUp g = scale_up(k);
  // x 2^(q-2) x 10^-k x 4 = x 2^h g / 2^128 = x 2^h g' / 2^64 (g' has the
  // exponent of g plus 64): h = q + g's exponent + 128, 1 to 4.
  const int h = q + g.exponent + 128;
  assert(h >= 1 && h <= 4);
  const W vbl = round_to_odd(g, static_cast<W>(cbl << h));
  const W vb = round_to_odd(g, static_cast<W>(cb << h));
  const W vbr = round_to_odd(g, static_cast<W>(cbr << h));
  const W lower = vbl + (inclusive ? 0 : 1);
  const W upper = vbr - (inclusive ? 0 : 1);
  const W s = vb >> 2;  // floor(v 10^-k)
  if (s >= 10) {
    const W sp = s / 10;
    const bool u_in = lower <= 40 * sp, w_in = 40 * sp + 40 <= upper;
    if (u_in != w_in) return {std::uint64_t{sp} + (w_in ? 1 : 0), k + 1};
  }
  const bool u_in = lower <= 4 * s, w_in = 4 * s + 4 <= upper;
  if (u_in != w_in) return {std::uint64_t{s} + (w_in ? 1 : 0), k};
  const W mid = 4 * s + 2;  // v 10^-k = s + 1/2
  const bool up = vb > mid || (vb == mid && (s & 1) != 0);
  return {std::uint64_t{s} + (up ? 1 : 0), k};
}

inline void write_digits(Decimal r, DecimalDigits& out) {
  digit_words::strip_trailing_zeros(r.digits, r.exponent);
  const int count = digit_words::decimal_length(r.digits);
  digit_words::write_decimal(r.digits, count, out.chars.data());
  out.count = count;
  out.point = r.exponent + count;
}

// One format's words and the integers that need no scaling: a value below
// 2^precision with no fraction is its own shortest decimal (any other
// decimal of as few digits, less its zeros, is at least 1 away, and the
// interval reaches at most 1/2 from it).
template <typename W>
inline void shortest_in(W c, int q, const BinaryFormat& f, bool narrow_below, DecimalDigits& out) {
  if (q <= 0 && q > -f.precision && (c & ((W{1} << -q) - 1)) == 0) {
    write_digits({std::uint64_t{c >> -q}, 0}, out);
    return;
  }
  write_digits(schubfach<W>(c, q, narrow_below), out);
}

// One format's path, flattened with its constants folded in.
template <const BinaryFormat& F>
[[gnu::flatten]] void shortest_of(uint128 significand, int exponent, DecimalDigits& out) {
  const BinaryFormat& f = F;
  // The canonical significand and exponent, as shortest_digits takes them.
  const int quantum = f.subnormal_quantum();
  const int top = exponent + bit_length(significand) - f.precision;
  const int q = top > quantum ? top : quantum;
  const auto c = static_cast<std::uint64_t>(q >= exponent ? significand >> (q - exponent) : significand << (exponent - q));
  const bool narrow_below = c == f.integer_bit() && q > quantum;
  if constexpr (F.precision > 24)
    shortest_in<std::uint64_t>(c, q, f, narrow_below, out);
  else
    shortest_in<std::uint32_t>(static_cast<std::uint32_t>(c), q, f, narrow_below, out);
}

struct Served {
  const BinaryFormat& format;
  void (*shortest)(uint128, int, DecimalDigits&);
};
constexpr Served kServed[] = {{kDoubleFormat, shortest_of<kDoubleFormat>},
                              {kFloatFormat, shortest_of<kFloatFormat>},
                              {kBinary16Format, shortest_of<kBinary16Format>},
                              {kBFloat16Format, shortest_of<kBFloat16Format>}};

}  // namespace

bool shortest_words_serve(const BinaryFormat& f) {
  for (const Served& s : kServed)
    if (s.format == f) return true;
  return false;
}

bool shortest_digits_words(uint128 significand, int exponent, const BinaryFormat& f, DecimalDigits& out) {
  for (const Served& s : kServed)
    if (s.format == f) {
      s.shortest(significand, exponent, out);
      return true;
    }
  return false;
}

}  // namespace quorvex
