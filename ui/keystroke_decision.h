// Which character messages an entry field's keystroke filter lets through.
// A pure function of the field, the message flags and the character code.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "commit.h"

namespace quorvex::ui {

// Flags of a character message (low 16 bits of its first parameter).
inline constexpr std::uint16_t KC_CHAR = 0x0001;        // carries a character code
inline constexpr std::uint16_t KC_VIRTUALKEY = 0x0002;  // an editing, navigation or function key
inline constexpr std::uint16_t KC_KEYUP = 0x0040;       // a key release

// The characters each field accepts as typed characters.
struct AcceptedCharacters {
  FieldId field;
  std::string_view characters;
};
inline constexpr std::array<AcceptedCharacters, 3> kAcceptedCharacters{{
    {FieldId::Hex,     "0123456789abcdefABCDEF \t\r"},
    {FieldId::Swapped, "0123456789abcdefABCDEF \r"},    // no TAB
    {FieldId::Value,   "0123456789+-.eE\t\r"},          // no SPACE
}};

enum class Keystroke { PassOn, Refuse };

// Virtual keys and key releases pass whatever their code; any other message
// passes when its code is in the field's accepted set.  KC_CHAR and the
// other flags are not looked at.
Keystroke keystroke_decision(FieldId field, std::uint16_t flags, std::uint16_t char_code);

}  // namespace quorvex::ui
