#include "lossless_texts.h"

#include "float_texts.h"
#include "shortest_digits.h"
#include "wide_value.h"

namespace quorvex {

namespace {

// The value of a zero, subnormal, denormal or normal encoding in the
// mode's bytes; none for every other encoding and for the integer modes.
std::optional<WideValue> lossless_value(const ValueStore& store, const TypeMode& mode, const BinaryFormat*& format) {
  if (mode.is_integer()) return std::nullopt;
  const BinaryFormat& f = *mode.format;
  const WideFields fields = unpack_wide(read_wide(store, mode.bytes), f);
  if (f.explicit_integer_bit) {
    // The 80-bit encodings no arithmetic produces: a set integer bit under
    // the zero exponent (pseudo-denormal), a clear one under any other
    // (unnormal, pseudo-zero, pseudo-infinity, pseudo-NaN).
    const bool integer_bit = (fields.significand & wide_integer_bit(f)) != 0;
    if (integer_bit != (fields.exponent != 0)) return std::nullopt;
  }
  const WideValue v = decode_wide(fields, f);
  if (v.kind != ValueClass::Zero && v.kind != ValueClass::Finite) return std::nullopt;
  format = &f;
  return v;
}

}  // namespace

std::optional<FieldText> shortest_text(const ValueStore& store, const TypeMode& mode) {
  const BinaryFormat* f = nullptr;
  const std::optional<WideValue> v = lossless_value(store, mode, f);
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
  const std::optional<WideValue> v = lossless_value(store, mode, f);
  if (!v) return std::nullopt;
  FieldText out;
  append_hex_float(out, *v, *f);
  return out;
}

}  // namespace quorvex
