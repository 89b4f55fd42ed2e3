#include "lossless_texts.h"

#include "digit_words.h"  // strip_trailing_zeros
#include "float_texts.h"
#include "repr_layout.h"
#include "shortest_digits.h"
#include "shortest_fast.h"
#include "shortest_interval.h"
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
// `shortest`.  (One optional, returned from every path, so that it is made
// in the caller's place: a text written byte by byte and then copied
// whole would wait for its stores.)
template <typename Shortest>
[[gnu::always_inline]] inline std::optional<FieldText> shortest_text_by(uint128 bits, const BinaryFormat& f,
                                                                        Shortest shortest) {
  std::optional<FieldText> out(std::in_place);  // its characters unset
  const WideFields fields = unpack_wide(bits, f);
  const WideValue v = decode_wide(fields, f);
  if (!lossless(fields, v, f, true))
    out.reset();
  else if (v.kind == ValueClass::Zero)
    append_zero_repr(*out, v.negative);
  else
    shortest(*out, v);
  return out;
}

// The text of a finite nonzero value of a format of up to 56 bits compiled
// for: its digits from the steps in 64-bit words and written as Double's
// are, where those settle them (the general steps otherwise).
template <const BinaryFormat& F>
[[gnu::always_inline]] inline void assign_shortest_words(FieldText& out, const WideValue& v) {
  using namespace shortest_interval;
  const Interval in =
      interval_of<!binary_with_subnormals(F), std::uint64_t>(static_cast<std::uint64_t>(v.significand), v.exponent, F);
  WordDecimal d;
  if (!interval_digits_words(in, d)) [[unlikely]] {
    assign_repr(out, v.negative, shortest_decimal_of<F>(v.significand, v.exponent));
    return;
  }
  constexpr std::uint64_t k10e17 = 100000000000000000;
  if (d.digits >= k10e17) {  // 18 digits (56-bit significands): the layout of any length
    digit_words::strip_trailing_zeros(d.digits, d.exponent);
    assign_repr(out, v.negative, {d.digits, d.exponent});
    return;
  }
  out.assign_in_place([&](char* at) __attribute__((always_inline)) {
    return repr_layout::write_repr<17>(at, v.negative, d.digits, d.exponent);
  });
}

// The formats whose texts are compiled for their constants: the encoding
// read in words, the digits by their own steps.
template <const BinaryFormat& F>
[[gnu::noinline, gnu::flatten]] std::optional<FieldText> shortest_text_of_wide(const ValueStore& store) {
  return shortest_text_by(read_encoding_of<F>(store), F, [](FieldText& out, const WideValue& v) {
    if constexpr (F.precision <= 56)
      assign_shortest_words<F>(out, v);
    else
      assign_repr(out, v.negative, shortest_decimal_of<F>(v.significand, v.exponent));
  });
}

// hex_float_text of format f from its encoding's bits.
[[gnu::always_inline]] inline std::optional<FieldText> hex_float_text_by(uint128 bits, const BinaryFormat& f) {
  std::optional<FieldText> out(std::in_place);
  const WideFields fields = unpack_wide(bits, f);
  const WideValue v = decode_wide(fields, f);
  if (lossless(fields, v, f, false))
    append_hex_float(*out, v, f);
  else
    out.reset();
  return out;
}

// hex_float_text of one format's encoding, compiled for its constants.
template <const BinaryFormat& F>
[[gnu::noinline, gnu::flatten]] std::optional<FieldText> hex_float_text_of(const ValueStore& store) {
  return hex_float_text_by(read_encoding_of<F>(store), F);
}

/* The formats whose texts are compiled for their constants, each reached
   by the tests of its type alone (no table of rows to walk, no call
   through a pointer): use<F>() for the first F the mode's bytes encode,
   else other().  For the shortest texts Double, Float, binary16 and
   bfloat16 come before these, with shortest_fast's steps. */
template <typename Use, typename Other>
[[gnu::always_inline]] inline auto compiled_format(const TypeMode&, Use, Other other) -> decltype(other()) {
  return other();
}
template <const BinaryFormat& F, const BinaryFormat&... Rest, typename Use, typename Other>
[[gnu::always_inline]] inline auto compiled_format(const TypeMode& mode, Use use, Other other) -> decltype(other()) {
  if (encodes<F>(mode)) return use.template operator()<F>();
  return compiled_format<Rest...>(mode, use, other);
}
template <typename Use, typename Other>
[[gnu::always_inline]] inline auto compiled_formats(const TypeMode& mode, Use use, Other other) -> decltype(other()) {
  return compiled_format<kIbm32Format, kIbm64Format, kVaxFFormat, kVaxDFormat, kVaxGFormat, kExtendedFormat,
                         kBinary128Format>(mode, use, other);
}

// shortest_text for every other format.
std::optional<FieldText> shortest_text_any(const ValueStore& store, const TypeMode& mode) {
  if (mode.is_integer()) return std::nullopt;
  const BinaryFormat& f = *mode.format;
  return shortest_text_by(read_encoding(store, f), f, [&f](FieldText& out, const WideValue& v) {
    assign_repr(out, v.negative, shortest_decimal(v.significand, v.exponent, f));
  });
}

// hex_float_text for every other format.
std::optional<FieldText> hex_float_text_any(const ValueStore& store, const TypeMode& mode) {
  if (mode.is_integer()) return std::nullopt;
  const BinaryFormat& f = *mode.format;
  return hex_float_text_by(read_encoding(store, f), f);
}

// The compiled texts as LosslessText functions, which take the mode too.
template <const BinaryFormat& F>
std::optional<FieldText> shortest_text_of_type(const ValueStore& store, const TypeMode&) {
  return shortest_text_of_wide<F>(store);
}
template <const BinaryFormat& F>
std::optional<FieldText> hex_float_text_of_type(const ValueStore& store, const TypeMode&) {
  return hex_float_text_of<F>(store);
}

// hex_float_text of the types beyond Double and Float, out of line (so
// that those two reach their own text with no more than their tests).
[[gnu::noinline]] std::optional<FieldText> hex_float_text_other(const ValueStore& store, const TypeMode& mode) {
  return compiled_formats(
      mode, [&]<const BinaryFormat& F>() { return hex_float_text_of<F>(store); },
      [&] { return hex_float_text_any(store, mode); });
}

}  // namespace

// (shortest_text itself is in shortest_fast.cpp, with the texts of Double,
// Float, binary16 and bfloat16; it hands every other type to this: the
// compiled formats' own copies, and every other format through
// shortest_decimal.)
std::optional<FieldText> shortest_text_beyond_words(const ValueStore& store, const TypeMode& mode) {
  return compiled_formats(
      mode, [&]<const BinaryFormat& F>() { return shortest_text_of_wide<F>(store); },
      [&] { return shortest_text_any(store, mode); });
}
LosslessText shortest_text_beyond_words_for(const TypeMode& mode) {
  return compiled_formats(
      mode, []<const BinaryFormat& F>() { return LosslessText{shortest_text_of_type<F>}; },
      [] { return LosslessText{shortest_text_any}; });
}

std::optional<FieldText> hex_float_text(const ValueStore& store, const TypeMode& mode) {
  return compiled_format<kDoubleFormat, kFloatFormat>(
      mode, [&]<const BinaryFormat& F>() { return hex_float_text_of<F>(store); },
      [&] { return hex_float_text_other(store, mode); });
}

LosslessText hex_float_text_for(const TypeMode& mode) {
  return compiled_format<kDoubleFormat, kFloatFormat>(
      mode, []<const BinaryFormat& F>() { return LosslessText{hex_float_text_of_type<F>}; },
      [&] {
        return compiled_formats(
            mode, []<const BinaryFormat& F>() { return LosslessText{hex_float_text_of_type<F>}; },
            [] { return LosslessText{hex_float_text_any}; });
      });
}

}  // namespace quorvex
