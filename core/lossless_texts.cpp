#include "lossless_texts.h"

#include "float_texts.h"
#include "shortest_digits.h"
#include "shortest_fast.h"
#include "wide_value.h"

namespace quorvex {

namespace {

// Whether an encoding of format f (its fields, and the value they
// denote) is a zero, subnormal, denormal or normal one, which the lossless
// texts show.  (The value is used where it was decoded, not copied into
// an optional: a copy of the whole in wide moves, just after its fields
// were stored one by one, would wait for those stores.)
[[gnu::always_inline]] inline bool lossless(const WideFields& fields, const WideValue& v, const BinaryFormat& f,
                                            bool read_back) {
  if (f.explicit_integer_bit && f.radix_bits == 1) {
    // The 80-bit encodings no arithmetic produces: a set integer bit under
    // the zero exponent (pseudo-denormal), a clear one under any other
    // (unnormal, pseudo-zero, pseudo-infinity, pseudo-NaN).
    const bool integer_bit = (fields.significand & wide_integer_bit(f)) != 0;
    if (integer_bit != (fields.exponent != 0)) return false;
  }
  if (v.kind != ValueClass::Zero && v.kind != ValueClass::Finite) return false;
  // An IBM unnormalized fraction below the least normalized value: no
  // decimal reads back to it (its hex float is still its exact value).
  return !(read_back && f.radix_bits != 1 && v.kind == ValueClass::Finite &&
           bit_length(v.significand) - 1 + v.exponent < f.min_exponent);
}

// shortest_text of format f from its encoding's bits, the digits from
// `shortest`.
template <typename Shortest>
[[gnu::always_inline]] inline std::optional<FieldText> shortest_text_by(uint128 bits, const BinaryFormat& f,
                                                                        Shortest shortest) {
  std::optional<FieldText> out;  // one object for every return, built in the caller's place
  const WideFields fields = unpack_wide(bits, f);
  const WideValue v = decode_wide(fields, f);
  if (!lossless(fields, v, f, true)) return out;
  out.emplace();
  if (v.kind == ValueClass::Zero)
    append_zero_repr(*out, v.negative);
  else
    assign_repr(*out, v.negative, shortest(v.significand, v.exponent));
  return out;
}

// The 80-bit format and binary128 decoded with their constants.
template <const BinaryFormat& F>
std::optional<FieldText> shortest_text_of_wide(const ValueStore& store) {
  return shortest_text_by(read_encoding_of<F>(store), F, shortest_decimal_of<F>);
}

// shortest_text for every other format (out of line, so that the four
// formats' texts are reached with no more than the tests of the type).
[[gnu::noinline]] std::optional<FieldText> shortest_text_any(const ValueStore& store, const TypeMode& mode) {
  if (encodes<kExtendedFormat>(mode)) return shortest_text_of_wide<kExtendedFormat>(store);
  if (encodes<kBinary128Format>(mode)) return shortest_text_of_wide<kBinary128Format>(store);
  if (mode.is_integer()) return std::nullopt;
  const BinaryFormat& f = *mode.format;
  return shortest_text_by(read_encoding(store, f), f, [&f](uint128 significand, int exponent) {
    return shortest_decimal(significand, exponent, f);
  });
}

}  // namespace

std::optional<FieldText> shortest_text(const ValueStore& store, const TypeMode& mode) {
  // Double, Float, binary16, bfloat16: the encoding in one word, its
  // digits in words; every other type through shortest_decimal.
  return shortest_text_words(store, mode, shortest_text_any);
}

std::optional<FieldText> hex_float_text(const ValueStore& store, const TypeMode& mode) {
  if (mode.is_integer()) return std::nullopt;
  const BinaryFormat& f = *mode.format;
  const WideFields fields = unpack_wide(read_encoding(store, f), f);
  const WideValue v = decode_wide(fields, f);
  if (!lossless(fields, v, f, false)) return std::nullopt;
  FieldText out;
  append_hex_float(out, v, f);
  return out;
}

}  // namespace quorvex
