// The actions of a command line, shared by quorvex-cli and the dialog:
// -t NAME views the stored bytes as another type, -x, -s and -v commit a
// text into the Hex, Swapped or Value field.  They are read in order and
// applied in order to the initial value, the Double e, as the dialog
// applies a View selection and a commit:
//
//   -t bfloat16 -x '3f 80'
//   reads {Type BFloat16}, {Commit Hex "3f 80"} and leaves the fields
//   Hex "3f 80", Swapped "80 3f ", Value "1.0", label "BFloat16"
//
// A wrong name or an overlong text is a usage error, found before anything
// is applied; a text the field does not take is rejected when it is
// applied, with the message quorvex-cli prints for it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commit.h"
#include "options.h"
#include "type_mode.h"
#include "value_entry.h"
#include "value_store.h"

namespace quorvex {

// The four action options, in the order both programs list them; their ids
// are 0 to 3, so that a program's own options follow them.
enum ActionOption { kTypeAction, kHexAction, kSwappedAction, kValueAction, kActionOptionCount };
inline constexpr std::array<OptionSpec, kActionOptionCount> kActionOptions{{
    {kTypeAction, 't', "type", true},
    {kHexAction, 'x', "hex", true},
    {kSwappedAction, 's', "swapped", true},
    {kValueAction, 'v', "value", true},
}};

enum class ActionKind { Type, Commit };
struct Action {
  ActionKind kind;
  TypeMode mode{};        // Type: the type selected
  FieldId field{};        // Commit: the field the text goes into
  std::string_view text;  // Commit: the text, in the command line's own storage
};

// The longest text a field takes in `mode`, from the command line as from
// the dialog's fields: 34 characters for the five types of the dialog, 256
// for the types read as C reads them.
std::size_t field_text_limit(const TypeMode& mode);

// Reads the action options of a command line in order.
class ActionReader {
 public:
  // Reads option `id` (one of kActionOptions) with its argument: appends
  // its action and returns nothing, or returns the usage error's message:
  //   unknown type 'bogus'
  //   text longer than 34 characters: '1111...'
  // A text is measured against the type the actions before it select.
  std::optional<std::string> read(int id, std::string_view argument);
  const std::vector<Action>& actions() const { return actions_; }

 private:
  std::vector<Action> actions_;
  TypeMode mode_ = kInitialTypeMode;
};

// The dialog's four texts, as the actions leave them.
struct FieldTexts {
  std::string hex, swapped, value, label;
  void apply(const Outcome& outcome);
  std::string& text_of(FieldId field);
};

// Everything the actions so far leave: the store, the type mode, the
// fields, and the text of the last action when it was a Value commit that
// was stored (for quorvex-cli's Error line).
struct ActionState {
  ValueStore store = initial_store();
  TypeMode mode = kInitialTypeMode;
  FieldTexts fields;
  std::optional<std::string_view> committed_value;
  // The initial state: the initial refresh, the label "Double".
  ActionState();
};

// How an action is applied, and how its rejection is told.
struct ActionRules {
  ValueRules value;                     // for -v (quorvex-cli's --strict)
  bool message_on_terminal = false;     // the message goes to a terminal: escape the text
  std::string_view program = "quorvex-cli";  // names a --strict reason's message
};

// Applies `action` to `state`, as the dialog would: a rejected text stays
// in its field as typed and nothing else changes.  Returns the message
// line for standard error (ending in a newline) when the text is
// rejected, as quorvex-cli writes it:
//   You wrongly entered...: 12 zz
//   quorvex-cli: -v 70000: out of range for Short (-32768 to 32767)
// the first with the text escaped on a terminal; none when it is taken.
std::optional<std::string> apply_action(ActionState& state, const Action& action, const ActionRules& rules);

}  // namespace quorvex
