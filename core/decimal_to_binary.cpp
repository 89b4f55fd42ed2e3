/*
 * Runs each conversion step on its own: the inline fast step, which may give nothing, and the
 * BigInt ratio that decides every input.
 */
#include "decimal_to_binary.h"

namespace quorvex {

std::optional<BinaryValue> decimal_to_binary_fast(bool negative, uint128 digits, int exponent10,
                                                  const BinaryFormat& f) {
  BinaryValue v;
  if (!fast_step_detail::fast_step(negative, digits, exponent10, f, v)) return std::nullopt;
  return v;
}

BinaryValue decimal_to_binary_exact(bool negative, uint128 digits, int exponent10, const BinaryFormat& f) {
  BigInt num(static_cast<std::uint64_t>(digits >> 64));
  num.shift_left(64);
  num.add_small(static_cast<std::uint64_t>(digits));
  BigInt den(1);
  // value = digits x 5^e x 2^e
  if (exponent10 >= 0) num.multiply_pow5(exponent10); else den.multiply_pow5(-exponent10);
  // The ratio carries only the power of five; 2^e goes in as the binary exponent: 1 x 10^-1 is 1/5
  // x 2^-1.
  return round_to_format(negative, num, den, exponent10, f);
}

}  // namespace quorvex
