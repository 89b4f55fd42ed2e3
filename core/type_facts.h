// The facts of a type, as quorvex-cli --list-types --long tables them:
// its widths, radix, precision, bias and exponent range, its extreme
// values as shortest texts, how many finite values it has and which
// specials.
//
//   Float8 E4M3FN: 1 byte, 1/4/3 bits, radix 2, precision 4, bias 7,
//     exponents -6 to 8, max "450.0" (448), min_normal "0.016" (2^-6),
//     min_subnormal "0.002" (2^-9), epsilon "0.13" (2^-3), 254 finite
//     values, no infinities, NaNs, -0
//   IBM32: 4 bytes, 1/7/24 bits, radix 16, precision 6 (hex digits), bias
//     64, exponents -65 to 62, max "7.237005e+75", min_normal
//     "5.397605e-79" (16^-65), epsilon "9.536743e-07" (16^-5)
//
// The exponents are those of the least normal and the largest finite
// value written d.ddd x radix^e (IEEE 754's emin and emax: the least
// normal value is radix^min_exponent, the largest below
// radix^(max_exponent + 1)); the bias is the excess of the exponent field
// as the format states it (IBM: 0.F x 16^(E - 64), VAX: 0.1F x 2^(E -
// 128), so one less than the bias of d.ddd).  min_subnormal is the least
// positive value (the least normal one where there are no subnormals, as
// C's FLT_TRUE_MIN); epsilon radix^(1 - precision), the gap above 1.  The
// finite values count each sign (+0 and -0 as two where there is a -0) of
// the canonical encodings (IBM's unnormalized fractions and VAX's dirty
// zeros are no values of their own).
#pragma once

#include <optional>

#include "big_int.h"
#include "field_text.h"
#include "type_mode.h"

namespace quorvex {

struct FloatFacts {
  int exponent_bits;
  int fraction_bits;  // the stored significand field (the 80-bit format's 64 with its integer bit)
  int radix;
  int precision;      // in digits of the radix
  int bias;
  int min_exponent;
  int max_exponent;
  FieldText max, min_normal, min_subnormal, epsilon;  // shortest texts
  uint128 finite_values;
  bool infinities, nans, negative_zero;
};

struct TypeFacts {
  int bytes;
  int sign_bits;
  // An integer type's range in decimal; a floating type's least and
  // greatest finite values as shortest texts.
  FieldText min, max;
  std::optional<FloatFacts> floating;  // none for the integer types
};

TypeFacts type_facts(const TypeMode& mode);

}  // namespace quorvex
