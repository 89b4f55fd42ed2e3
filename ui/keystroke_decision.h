// Which key messages an entry field's keystroke filter lets through.  A pure
// function of the field, the kind of key message and its character code.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "commit.h"

namespace quorvex::ui {

// What a key message is, apart from the character code it carries.
enum class KeyKind {
  Character,   // a typed character
  VirtualKey,  // an editing, navigation or function key, or a shortcut
  Release,     // a key release
};

// The characters each field accepts as typed characters, by the rules the
// type mode reads its texts with.  The Value field of a type read as C
// reads numbers takes what such a number is written with: hex floats and
// 0x integers, inf, infinity, nan and nan(...), white space around.
struct AcceptedCharacters {
  FieldId field;
  TextRules rules;
  std::string_view characters;
};
inline constexpr std::array<AcceptedCharacters, 6> kAcceptedCharacters{{
    {FieldId::Hex,     TextRules::Dialog, "0123456789abcdefABCDEF \t\r"},
    {FieldId::Swapped, TextRules::Dialog, "0123456789abcdefABCDEF \r"},    // no TAB
    {FieldId::Value,   TextRules::Dialog, "0123456789+-.eE\t\r"},          // no SPACE
    {FieldId::Hex,     TextRules::Ieee,   "0123456789abcdefABCDEF \t\r"},
    {FieldId::Swapped, TextRules::Ieee,   "0123456789abcdefABCDEF \r"},
    {FieldId::Value,   TextRules::Ieee,   "0123456789+-.eEpPxXaAbBcCdDfFiInNtTyY()_ \t\r"},
}};

enum class Keystroke { PassOn, Refuse };

// Virtual keys and key releases pass whatever their code; a typed character
// passes when its code is in the field's accepted set.  For example
// keystroke_decision(FieldId::Value, KeyKind::Character, 'a') refuses, and
// with KeyKind::VirtualKey the same code passes; with TextRules::Ieee the
// Value field takes 'a' too (nan).
Keystroke keystroke_decision(FieldId field, KeyKind kind, std::uint16_t char_code,
                             TextRules rules = TextRules::Dialog);

}  // namespace quorvex::ui
