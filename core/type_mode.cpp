#include "type_mode.h"

namespace quorvex {

const TypeMode* type_mode_for_menu_item(int command_id) {
  for (const TypeMode& mode : kTypeModes)
    if (mode.menu_item == command_id) return &mode;
  return nullptr;
}

std::optional<TypeMode> type_mode_named(std::string_view command_name) {
  if (command_name.empty()) return std::nullopt;
  for (const TypeMode& mode : kAllTypeModes)
    if (mode.command_name == command_name || mode.alias == command_name) return mode;
  return std::nullopt;
}

}  // namespace quorvex
