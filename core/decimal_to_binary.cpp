#include "decimal_to_binary.h"

#include <bit>

#include "binary_rounding.h"
#include "powers_of_five.h"

namespace quorvex {

namespace {

struct Product256 {
  uint128 high, low;
};

Product256 multiply(uint128 a, uint128 b) {
  const auto a1 = static_cast<std::uint64_t>(a >> 64), a0 = static_cast<std::uint64_t>(a);
  const auto b1 = static_cast<std::uint64_t>(b >> 64), b0 = static_cast<std::uint64_t>(b);
  if (a0 == 0) {  // digits of up to 19 places: the low limb is empty
    const uint128 lo = uint128{a1} * b0;
    const uint128 hi = uint128{a1} * b1 + (lo >> 64);
    return {hi, lo << 64};
  }
  const uint128 p00 = uint128{a0} * b0, p01 = uint128{a0} * b1;
  const uint128 p10 = uint128{a1} * b0, p11 = uint128{a1} * b1;
  const uint128 middle = (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
  const uint128 high = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
  return {high, middle << 64 | static_cast<std::uint64_t>(p00)};
}

}  // namespace

std::optional<BinaryValue> decimal_to_binary_fast(bool negative, uint128 digits, int exponent10,
                                                  const BinaryFormat& f) {
  /* value = digits x 10^e = W x 2^-a x 5^e x 2^e with W = digits x 2^a in
     [2^127, 2^128).  With 5^e in [P, P + 3) x 2^pe, W x P = X (256 bits)
     gives  value in [X, X + 3 W) x 2^(e + pe - a),  and 3 W < 3 x 2^128.
     The top half t of X carries 127 or 128 bits, far more than the 64 + 2
     the widest format needs, and the low half is its sticky bit.  Rounding
     is monotone, so when X and X + 3 x 2^128 round alike, so does every
     value between them. */
  const int a = bit_length(digits) <= 64 ? 64 + std::countl_zero(static_cast<std::uint64_t>(digits))
                                         : std::countl_zero(static_cast<std::uint64_t>(digits >> 64));
  const uint128 w = digits << a;
  const Pow5Approximation p = approximate_pow5(exponent10);
  const Product256 x = multiply(w, p.significand);
  const int q = 128 + exponent10 + p.exponent - a;
  const bool sticky = x.low != 0;
  const BinaryValue lower = round_bits(negative, x.high, q, sticky, f);
  if (p.exact) return lower;
  if (x.high > ~uint128{0} - 3) return std::nullopt;
  const BinaryValue upper = round_bits(negative, x.high + 3, q, sticky, f);
  if (!(upper == lower)) return std::nullopt;
  return lower;
}

BinaryValue decimal_to_binary_exact(bool negative, uint128 digits, int exponent10, const BinaryFormat& f) {
  BigInt num(static_cast<std::uint64_t>(digits >> 64));
  num.shift_left(64);
  num.add_small(static_cast<std::uint64_t>(digits));
  BigInt den(1);
  // value = digits x 5^e x 2^e
  if (exponent10 >= 0) num.multiply_pow5(exponent10); else den.multiply_pow5(-exponent10);
  return round_to_format(negative, num, den, exponent10, f);
}

BinaryValue decimal_to_binary(bool negative, uint128 digits, int exponent10, const BinaryFormat& f) {
  if (const std::optional<BinaryValue> fast = decimal_to_binary_fast(negative, digits, exponent10, f)) return *fast;
  return decimal_to_binary_exact(negative, digits, exponent10, f);
}

}  // namespace quorvex
