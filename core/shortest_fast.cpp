#include "shortest_fast.h"

#include <cassert>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "digit_words.h"
#include "float_texts.h"  // append_zero_repr
#include "lossless_texts.h"
#include "powers_of_five.h"
#include "repr_layout.h"
#include "type_mode.h"
#include "wide_value.h"  // encoding_bits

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

// floor(log10(3/4 x 2^q)): the scale at a binade's bottom.
constexpr int floor_log10_three_quarters_pow2(int q) { return floor_log10_three_pow2(q - 2); }

// 10^-k rounded up: g x 2^exponent with g of 128 bits, one more than the
// table's 5^-k rounded down, p (the same bits as 10^-k, its exponent less
// k); for the Float width g' of 64 bits, one more than the leading 64 of
// those.  Only p is kept: x g = x p + x, the addition beside the product
// rather than before it.
struct ScaleUp {
  std::uint64_t high, low;  // p
  int exponent;             // of g's last bit for 10^-k
};
inline ScaleUp scale_up(int k) {
  const Pow5Approximation& p = kNearPowersOfFive[static_cast<std::size_t>(kNearPow5 - k)];
  return {static_cast<std::uint64_t>(p.significand >> 64), static_cast<std::uint64_t>(p.significand),
          p.exponent - k};
}
// (No entry's leading 64 bits are all ones: powers_of_five.cpp checks it.)

/* The three points scaled and rounded to odd: floor(x g / 2^128) for
   x = cbl 2^h, cb 2^h and cbr 2^h, with its last bit set where the
   fraction is more than the rounding up of g could account for.  Each is
   its own product with g = p + 1 (two 64 x 64-bit products, the lowest 64
   bits of x g left out): the three are independent of each other, so
   they overlap, and none waits for another's carries. */
template <typename W>
struct Points {
  W low, middle, high;  // vbl, vb, vbr
};
inline std::uint64_t round_to_odd(std::uint64_t g_high, std::uint64_t g_low, std::uint64_t x) {
  const uint128 low = uint128{g_low} * x, high = uint128{g_high} * x;
  const std::uint64_t middle = static_cast<std::uint64_t>(high) + static_cast<std::uint64_t>(low >> 64);
  const std::uint64_t top = static_cast<std::uint64_t>(high >> 64) + (middle < static_cast<std::uint64_t>(high) ? 1 : 0);
  return top | (middle > 1 ? 1 : 0);
}
inline Points<std::uint64_t> scaled_points(const ScaleUp& g, std::uint64_t cb, int h, bool narrow_below) {
  const uint128 whole = (uint128{g.high} << 64 | g.low) + 1;  // g
  const auto g_high = static_cast<std::uint64_t>(whole >> 64), g_low = static_cast<std::uint64_t>(whole);
  return {round_to_odd(g_high, g_low, (cb - (narrow_below ? 1 : 2)) << h), round_to_odd(g_high, g_low, cb << h),
          round_to_odd(g_high, g_low, (cb + 2) << h)};
}
// The same in the Float width: floor(x g' / 2^64), x g' in 128 bits, each
// point its own product (g' fits 64 bits: no entry's leading 64 are all
// ones).
inline Points<std::uint32_t> scaled_points(const ScaleUp& g, std::uint32_t cb, int h, bool narrow_below) {
  const std::uint64_t g_narrow = g.high + 1;  // g'
  const auto odd = [g_narrow, h](std::uint32_t x) {
    const uint128 y = uint128{g_narrow} * (std::uint64_t{x} << h);
    const auto fraction = static_cast<std::uint32_t>(static_cast<std::uint64_t>(y) >> 32);
    return static_cast<std::uint32_t>(y >> 64) | (fraction > 1 ? 1 : 0);
  };
  return {odd(cb - (narrow_below ? 1 : 2)), odd(cb), odd(cb + 2)};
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
  // cbl = cb - 2 (cb - 1 at a binade's bottom), cbr = cb + 2
  const int k = narrow_below ? floor_log10_three_quarters_pow2(q) : floor_log10_pow2(q);
  const ScaleUp g = scale_up(k);
  // x 2^(q-2) x 10^-k x 4 = x 2^h g / 2^128 = x 2^h g' / 2^64 (g' has the
  // exponent of g plus 64): h = q + g's exponent + 128, 1 to 4.
  const int h = q + g.exponent + 128;
  assert(h >= 1 && h <= 4);
  const Points<W> points = scaled_points(g, cb, h, narrow_below);
  const W vbl = points.low, vb = points.middle, vbr = points.high;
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

inline ShortestDecimal stripped(Decimal r) {
  digit_words::strip_trailing_zeros(r.digits, r.exponent);
  return {r.digits, r.exponent};
}

// One format's words and the integers that need no scaling: a value below
// 2^precision with no fraction is its own shortest decimal (any other
// decimal of as few digits, less its zeros, is at least 1 away, and the
// interval reaches at most 1/2 from it).
template <typename W>
inline Decimal shortest_in(W c, int q, int precision, bool narrow_below) {
  if (q <= 0 && q > -precision && (c & ((W{1} << -q) - 1)) == 0) return {std::uint64_t{c >> -q}, 0};
  return schubfach<W>(c, q, narrow_below);
}

// The words of one format: Double's 64 bits, the Float width's 32.
template <const BinaryFormat& F>
using WordOf = std::conditional_t<(F.precision > 24), std::uint64_t, std::uint32_t>;

// One format's path, flattened with its constants folded in.
template <const BinaryFormat& F>
[[gnu::flatten]] void shortest_of(uint128 significand, int exponent, ShortestDecimal& out) {
  const BinaryFormat& f = F;
  // The canonical significand and exponent, as shortest_digits takes them.
  const int quantum = f.subnormal_quantum();
  const int top = exponent + bit_length(significand) - f.precision;
  const int q = top > quantum ? top : quantum;
  const auto c = static_cast<std::uint64_t>(q >= exponent ? significand >> (q - exponent) : significand << (exponent - q));
  const bool narrow_below = c == f.integer_bit() && q > quantum;
  out = stripped(shortest_in<WordOf<F>>(static_cast<WordOf<F>>(c), q, f.precision, narrow_below));
}

struct Served {
  const BinaryFormat& format;
  void (*shortest)(uint128, int, ShortestDecimal&);
};
constexpr Served kServed[] = {{kDoubleFormat, shortest_of<kDoubleFormat>},
                              {kFloatFormat, shortest_of<kFloatFormat>},
                              {kBinary16Format, shortest_of<kBinary16Format>},
                              {kBFloat16Format, shortest_of<kBFloat16Format>}};

// The row of a format served, matched by its precision first.
inline const Served* served(const BinaryFormat& f) {
  for (const Served& s : kServed)
    if (s.format.precision == f.precision) return s.format == f ? &s : nullptr;
  return nullptr;
}

}  // namespace

bool shortest_words_serve(const BinaryFormat& f) { return served(f) != nullptr; }

bool shortest_decimal_words(uint128 significand, int exponent, const BinaryFormat& f, ShortestDecimal& out) {
  const Served* s = served(f);
  if (s == nullptr) return false;
  s->shortest(significand, exponent, out);
  return true;
}

bool shortest_digits_words(uint128 significand, int exponent, const BinaryFormat& f, DecimalDigits& out) {
  ShortestDecimal d;
  if (!shortest_decimal_words(significand, exponent, f, d)) return false;
  out = digits_of(d);
  return true;
}

namespace {

// The shortest text of one format's encoding, decoded from its bits.
// (One optional, returned from every path, so that it is made in the
// caller's place with its characters unset: an empty optional made first
// and then filled would be cleared whole, and a text written byte by byte
// and then copied would wait for its stores.)
template <const BinaryFormat& F>
[[gnu::always_inline]] inline std::optional<FieldText> shortest_text_of(const ValueStore& store) {
  using W = WordOf<F>;
  constexpr int stored = F.stored_bits();
  std::optional<FieldText> out(std::in_place);
  std::uint64_t bits = 0;  // the encoding in one load
  std::memcpy(&bits, store.bytes.data(), encoding_bits(F) / 8);
  if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap64(bits);
  const unsigned field = static_cast<unsigned>(bits >> stored) & F.max_field();
  const bool negative = (bits >> (stored + F.exponent_bits) & 1) != 0;
  const auto fraction = static_cast<W>(bits & F.stored_mask());
  if (field == F.max_field()) [[unlikely]] {  // an infinity or a NaN
    out.reset();
  } else if (field == 0 && fraction == 0) [[unlikely]] {
    append_zero_repr(*out, negative);
  } else {
    // The canonical significand and exponent: a subnormal's at the quantum.
    const W c = field == 0 ? fraction : static_cast<W>(fraction | W{1} << stored);
    const int q = (field == 0 ? 1 : static_cast<int>(field)) - F.bias() - stored;
    const Decimal d = shortest_in<W>(c, q, F.precision, field > 1 && fraction == 0);
    out->assign_in_place([&](char* at) __attribute__((always_inline)) {
      return repr_layout::write_repr<(F.precision > 24 ? 17 : 9)>(at, negative, d.digits, d.exponent);
    });
  }
  return out;
}

static_assert(TypeMode::Double.flag != 0 && TypeMode::Float.flag != 0 && TypeMode::Double.format == kDoubleFormat &&
              TypeMode::Float.format == kFloatFormat);
// use<F>() for the first of the four formats whose encoding the mode's
// bytes are, else other().
template <typename Use, typename Other>
[[gnu::always_inline]] inline auto words_format(const TypeMode& mode, Use use, Other other) -> decltype(other()) {
  // The dialog's Double and Float by their flag (a nonzero flag is one of
  // the five rows of the View menu, whose formats are fixed) and their
  // bytes: two tests where the format's would take a dozen.
  if ((mode.flag == TypeMode::Double.flag && mode.bytes == 8) || encodes<kDoubleFormat>(mode))
    return use.template operator()<kDoubleFormat>();
  if ((mode.flag == TypeMode::Float.flag && mode.bytes == 4) || encodes<kFloatFormat>(mode))
    return use.template operator()<kFloatFormat>();
  if (encodes<kBinary16Format>(mode)) return use.template operator()<kBinary16Format>();
  if (encodes<kBFloat16Format>(mode)) return use.template operator()<kBFloat16Format>();
  return other();
}

// The four texts as LosslessText functions, which take the mode too.
template <const BinaryFormat& F>
[[gnu::flatten]] std::optional<FieldText> shortest_text_of_type(const ValueStore& store, const TypeMode&) {
  return shortest_text_of<F>(store);
}

}  // namespace

[[gnu::flatten]] std::optional<FieldText> shortest_text_words(const ValueStore& store, const TypeMode& mode,
                                                           LosslessText other) {
  return words_format(
      mode, [&]<const BinaryFormat& F>() { return shortest_text_of<F>(store); }, [&] { return other(store, mode); });
}

// lossless_texts.h's, here so that the four formats' texts are compiled
// into it: the test of the type and the text are all a call costs.
[[gnu::flatten]] std::optional<FieldText> shortest_text(const ValueStore& store, const TypeMode& mode) {
  return words_format(
      mode, [&]<const BinaryFormat& F>() { return shortest_text_of<F>(store); },
      [&] { return shortest_text_beyond_words(store, mode); });
}

LosslessText shortest_text_for(const TypeMode& mode) {
  return words_format(
      mode, []<const BinaryFormat& F>() { return LosslessText{shortest_text_of_type<F>}; },
      [&] { return shortest_text_beyond_words_for(mode); });
}

}  // namespace quorvex
