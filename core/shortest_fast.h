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
//   shortest_text_words(kDoubleFormat, 8)(store of 3f b9 99 99 99 99 99 9a): "0.1"
//   shortest_text_words(kBinary16Format, 2)(store of 7b ff): "65500.0"
#pragma once

#include <optional>

#include "big_int.h"  // uint128
#include "binary_formats.h"
#include "field_text.h"
#include "shortest_digits.h"  // DecimalDigits
#include "value_store.h"

namespace quorvex {

// Whether the format is one of the four these steps serve.
bool shortest_words_serve(const BinaryFormat& f);

// The shortest digits of the finite nonzero significand x 2^exponent (a
// value of format f, in any scaling, as for shortest_digits) into `out`;
// false, `out` untouched, for a format not served.
bool shortest_digits_words(uint128 significand, int exponent, const BinaryFormat& f, DecimalDigits& out);

// shortest_text (lossless_texts.h) for the four formats, the encoding in
// the store's leading bytes decoded in one word and the text written from
// the digits' word: none for an infinity or a NaN.
using ShortestTextWords = std::optional<FieldText> (*)(const ValueStore& store);
// The writer for encodings of format f in `bytes` bytes; null for a format
// not served or another width.
ShortestTextWords shortest_text_words(const BinaryFormat& f, int bytes);

}  // namespace quorvex
