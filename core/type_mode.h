// The five type modes: which built-in type the leading bytes of the value
// store are read as, with everything the dialog needs to know about each.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "binary_formats.h"

namespace quorvex {

// The flag values of the five dialog types are fixed by the program's
// menu protocol: 4 is unused, so they run 2, 8, 16, 32, 64.  The types
// only quorvex-cli offers take the next free bits.
enum class TypeMode : int {
  Short = 2,
  Long = 8,
  Float = 16,
  Double = 32,
  LongDouble = 64,
  Int8 = 1 << 7,
  UInt8 = 1 << 8,
  UInt16 = 1 << 9,
  UInt32 = 1 << 10,
  Int64 = 1 << 11,
  UInt64 = 1 << 12,
  Binary16 = 1 << 13,
  BFloat16 = 1 << 14,
  Float8E5M2 = 1 << 15,
  Float8E4M3Fn = 1 << 16,
  Binary128 = 1 << 17,
};

// How a type's texts are read and written: with the dialog's rules (kept
// digits, flushing, wrap-around: the five), or with the IEEE and C
// conventions (every digit, gradual underflow, range checks: the rest).
enum class TextRules { Dialog, Ieee };

struct TypeModeInfo {
  TypeMode mode;
  std::string_view label;         // type label text and View menu item text
  int bytes;                      // n: leading store bytes the type covers
  int menu_item;                  // View menu command id; 0 for none
  int hex_limit;                  // text limit of the Hex and Swapped fields, 3n - 1
  int value_limit;                // text limit of the Value field
  std::string_view command_name;  // its name on a command line (quorvex-cli --type)
  const BinaryFormat* format;     // a floating type's format; nullptr for integers
  bool is_signed;                 // an integer type's: two's complement, not unsigned
  TextRules rules;
  std::string_view alias;         // a second command name; empty for none
};

// Texts of the Ieee types are read up to this length.
inline constexpr int kMaxIeeeText = 256;

// Every type: the five of the View menu first, in menu order, then the
// ones only quorvex-cli offers.
inline constexpr std::array<TypeModeInfo, 16> kAllTypeModes{{
    // mode                  label            n  item  hex  value        command name     format                signed  rules             alias
    {TypeMode::Short,        "Short",         2, 113,   5,   6,           "short",         nullptr,              true,  TextRules::Dialog, ""},  // -32768
    {TypeMode::Long,         "Long",          4, 114,  11,  11,           "long",          nullptr,              true,  TextRules::Dialog, ""},  // -2147483648
    {TypeMode::Float,        "Float",         4, 115,  11,  16,           "float",         &kFloatFormat,        true,  TextRules::Dialog, ""},
    {TypeMode::Double,       "Double",        8, 116,  23,  24,           "double",        &kDoubleFormat,       true,  TextRules::Dialog, ""},
    {TypeMode::LongDouble,   "Long Double",  10, 118,  29,  29,           "long-double",   &kExtendedFormat,     true,  TextRules::Dialog, ""},
    {TypeMode::Int8,         "Int8",          1,   0,   2,  kMaxIeeeText, "int8",          nullptr,              true,  TextRules::Ieee,   ""},
    {TypeMode::UInt8,        "UInt8",         1,   0,   2,  kMaxIeeeText, "uint8",         nullptr,              false, TextRules::Ieee,   ""},
    {TypeMode::UInt16,       "UInt16",        2,   0,   5,  kMaxIeeeText, "uint16",        nullptr,              false, TextRules::Ieee,   ""},
    {TypeMode::UInt32,       "UInt32",        4,   0,  11,  kMaxIeeeText, "uint32",        nullptr,              false, TextRules::Ieee,   ""},
    {TypeMode::Int64,        "Int64",         8,   0,  23,  kMaxIeeeText, "int64",         nullptr,              true,  TextRules::Ieee,   ""},
    {TypeMode::UInt64,       "UInt64",        8,   0,  23,  kMaxIeeeText, "uint64",        nullptr,              false, TextRules::Ieee,   ""},
    {TypeMode::Binary16,     "Binary16",      2,   0,   5,  kMaxIeeeText, "binary16",      &kBinary16Format,     true,  TextRules::Ieee,   "half"},
    {TypeMode::BFloat16,     "BFloat16",      2,   0,   5,  kMaxIeeeText, "bfloat16",      &kBFloat16Format,     true,  TextRules::Ieee,   ""},
    {TypeMode::Float8E5M2,   "Float8 E5M2",   1,   0,   2,  kMaxIeeeText, "float8-e5m2",   &kFloat8E5M2Format,   true,  TextRules::Ieee,   ""},
    {TypeMode::Float8E4M3Fn, "Float8 E4M3FN", 1,   0,   2,  kMaxIeeeText, "float8-e4m3fn", &kFloat8E4M3FnFormat, true,  TextRules::Ieee,   ""},
    {TypeMode::Binary128,    "Binary128",    16,   0,  47,  kMaxIeeeText, "binary128",     &kBinary128Format,    true,  TextRules::Ieee,   "quad"},
}};

// The five type modes of the dialog's View menu, in menu order.
inline constexpr std::span<const TypeModeInfo, 5> kTypeModes(kAllTypeModes.data(), 5);

// The row of a type mode; nullptr for an int that is not one of the flags.
constexpr const TypeModeInfo* type_mode_info(TypeMode mode) {
  for (const TypeModeInfo& info : kAllTypeModes)
    if (info.mode == mode) return &info;
  return nullptr;
}

// The type mode whose View menu item has this command id; nullptr if none.
const TypeModeInfo* type_mode_for_menu_item(int command_id);

// The type mode of a command name or alias ("short", "long-double",
// "binary16", "half" ...); none for any other text.
std::optional<TypeMode> type_mode_named(std::string_view command_name);
// Its command name: type_mode_name(TypeMode::LongDouble) == "long-double".
std::string_view type_mode_name(TypeMode mode);

}  // namespace quorvex
