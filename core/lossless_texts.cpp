#include "lossless_texts.h"

#include "float_texts.h"
#include "shortest_digits.h"
#include "wide_value.h"

namespace quorvex {

namespace {

// The value of a zero, subnormal, denormal or normal encoding in the
// mode's bytes; none for every other encoding and for the integer modes.
std::optional<WideValue> lossless_value(const ValueStore& store, const TypeMode& mode, const BinaryFormat*& format,
                                        bool read_back) {
  if (mode.is_integer()) return std::nullopt;
  const BinaryFormat& f = *mode.format;
  const WideFields fields = unpack_wide(read_encoding(store, f), f);
  if (f.explicit_integer_bit && f.radix_bits == 1) {
    // The 80-bit encodings no arithmetic produces: a set integer bit under
    // the zero exponent (pseudo-denormal), a clear one under any other
    // (unnormal, pseudo-zero, pseudo-infinity, pseudo-NaN).
    const bool integer_bit = (fields.significand & wide_integer_bit(f)) != 0;
    if (integer_bit != (fields.exponent != 0)) return std::nullopt;
  }
  const WideValue v = decode_wide(fields, f);
  if (v.kind != ValueClass::Zero && v.kind != ValueClass::Finite) return std::nullopt;
  // An IBM unnormalized fraction below the least normalized value: no
  // decimal reads back to it (its hex float is still its exact value).
  if (read_back && f.radix_bits != 1 && v.kind == ValueClass::Finite &&
      bit_length(v.significand) - 1 + v.exponent < f.min_exponent)
    return std::nullopt;
  format = &f;
  return v;
}

}  // namespace

std::optional<FieldText> shortest_text(const ValueStore& store, const TypeMode& mode) {
  const BinaryFormat* f = nullptr;
  const std::optional<WideValue> v = lossless_value(store, mode, f, true);
  if (!v) return std::nullopt;
  FieldText out;
  if (v->kind == ValueClass::Zero)
    append_zero_repr(out, v->negative);
  else
    append_repr(out, v->negative, shortest_digits(v->significand, v->exponent, *f));
  return out;
}

std::optional<FieldText> hex_float_text(const ValueStore& store, const TypeMode& mode) {
  const BinaryFormat* f = nullptr;
  const std::optional<WideValue> v = lossless_value(store, mode, f, false);
  if (!v) return std::nullopt;
  FieldText out;
  append_hex_float(out, *v, *f);
  return out;
}

}  // namespace quorvex
