#include "keystroke_decision.h"

namespace quorvex::ui {

Keystroke keystroke_decision(FieldId field, KeyKind kind, std::uint16_t char_code, TextRules rules) {
  if (kind != KeyKind::Character) return Keystroke::PassOn;
  if (char_code >= 128) return Keystroke::Refuse;  // before narrowing it to a char
  for (const AcceptedCharacters& accepted : kAcceptedCharacters)
    if (accepted.field == field && accepted.rules == rules)
      return accepted.characters.find(static_cast<char>(char_code)) != std::string_view::npos
                 ? Keystroke::PassOn
                 : Keystroke::Refuse;
  return Keystroke::Refuse;
}

}  // namespace quorvex::ui
