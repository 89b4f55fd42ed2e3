#include "binary_rounding.h"

#include <algorithm>
#include <bit>

namespace quorvex {

namespace {

int bit_length(uint128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? 128 - std::countl_zero(high)
                   : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

}  // namespace

BinaryValue round_to_format(bool negative, BigInt num, BigInt den, int exponent,
                            const BinaryFormat& f) {
  /* Let v = num / den x 2^exponent and p the precision.  Its leading bit is
     2^L with L = lead or lead - 1, where lead = bitlen(num) - bitlen(den) +
     exponent.  We take t = floor(v / 2^q) with q two bits below the finest
     quantum the result can have, max(lead - p, subnormal quantum), so t
     carries the round bit and at least one more, and the division's
     remainder tells whether anything nonzero lies below t (sticky).
     t < 2^(p + 3). */
  const int lead = num.bit_length() - den.bit_length() + exponent;
  const int q = std::max(lead - f.precision, f.subnormal_quantum()) - 2;
  uint128 t;
  if (q < exponent) {
    num.shift_left(exponent - q);
    t = num.divide(den);
  } else if (compare(den, BigInt(1)) == 0) {
    t = num.divide_by_power_of_two(q - exponent);  // an integer: just drop bits
  } else {
    den.shift_left(q - exponent);
    t = num.divide(den);
  }
  const bool sticky = !num.is_zero();

  // The result's quantum: its leading bit less p - 1, but not below the
  // subnormal quantum.
  const int leading = bit_length(t) - 1 + q;
  const int quantum = std::max(leading - f.precision + 1, f.subnormal_quantum());
  const int drop = quantum - q;  // >= 2
  uint128 significand = t >> drop;
  const uint128 rest = t & ((uint128{1} << drop) - 1);
  const uint128 half = uint128{1} << (drop - 1);
  if (rest > half || (rest == half && (sticky || (significand & 1) != 0))) ++significand;

  int result_exponent = quantum;
  if (significand >> f.precision != 0) {  // carried up to 2^p
    significand >>= 1;
    ++result_exponent;
  }
  if (significand == 0) return {negative, ValueClass::Zero, 0, 0};
  BinaryValue v{negative, ValueClass::Finite, static_cast<std::uint64_t>(significand), result_exponent};
  if (bit_length(significand) - 1 + result_exponent > f.max_exponent) v = {negative, ValueClass::Infinity, 0, 0};
  return v;
}

}  // namespace quorvex
