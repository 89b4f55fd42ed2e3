#include "actions.h"

#include "text_buffer.h"

namespace quorvex {

std::size_t field_text_limit(const TypeMode& mode) {
  return mode.rules == TextRules::Dialog ? kMaxFieldText : static_cast<std::size_t>(kMaxIeeeText);
}

std::optional<std::string> ActionReader::read(int id, std::string_view argument) {
  if (id == kTypeAction) {
    const std::optional<TypeMode> named = type_mode_named(argument);
    if (!named) return "unknown type " + quoted(argument);
    actions_.push_back({ActionKind::Type, *named, {}, {}});
    mode_ = *named;
    return std::nullopt;
  }
  if (argument.size() > field_text_limit(mode_))
    return "text longer than " + std::to_string(field_text_limit(mode_)) + " characters: " + quoted(argument);
  const FieldId field = id == kHexAction ? FieldId::Hex : id == kSwappedAction ? FieldId::Swapped : FieldId::Value;
  actions_.push_back({ActionKind::Commit, {}, field, argument});
  return std::nullopt;
}

void FieldTexts::apply(const Outcome& outcome) {
  for (const FieldUpdate& u : outcome.updates) text_of(u.field) = u.text.view();
  if (outcome.label) label = *outcome.label;
}

std::string& FieldTexts::text_of(FieldId field) {
  switch (field) {
    case FieldId::Hex: return hex;
    case FieldId::Swapped: return swapped;
    case FieldId::Value: return value;
    case FieldId::TypeLabel: break;
  }
  return label;
}

ActionState::ActionState() {
  fields.label = mode.label;
  fields.apply(initial_refresh(store));
}

namespace {

// The report of a text the field does not take, with the text as the user
// gave it, byte for byte and whole (the command line holds no NUL and no
// more than the field reads), as the dialog's message box shows it.
std::string rejection_line(std::string_view text, bool on_terminal) {
  return std::string(kErrorCaption) + ": " + shown_text(text, on_terminal) + "\n";
}

}  // namespace

std::optional<std::string> apply_action(ActionState& state, const Action& action, const ActionRules& rules) {
  state.committed_value.reset();
  if (action.kind == ActionKind::Type) {
    state.fields.apply(select_type_mode(state.store, state.mode, action.mode));
    return std::nullopt;
  }
  state.fields.text_of(action.field) = action.text;  // as if typed into the field
  if (action.field == FieldId::Value) {
    const ValueEntry entry = enter_value(state.store, state.mode, action.text, rules.value);
    if (!entry.refusal) {
      state.fields.apply(entry.outcome);
      state.committed_value = action.text;
      return std::nullopt;
    }
    if (entry.outcome.error) state.fields.apply(entry.outcome);
    if (entry.outcome.error && *entry.refusal == kErrorCaption)
      return rejection_line(action.text, rules.message_on_terminal);
    std::string line(rules.program);
    line += ": -v ";
    append_escaped(line, action.text);
    return line + ": " + *entry.refusal + "\n";
  }
  const Outcome outcome = commit(state.store, state.mode, action.field, action.text);
  state.fields.apply(outcome);
  if (outcome.error) return rejection_line(action.text, rules.message_on_terminal);
  return std::nullopt;
}

}  // namespace quorvex
