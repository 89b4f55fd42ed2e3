// The anatomy of an encoding: what the stored bytes are when the current
// type mode reads them.  Its class, its sign, exponent and significand
// fields, the exact decimal value the bits denote, and the next
// representable values above and below.
//
// For the Double 0.1, stored bytes 3f b9 99 99 99 99 99 9a:
//   encoding_anatomy    class "normal", no note, sign 0,
//                       exponent field 0x3fb (unbiased -4),
//                       significand field 0x999999999999a
//   exponent_text       "3fb (-4)"
//   significand_text    "999999999999a"
//   exact_decimal       "0.1000000000000000055511151231257827021181583404541015625"
//   neighbour_hex_text  Up "3f b9 99 99 99 99 99 9b", Down "3f b9 99 99 99 99 99 99"
// For the 80-bit pseudo-denormal 00 00 80 00 00 00 00 00 00 00:
//   class "pseudo-denormal", exponent_text "0000 (zero or denormal)",
//   significand_text "8000000000000000", exact value 2^-16382 (like the
//   normal 00 01 80 00 00 00 00 00 00 00, whose neighbours it has).
//
// Everything is computed from the bits with exact integer arithmetic and
// without the heap.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "big_int.h"  // uint128
#include "field_text.h"
#include "type_mode.h"
#include "value_store.h"
#include "wide_value.h"

namespace quorvex {

// The integer types hold integers; Float, Double and the IEEE formats of
// quorvex-cli (binary16, bfloat16, E5M2, binary128) the IEEE 754 classes;
// the 80-bit format adds the encodings its explicit integer bit makes
// possible, and E4M3FN, with no infinities, has one plain NaN.
enum class EncodingClass {
  Integer,
  Zero,
  Subnormal,       // Float, Double
  Denormal,        // 80-bit: exponent field 0, integer bit clear, nonzero
  PseudoDenormal,  // 80-bit: exponent field 0, integer bit set
  Normal,
  Unnormal,        // 80-bit: exponent field 1 to 7ffe, integer bit clear, nonzero
  PseudoZero,      // 80-bit: exponent field 1 to 7ffe, significand 0
  Infinity,
  PseudoInfinity,  // 80-bit: exponent all ones, integer bit clear, fraction 0
  QuietNaN,        // top fraction bit set (80-bit: bit 62, with the integer bit)
  SignallingNaN,   // top fraction bit clear, fraction nonzero (80-bit: integer bit set)
  PseudoNaN,       // 80-bit: exponent all ones, integer bit clear, fraction nonzero
  NaN,             // E4M3FN: its one NaN, S.1111.111 (it has no quiet or signalling kinds)
};

struct EncodingClassInfo {
  EncodingClass encoding_class;
  std::string_view name;  // as the front ends show it
  std::string_view note;  // shown after the name in parentheses; empty for none
};

// What the 387 and later make of the encodings the 8087 and 287 still
// accepted as operands.
inline constexpr std::string_view kInvalidOperandNote = "the 387 and later raise invalid-operation";

inline constexpr std::array<EncodingClassInfo, 14> kEncodingClasses{{
    {EncodingClass::Integer,        "integer",         ""},
    {EncodingClass::Zero,           "zero",            ""},
    {EncodingClass::Subnormal,      "subnormal",       ""},
    {EncodingClass::Denormal,       "denormal",        ""},
    {EncodingClass::PseudoDenormal, "pseudo-denormal", "the 387 and later accept it as an operand but never produce it"},
    {EncodingClass::Normal,         "normal",          ""},
    {EncodingClass::Unnormal,       "unnormal",        kInvalidOperandNote},
    {EncodingClass::PseudoZero,     "pseudo-zero",     kInvalidOperandNote},
    {EncodingClass::Infinity,       "infinity",        ""},
    {EncodingClass::PseudoInfinity, "pseudo-infinity", kInvalidOperandNote},
    {EncodingClass::QuietNaN,       "quiet NaN",       ""},
    {EncodingClass::SignallingNaN,  "signalling NaN",  ""},
    {EncodingClass::PseudoNaN,      "pseudo-NaN",      kInvalidOperandNote},
    {EncodingClass::NaN,            "NaN",             ""},
}};

// The note of the default NaN that invalid operations produce: the quiet
// NaN with the sign bit set and an empty payload (Float ff c0 00 00,
// Double ff f8 00 .. 00, 80-bit ff ff c0 00 .. 00).
inline constexpr std::string_view kIndefiniteNote = "indefinite";

const EncodingClassInfo& encoding_class_info(EncodingClass encoding_class);

// The fields of a floating type, as stored.
struct EncodingFields {
  std::uint32_t exponent;     // the biased exponent field
  uint128 significand;        // the stored significand field: Float 23 bits,
                              // Double 52, 80-bit all 64 with the integer bit,
                              // binary128 112
  int exponent_digits;        // lower-case hex digits they are shown with:
  int significand_digits;     //   Float 2 and 6, Double 3 and 13, 80-bit 4 and 16,
                              //   (exponent bits + 3) / 4 and (stored bits + 3) / 4 for all
  // The exponent field minus the bias; none for the two reserved field
  // values, which reserved_exponent names instead: "zero or subnormal"
  // (80-bit "zero or denormal") for 0, "infinity or NaN" for all ones
  // (E4M3FN's all-ones field holds finite values and its NaN, and is
  // shown with its unbiased value, 8).
  std::optional<int> unbiased_exponent;
  std::string_view reserved_exponent;
};

struct EncodingAnatomy {
  EncodingClass encoding_class;
  std::string_view class_name;  // encoding_class_info(encoding_class).name
  std::string_view note;        // its note, or kIndefiniteNote; empty for none
  bool sign;                    // the top bit of the encoding; for an unsigned
                                // integer type, whose top bit is no sign, false
  std::optional<EncodingFields> fields;  // none for the integer types
};

std::optional<EncodingAnatomy> encoding_anatomy(const ValueStore& store, const TypeMode& mode);

// The exponent field padded to its digits, then the unbiased value or the
// reserved word in parentheses: "3fb (-4)", "7ff (infinity or NaN)",
// "0000 (zero or denormal)", "3fff (0)".
FieldText exponent_text(const EncodingFields& fields);
// The significand field padded to its digits: "999999999999a", "000001".
FieldText significand_text(const EncodingFields& fields);

// The longest exact decimal text: "-0." and the 16,494 fraction digits of
// the smallest binary128 subnormal with the sign bit set (the 80-bit
// format's longest, its smallest denormal's, has 16,448 characters).
inline constexpr std::size_t kMaxExactDecimal = 16497;
using ExactDecimalBuffer = std::array<char, kMaxExactDecimal>;

// The exact decimal value the bits denote, written into `buffer`: an
// optional "-", the integer digits, and when the fraction is not zero a
// "." and every fraction digit; no exponent and no trailing zeros.  "-0"
// for a zero with the sign bit set; pseudo-denormals, unnormals and
// pseudo-zeros give the value their bits denote.  None for infinities and
// the NaN classes.
//   Short ff ff -> "-1";  Float 3f 80 00 01 -> "1.00000011920928955078125";
//   Double 80 00 00 00 00 00 00 00 -> "-0";  Double 43 30 00 00 00 00 00 00 -> "4503599627370496"
std::optional<std::string_view> exact_decimal(const ValueStore& store, const TypeMode& mode,
                                              ExactDecimalBuffer& buffer);

enum class StepDirection { Up, Down };

// The store with bytes 0 to n-1 replaced by the canonical encoding of the
// next representable value above (Up) or below (Down); later bytes as they
// were.  Integers step by one: Short and Long with wrap-around (Short
// 7f ff up is 80 00), the other integer types without (none above the
// largest value, none below the smallest).
// Floats step as IEEE 754 nextUp and nextDown: +0 and -0 both step to the
// smallest subnormal of either sign, the largest finite value steps up to
// infinity, the smallest negative subnormal steps up to -0, an infinity
// steps inward.  Pseudo-denormals, unnormals and pseudo-zeros step from the
// value they denote.  None for the NaN classes, pseudo-infinity, pseudo-NaN
// and the outward step of an infinity.  E4M3FN, with no infinities, has
// none above its largest finite value 448 and none below -448.
std::optional<ValueStore> neighbour(const ValueStore& store, const TypeMode& mode, StepDirection direction);

// The order of a type's values: each value that is not a NaN has a key,
// its place among the values of the type counted from the most negative
// one, so that keys compare as the values do and consecutive values have
// consecutive keys.  For the floating types it is the rank of the value
// among the canonical encodings, signed, plus the rank of infinity (E4M3FN:
// of 448): +0 and -0 share the key of zero, the smallest subnormals lie one
// either side of it, an unnormal has its value's key.  An integer's key is
// its value plus 2^(bits - 1) when signed, its value when unsigned.
//   Double: -inf 0, -0 and +0 0x7ff0000000000000, 1.0 0xbfe0000000000000,
//           +inf 0xffe0000000000000;  Short -32768 0, 0 0x8000, 32767 0xffff
// None for a NaN (and the x87 pseudo-infinities and pseudo-NaNs, which the
// 387 reads as NaNs).
std::optional<uint128> order_key(const ValueStore& store, const TypeMode& mode);
// Where a type's keys follow from the bits of its encodings alone (the
// integers, the IEEE formats, E4M3FN; not the 80-bit format, whose
// unnormals take their value's key): how, for the encoding as one number,
// its sign bit on top.
//   Double: SignMagnitude, width 64, top 0x7ff0000000000000 (+inf), so
//   1.0 (0x3ff0000000000000) has the key 0xbfe0000000000000 and every
//   magnitude above top is a NaN.  Short: TwosComplement, width 16.
struct KeyBits {
  enum class Rule { Unsigned, TwosComplement, SignMagnitude };
  Rule rule;
  int width;    // the encoding's bits
  uint128 top;  // SignMagnitude: the magnitude of the largest value, which is the key of zero
};
std::optional<KeyBits> key_bits(const TypeMode& mode);

// The key of an encoding by its type's KeyBits, in a word that holds
// `width` bits (std::uint64_t up to 8 bytes, for scans); none for a NaN.
template <class Word>
constexpr std::optional<Word> key_of_bits(Word bits, const KeyBits& k) {
  const Word sign = Word{1} << (k.width - 1);
  switch (k.rule) {
    case KeyBits::Rule::Unsigned: return bits;
    case KeyBits::Rule::TwosComplement: return bits ^ sign;
    case KeyBits::Rule::SignMagnitude: break;
  }
  const Word magnitude = bits & (sign - 1);
  const auto top = static_cast<Word>(k.top);
  if (magnitude > top) return std::nullopt;
  return (bits & sign) != 0 ? top - magnitude : top + magnitude;
}

// The key of the type's largest value (+inf, or its largest finite value).
uint128 largest_order_key(const TypeMode& mode);
// The canonical encoding of the value with that key (0 to
// largest_order_key), in bytes 0 to n-1 of a store otherwise zero; the key
// of zero gives +0.
ValueStore store_of_order_key(uint128 key, const TypeMode& mode);

// The value the bits denote (integers with exponent 0): a Finite one is
// significand x 2^exponent exactly; the NaN classes are NaN.
WideValue stored_value(const ValueStore& store, const TypeMode& mode);

// The neighbour's Hex text, as the Hex field writes it:
//   Double 7f ef ff ff ff ff ff ff, Up -> "7f f0 00 00 00 00 00 00"
std::optional<FieldText> neighbour_hex_text(const ValueStore& store, const TypeMode& mode,
                                            StepDirection direction);

}  // namespace quorvex
