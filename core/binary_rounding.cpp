#include "binary_rounding.h"

#include <algorithm>

namespace quorvex {

namespace {

// The quantum of a result whose leading bit is 2^leading: the format's
// (quantum_at), but unbounded below for the binary formats without
// subnormals (VAX, E8M0: what lands below their least normal value is
// settled after the rounding), and for IBM, below its least normalized
// value, that value itself (the result is zero or it, whichever is nearer).
inline int rounding_quantum(const BinaryFormat& f, int leading) {
  if (f.radix_bits != 1) return leading < f.min_exponent ? f.min_exponent : f.quantum_at(leading);
  if (!f.subnormals) return leading - f.precision + 1;
  return std::max(leading - f.precision + 1, f.subnormal_quantum());
}

// The rounding of round_wide.  Without kWide (round_bits: a format of at
// most 64 bits that has infinities) it neither tracks what was lost nor
// looks for a NaN-only format's NaN, which keeps the Double fast step lean.
template <bool kWide>
[[gnu::always_inline]] inline WideValue round_in(bool negative, uint128 t, int q, bool sticky, const BinaryFormat& f,
                                                 bool& exact) {
  exact = false;
  if (t == 0) {
    exact = !sticky;
    return {negative, ValueClass::Zero, 0, 0};
  }
  // The result's quantum: its leading bit less p - 1, but not below the
  // subnormal quantum; `drop` bits of t lie below it.
  const int leading = bit_length(t) - 1 + q;
  const int quantum =
      kWide ? rounding_quantum(f, leading) : std::max(leading - f.precision + 1, f.subnormal_quantum());
  const int drop = quantum - q;
  uint128 significand;
  bool lost = sticky;
  if (drop <= 0) {
    significand = t << -drop;  // exact: no bit below the quantum
  } else if (drop > 128) {
    significand = 0;  // below half the quantum
    lost = true;
  } else {
    significand = drop == 128 ? 0 : t >> drop;
    const uint128 rest = drop == 128 ? t : t & ((uint128{1} << drop) - 1);
    const uint128 half = uint128{1} << (drop - 1);
    if constexpr (kWide) lost = lost || rest != 0;
    // A tie goes to the even encoding: the even significand, or, with a
    // significand of one bit (E8M0), the even exponent field.
    bool odd = (significand & 1) != 0;
    if constexpr (kWide)
      if (f.precision == 1) odd = significand != 0 && ((quantum + f.bias()) & 1) != 0;
    if (rest > half || (rest == half && (sticky || odd))) ++significand;
  }
  int exponent = quantum;
  if (significand >> f.precision != 0) {  // carried up to 2^p
    significand >>= 1;
    ++exponent;
  }
  if (significand == 0) return {negative, ValueClass::Zero, 0, 0};
  const int top = bit_length(significand) - 1 + exponent;
  if constexpr (kWide) {
    if (top < f.min_exponent && !f.subnormals && f.radix_bits == 1) return below_range(negative, f);
    const bool nan_encoding = f.specials == Specials::NanOnly && top == f.max_exponent &&
                              significand == (uint128{1} << f.precision) - 1;
    if (top > f.max_exponent || nan_encoding) return beyond_range(negative, f);
    exact = !lost;
  } else if (top > f.max_exponent) {
    return {negative, ValueClass::Infinity, 0, 0};
  }
  return {negative, ValueClass::Finite, significand, exponent};
}

}  // namespace

// VAX's underflow to zero; E8M0, with no zero, keeps its least value.
WideValue below_range(bool negative, const BinaryFormat& f) {
  if (f.has_zero()) return {negative, ValueClass::Zero, 0, 0};
  return {negative, ValueClass::Finite, 1, f.min_exponent};
}

WideValue beyond_range(bool negative, const BinaryFormat& f) {
  const bool nan = f.specials == Specials::NanOnly || f.specials == Specials::Fnuz;
  return {negative, nan ? ValueClass::NaN : ValueClass::Infinity, 0, 0};
}

WideValue round_wide(bool negative, uint128 t, int q, bool sticky, const BinaryFormat& f, bool& exact) {
  return round_in<true>(negative, t, q, sticky, f, exact);
}

BinaryValue round_bits(bool negative, uint128 t, int q, bool sticky, const BinaryFormat& f) {
  bool unused;
  const WideValue v = round_in<false>(negative, t, q, sticky, f, unused);
  return {v.negative, v.kind, static_cast<std::uint64_t>(v.significand), v.exponent};
}

WideValue round_wide_ratio(bool negative, BigInt& num, BigInt& den, int exponent, bool sticky,
                           const BinaryFormat& f, bool& exact) {
  /* Let v = num / den x 2^exponent and p the precision.  Its leading bit is
     2^L with L = lead or lead - 1, where lead = bitlen(num) - bitlen(den) +
     exponent.  We take t = floor(v / 2^q) with q two bits below the finest
     quantum the result can have, max(lead - p, subnormal quantum), so t
     carries the round bit and at least one more, and the division's
     remainder tells whether anything nonzero lies below t (sticky).
     t < 2^(p + 3). */
  const int lead = num.bit_length() - den.bit_length() + exponent;
  int q = std::max(lead - f.precision, f.subnormal_quantum()) - 2;
  if (!f.subnormals && f.radix_bits == 1) {
    // Unbounded below: far below the least normal value the result is
    // known; nearer, the quantum follows the value down.
    if (lead < f.min_exponent - 1) {
      exact = false;
      return below_range(negative, f);
    }
    q = lead - f.precision - 2;
  }
  uint128 t;
  if (den.is_one()) {
    // An integer: shift it, or drop its low bits.
    if (q < exponent) num.shift_left(exponent - q);
    t = num.divide_by_power_of_two(q < exponent ? 0 : q - exponent);
  } else {
    // Normalise the divisor in the same shift that scales it, so that the
    // division neither copies nor shifts it again; the remainder comes out
    // scaled too, which leaves its being zero unchanged.
    const int scale = q < exponent ? 0 : q - exponent;
    const int normalise = BigInt::normalising_shift(den.bit_length() + scale);
    den.shift_left(scale + normalise);
    num.shift_left((q < exponent ? exponent - q : 0) + normalise);
    t = num.divide(den);
  }
  return round_wide(negative, t, q, sticky || !num.is_zero(), f, exact);
}

BinaryValue round_to_format(bool negative, BigInt num, BigInt den, int exponent, const BinaryFormat& f) {
  bool exact;
  const WideValue v = round_wide_ratio(negative, num, den, exponent, false, f, exact);
  return {v.negative, v.kind, static_cast<std::uint64_t>(v.significand), v.exponent};
}

}  // namespace quorvex
