#include "type_mode.h"

namespace quorvex {

const TypeModeInfo* type_mode_info(TypeMode mode) {
  for (const TypeModeInfo& info : kTypeModes)
    if (info.mode == mode) return &info;
  return nullptr;
}

const TypeModeInfo* type_mode_for_menu_item(int command_id) {
  for (const TypeModeInfo& info : kTypeModes)
    if (info.menu_item == command_id) return &info;
  return nullptr;
}

}  // namespace quorvex
