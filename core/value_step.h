// Stepping the stored value to its next representable neighbour, the
// dialog's Ctrl+Up and Ctrl+Down in any of the three fields.
//
// Example, in Double mode with the store holding 1 (3f f0 00 00 00 00 00 00):
//   step_value(store, TypeMode::Double, StepDirection::Up)
// stores 3f f0 00 00 00 00 00 01 and yields
//   updates {Value, "1."}, {Swapped, "01 00 00 00 00 00 f0 3f "},
//           {Hex, "3f f0 00 00 00 00 00 01"}
//   no focus: the focus stays where it was
// and from +infinity (7f f0 00 00 00 00 00 00) the same call yields none.
#pragma once

#include <optional>

#include "commit.h"
#include "encoding_anatomy.h"
#include "type_mode.h"
#include "value_store.h"

namespace quorvex {

// The outcome of committing the neighbour's Hex text (see neighbour() in
// encoding_anatomy.h) in `mode`: the store takes its bytes and the Value,
// Swapped and Hex fields are rewritten as a hex commit writes them (in
// Long Double mode the Value field gets the 6-digit text), but the outcome
// holds no focus.  None where there is no neighbour in that direction; then
// nothing has changed and the front end sounds the warning beep.
std::optional<Outcome> step_value(ValueStore& store, const TypeMode& mode, StepDirection direction);

}  // namespace quorvex
