/*
 * Finds type rows by linear search of constant tables; a miss gives an empty result.
 */
#include "type_mode.h"

namespace quorvex {

const TypeModeInfo* type_mode_for_menu_item(int command_id) {
  // Only the five menu rows are searched, as id 0 would otherwise match Int8.
  for (const TypeModeInfo& info : kTypeModes)
    if (info.menu_item == command_id) return &info;
  return nullptr;
}

std::optional<TypeMode> type_mode_named(std::string_view command_name) {
  // An empty alias means none, so empty text would otherwise match Short.
  if (command_name.empty()) return std::nullopt;
  for (const TypeModeInfo& info : kAllTypeModes)
    if (info.command_name == command_name || info.alias == command_name) return info.mode;
  return std::nullopt;
}

std::string_view type_mode_name(TypeMode mode) {
  const TypeModeInfo* info = type_mode_info(mode);
  return info != nullptr ? info->command_name : std::string_view{};
}

}  // namespace quorvex
