// The shortest digits of Double and Float values, and of binary16 and
// bfloat16 values in Float's words, without big numbers: the rounding
// interval scaled by one table power of ten in 64- and 128-bit products,
// the candidates tested there, digits two at a time.  The rule is
// shortest_digits' own (shortest_digits.h): of the fewest digits that read
// back, the closest to the value, of two equally close the even one; for
// every value of these four formats this decides it, so nothing is left to
// the exact step.
//
//   shortest_digits_words(0x1999999999999a, -56, kDoubleFormat, d): "1", point 0 (0.1)
//   shortest_digits_words(0x7ff, 5, kBinary16Format, d): "655", point 5 (65500)
//   shortest_digits_words(1, -149, kFloatFormat, d): "1", point -44 (1e-45)
//   shortest_digits_words(1, 0, kFloat8E5M2Format, d): false (not served)
//   shortest_text_words(store of 3f b9 99 99 99 99 99 9a, TypeMode::Double, other): "0.1"
//   shortest_text_words(store of 7b ff, TypeMode::Binary16, other): "65500.0"
//   shortest_text_words(store, TypeMode::Binary128, other): other(store, TypeMode::Binary128)
#pragma once

#include <optional>

#include "big_int.h"  // uint128
#include "binary_formats.h"
#include "field_text.h"
#include "lossless_texts.h"  // LosslessText
#include "shortest_digits.h"  // DecimalDigits, ShortestDecimal
#include "type_mode.h"
#include "value_store.h"
#include "wide_value.h"  // encoding_bits

namespace quorvex {

// Whether the format is one of the four these steps serve.
bool shortest_words_serve(const BinaryFormat& f);

// The shortest digits of the finite nonzero significand x 2^exponent (a
// value of format f, in any scaling, as for shortest_digits) into `out`;
// false, `out` untouched, for a format not served.
bool shortest_digits_words(uint128 significand, int exponent, const BinaryFormat& f, DecimalDigits& out);
// The same as one word (shortest_digits.h).
bool shortest_decimal_words(uint128 significand, int exponent, const BinaryFormat& f, ShortestDecimal& out);

// Whether the mode's bytes are an encoding of F.
template <const BinaryFormat& F>
inline bool encodes(const TypeMode& mode) {
  return mode.format && mode.format->precision == F.precision && *mode.format == F &&
         mode.bytes == encoding_bits(F) / 8;
}

// shortest_text (lossless_texts.h) of the four formats' types, each
// encoding decoded in one word and its text written from the digits'
// word; for any other type other(store, mode).  (shortest_text itself is
// this with shortest_text_beyond_words, the four texts compiled into it,
// so that the test of the type and the text are all a call costs.)
std::optional<FieldText> shortest_text_words(const ValueStore& store, const TypeMode& mode, LosslessText other);

// shortest_text of every type but the four (lossless_texts.cpp), which
// shortest_text (defined beside the four formats' texts) hands over; and
// shortest_text_for's of those types.
std::optional<FieldText> shortest_text_beyond_words(const ValueStore& store, const TypeMode& mode);
LosslessText shortest_text_beyond_words_for(const TypeMode& mode);

}  // namespace quorvex
