#include "type_facts.h"

#include "float_texts.h"
#include "format_ranks.h"
#include "shortest_digits.h"
#include "wide_value.h"

namespace quorvex {

namespace {

FieldText decimal_text(bool negative, uint128 magnitude) {
  char digits[40];
  int count = 0;
  do digits[count++] = static_cast<char>('0' + static_cast<int>(magnitude % 10));
  while ((magnitude /= 10) != 0);
  FieldText out;
  if (negative) out.push_back('-');
  while (count > 0) out.push_back(digits[--count]);
  return out;
}

// The shortest text of a value of format f (a Zero or Finite one).
FieldText shortest_of(const WideValue& v, const BinaryFormat& f) {
  FieldText out;
  if (v.kind == ValueClass::Zero)
    append_zero_repr(out, v.negative);
  else
    append_repr(out, v.negative, shortest_digits(v.significand, v.exponent, f));
  return out;
}

// floor(a / b) for b > 0.
constexpr int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

TypeFacts type_facts(const TypeMode& mode) {
  TypeFacts facts{mode.bytes, mode.is_signed ? 1 : 0, {}, {}, std::nullopt};
  if (mode.is_integer()) {
    const int bits = 8 * mode.bytes;
    const uint128 all = bits == 128 ? ~uint128{0} : (uint128{1} << bits) - 1;
    facts.min = mode.is_signed ? decimal_text(true, (all >> 1) + 1) : FieldText("0");
    facts.max = decimal_text(false, mode.is_signed ? all >> 1 : all);
    return facts;
  }
  const BinaryFormat& f = *mode.format;
  facts.sign_bits = f.sign_bit ? 1 : 0;
  const WideValue largest = largest_finite(false, f);
  const WideValue least = value_of_rank({false, f.has_zero() ? uint128{1} : uint128{0}}, f);
  facts.max = shortest_of(largest, f);
  facts.min = f.sign_bit ? shortest_of(largest_finite(true, f), f) : shortest_of(value_of_rank({false, 0}, f), f);

  FloatFacts d{};
  d.exponent_bits = f.exponent_bits;
  d.fraction_bits = f.stored_bits();
  d.radix = 1 << f.radix_bits;
  d.precision = f.precision / f.radix_bits;
  d.bias = f.stated_bias();
  d.min_exponent = floor_div(f.min_exponent, f.radix_bits);
  d.max_exponent = floor_div(bit_length(largest.significand) - 1 + largest.exponent, f.radix_bits);
  d.max = facts.max;
  d.min_normal = shortest_of({false, ValueClass::Finite, 1, f.min_exponent}, f);
  d.min_subnormal = shortest_of(least, f);
  // radix^(1 - precision) as the format's value where it holds it, else as
  // binary128's (a format of its widths whose range ends below it).
  const int epsilon = f.radix_bits * (1 - d.precision);
  const bool held = epsilon >= f.least_exponent() && epsilon <= f.max_exponent;
  d.epsilon = shortest_of({false, ValueClass::Finite, 1, epsilon}, held ? f : kBinary128Format);
  d.finite_values = finite_value_count(f);
  d.infinities = f.has_infinities();
  d.nans = f.has_nans();
  d.negative_zero = f.has_negative_zero();
  facts.floating = d;
  return facts;
}

}  // namespace quorvex
