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
// possible; E4M3FN, the FNUZ formats and E8M0, with no infinities, have
// one plain NaN; IBM's fractions may be unnormalized, and VAX has dirty
// zeros and reserved operands.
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
  NaN,             // E4M3FN: its one NaN, S.1111.111 (it has no quiet or signalling kinds);
                   // FNUZ: 1.0000.000; E8M0: ff
  Unnormalized,    // IBM: a nonzero fraction whose leading hex digit is 0
  DirtyZero,       // VAX: exponent 0, sign 0, fraction nonzero (a zero)
  ReservedOperand, // VAX: exponent 0, sign 1 (no value; the VAX traps on it)
};

struct EncodingClassInfo {
  EncodingClass encoding_class;
  std::string_view name;  // as the front ends show it
  std::string_view note;  // shown after the name in parentheses; empty for none
};

// What the 387 and later make of the encodings the 8087 and 287 still
// accepted as operands.
inline constexpr std::string_view kInvalidOperandNote = "the 387 and later raise invalid-operation";

inline constexpr std::array<EncodingClassInfo, 17> kEncodingClasses{{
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
    {EncodingClass::Unnormalized,   "unnormalized",    ""},
    {EncodingClass::DirtyZero,      "dirty zero",      ""},
    {EncodingClass::ReservedOperand, "reserved operand", ""},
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
  // The exponent field minus the bias as the format states it (IBM's 64,
  // VAX's 128 and 1024: "41 (1)" for IBM's 1.0); none for the reserved
  // field values, which reserved_exponent names instead: "zero or
  // subnormal" (80-bit "zero or denormal", FNUZ "zero, subnormal or NaN",
  // VAX "zero or reserved") for 0, "infinity or NaN" for all ones (E4M3FN's
  // all-ones field holds finite values and its NaN, and is shown with its
  // unbiased value, 8; E8M0's ff, only its NaN, is "NaN").  E8M0's and
  // IBM's field 0 is a plain exponent.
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
// the NaN classes and reserved operands.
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
// steps inward.  Pseudo-denormals, unnormals and pseudo-zeros (IBM's
// unnormalized fractions, VAX's dirty zeros) step from the value they
// denote.  Formats without -0 step from the least negative value to +0;
// E8M0 has nothing below its least value.  None for the NaN classes, pseudo-infinity, pseudo-NaN
// and the outward step of an infinity (and VAX's reserved operands).  E4M3FN,
// with no infinities, has none above its largest finite value 448 and none
// below -448; likewise every format without infinities.
std::optional<ValueStore> neighbour(const ValueStore& store, const TypeMode& mode, StepDirection direction);

// The value the bits denote (integers with exponent 0): a Finite one is
// significand x 2^exponent exactly; the NaN classes are NaN, a VAX
// reserved operand Reserved.
WideValue stored_value(const ValueStore& store, const TypeMode& mode);

// The neighbour's Hex text, as the Hex field writes it (most significant
// byte first, whatever the memory order):
//   Double 7f ef ff ff ff ff ff ff, Up -> "7f f0 00 00 00 00 00 00"
std::optional<FieldText> neighbour_hex_text(const ValueStore& store, const TypeMode& mode,
                                            StepDirection direction);

}  // namespace quorvex
