// The five type modes: which built-in type the leading bytes of the value
// store are read as, with everything the dialog needs to know about each.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quorvex {

// The flag values are fixed by the program's menu protocol: 4 is unused, so
// the modes run 2, 8, 16, 32, 64.
enum class TypeMode : int {
  Short = 2,
  Long = 8,
  Float = 16,
  Double = 32,
  LongDouble = 64,
};

struct TypeModeInfo {
  TypeMode mode;
  std::string_view label;         // type label text and View menu item text
  int bytes;                      // n: leading store bytes the type covers
  int menu_item;                  // View menu command id
  int hex_limit;                  // text limit of the Hex and Swapped fields, 3n - 1
  int value_limit;                // text limit of the Value field
  std::string_view command_name;  // its name on a command line (quorvex-cli --type)
};

// The type-mode table, in View menu order.
inline constexpr std::array<TypeModeInfo, 5> kTypeModes{{
    // mode                label          n  item  hex  value  command name
    {TypeMode::Short,      "Short",       2, 113,   5,   6,   "short"},        // -32768
    {TypeMode::Long,       "Long",        4, 114,  11,  11,   "long"},         // -2147483648
    {TypeMode::Float,      "Float",       4, 115,  11,  16,   "float"},
    {TypeMode::Double,     "Double",      8, 116,  23,  24,   "double"},
    {TypeMode::LongDouble, "Long Double", 10, 118, 29,  29,   "long-double"},
}};

// The row of a type mode; nullptr for an int that is not one of the five flags.
constexpr const TypeModeInfo* type_mode_info(TypeMode mode) {
  for (const TypeModeInfo& info : kTypeModes)
    if (info.mode == mode) return &info;
  return nullptr;
}

// The type mode whose View menu item has this command id; nullptr if none.
const TypeModeInfo* type_mode_for_menu_item(int command_id);

// The type mode of a command name ("short", "long", "float", "double",
// "long-double"); none for any other text.
std::optional<TypeMode> type_mode_named(std::string_view command_name);
// Its command name: type_mode_name(TypeMode::LongDouble) == "long-double".
std::string_view type_mode_name(TypeMode mode);

}  // namespace quorvex
