#include "value_step.h"

namespace quorvex {

std::optional<Outcome> step_value(ValueStore& store, const TypeMode& mode, StepDirection direction) {
  const std::optional<FieldText> hex = neighbour_hex_text(store, mode, direction);
  if (!hex) return std::nullopt;
  Outcome out = commit(store, mode, FieldId::Hex, hex->view());
  out.focus.reset();
  return out;
}

}  // namespace quorvex
