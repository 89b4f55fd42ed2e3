// The types the leading bytes of the value store can be read as: each one
// a value of TypeMode, a row of everything the front ends need to know
// about it.  The five of the dialog's View menu come first; a type read
// from a command line is as much a TypeMode as a row of the table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "binary_formats.h"

namespace quorvex {

// How a type's texts are read and written: with the dialog's rules (kept
// digits, flushing, wrap-around: the five), or with the IEEE and C
// conventions (every digit, gradual underflow, range checks: the rest).
enum class TextRules { Dialog, Ieee };

// A type's name or label, held inline so that a type made at run time
// owns its texts as the rows of the table do.  Longer texts are cut at
// kCapacity characters (no name of the table comes near it).
class TypeName {
 public:
  static constexpr std::size_t kCapacity = 31;

  constexpr TypeName() = default;
  constexpr TypeName(const char* text) : TypeName(std::string_view(text)) {}
  constexpr explicit TypeName(std::string_view text) {
    for (const char c : text) {
      if (size_ == kCapacity) break;
      chars_[size_++] = c;
    }
  }

  constexpr std::string_view view() const { return {chars_.data(), size_}; }
  constexpr operator std::string_view() const { return view(); }
  constexpr const char* data() const { return chars_.data(); }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  friend constexpr bool operator==(const TypeName& a, const TypeName& b) { return a.view() == b.view(); }
  friend constexpr bool operator==(const TypeName& a, std::string_view b) { return a.view() == b; }
  friend constexpr bool operator==(const TypeName& a, const char* b) { return a.view() == b; }

 private:
  std::array<char, kCapacity + 1> chars_{};  // NUL after the text
  std::size_t size_ = 0;
};

struct TypeMode {
  // The dialog's type mode flag for the five of the View menu (2, 8, 16,
  // 32, 64: 4 is unused, fixed by the program's menu protocol); 0 for
  // every other type.
  int flag;
  TypeName label;                     // type label text and View menu item text
  int bytes;                          // n: leading store bytes the type covers
  int menu_item;                      // View menu command id; 0 for none
  int hex_limit;                      // text limit of the Hex and Swapped fields, 3n - 1
  int value_limit;                    // text limit of the Value field
  TypeName command_name;              // its name on a command line (quorvex-cli --type)
  std::optional<BinaryFormat> format;  // a floating type's format; none for integers
  bool is_signed;                     // an integer type's: two's complement, not unsigned
  TextRules rules;
  TypeName alias;                     // a second command name; empty for none

  constexpr bool is_integer() const { return !format.has_value(); }
  // The byte order of the memory image the store holds: the format's; the
  // integer types are little-endian.
  constexpr ByteOrder byte_order() const { return format ? format->byte_order : ByteOrder::LittleEndian; }
  friend constexpr bool operator==(const TypeMode&, const TypeMode&) = default;

  // The rows of kAllTypeModes by name, defined below the table.
  static const TypeMode Short, Long, Float, Double, LongDouble;
  static const TypeMode Int8, UInt8, UInt16, UInt32, Int64, UInt64;
  static const TypeMode Binary16, BFloat16, Float8E5M2, Float8E4M3Fn, Binary128;
  static const TypeMode Float8E4M3, Float8E3M4, Float8E4M3Fnuz, Float8E5M2Fnuz, Float8E4M3B11Fnuz, Float8E8M0Fnu;
  static const TypeMode Float6E2M3Fn, Float6E3M2Fn, Float4E2M1Fn, Int128, UInt128, Ibm32, Ibm64, VaxF, VaxD, VaxG;
};

// Texts of the Ieee types are read up to this length.
inline constexpr int kMaxIeeeText = 256;

// Every built-in type: the five of the View menu first, in menu order,
// then the ones only quorvex-cli offers.
inline constexpr std::array<TypeMode, 32> kAllTypeModes{{
  // flag  label                  n    item  hex  value          command name           format                     signed  rules               alias
    {2,    "Short",               2,   113,  5,   6,             "short",               std::nullopt,              true,   TextRules::Dialog,  ""},  // -32768
    {8,    "Long",                4,   114,  11,  11,            "long",                std::nullopt,              true,   TextRules::Dialog,  ""},  // -2147483648
    {16,   "Float",               4,   115,  11,  16,            "float",               kFloatFormat,              true,   TextRules::Dialog,  ""},
    {32,   "Double",              8,   116,  23,  24,            "double",              kDoubleFormat,             true,   TextRules::Dialog,  ""},
    {64,   "Long Double",         10,  118,  29,  29,            "long-double",         kExtendedFormat,           true,   TextRules::Dialog,  ""},
    {0,    "Int8",                1,   0,    2,   kMaxIeeeText,  "int8",                std::nullopt,              true,   TextRules::Ieee,    ""},
    {0,    "UInt8",               1,   0,    2,   kMaxIeeeText,  "uint8",               std::nullopt,              false,  TextRules::Ieee,    ""},
    {0,    "UInt16",              2,   0,    5,   kMaxIeeeText,  "uint16",              std::nullopt,              false,  TextRules::Ieee,    ""},
    {0,    "UInt32",              4,   0,    11,  kMaxIeeeText,  "uint32",              std::nullopt,              false,  TextRules::Ieee,    ""},
    {0,    "Int64",               8,   0,    23,  kMaxIeeeText,  "int64",               std::nullopt,              true,   TextRules::Ieee,    ""},
    {0,    "UInt64",              8,   0,    23,  kMaxIeeeText,  "uint64",              std::nullopt,              false,  TextRules::Ieee,    ""},
    {0,    "Binary16",            2,   0,    5,   kMaxIeeeText,  "binary16",            kBinary16Format,           true,   TextRules::Ieee,    "half"},
    {0,    "BFloat16",            2,   0,    5,   kMaxIeeeText,  "bfloat16",            kBFloat16Format,           true,   TextRules::Ieee,    ""},
    {0,    "Float8 E5M2",         1,   0,    2,   kMaxIeeeText,  "float8-e5m2",         kFloat8E5M2Format,         true,   TextRules::Ieee,    ""},
    {0,    "Float8 E4M3FN",       1,   0,    2,   kMaxIeeeText,  "float8-e4m3fn",       kFloat8E4M3FnFormat,       true,   TextRules::Ieee,    ""},
    {0,    "Binary128",           16,  0,    47,  kMaxIeeeText,  "binary128",           kBinary128Format,          true,   TextRules::Ieee,    "quad"},
    {0,    "Float8 E4M3",         1,   0,    2,   kMaxIeeeText,  "float8-e4m3",         kFloat8E4M3Format,         true,   TextRules::Ieee,    ""},
    {0,    "Float8 E3M4",         1,   0,    2,   kMaxIeeeText,  "float8-e3m4",         kFloat8E3M4Format,         true,   TextRules::Ieee,    ""},
    {0,    "Float8 E4M3FNUZ",     1,   0,    2,   kMaxIeeeText,  "float8-e4m3fnuz",     kFloat8E4M3FnuzFormat,     true,   TextRules::Ieee,    ""},
    {0,    "Float8 E5M2FNUZ",     1,   0,    2,   kMaxIeeeText,  "float8-e5m2fnuz",     kFloat8E5M2FnuzFormat,     true,   TextRules::Ieee,    ""},
    {0,    "Float8 E4M3B11FNUZ",  1,   0,    2,   kMaxIeeeText,  "float8-e4m3b11fnuz",  kFloat8E4M3B11FnuzFormat,  true,   TextRules::Ieee,    ""},
    {0,    "Float8 E8M0FNU",      1,   0,    2,   kMaxIeeeText,  "float8-e8m0fnu",      kFloat8E8M0FnuFormat,      true,   TextRules::Ieee,    ""},
    {0,    "Float6 E2M3FN",       1,   0,    2,   kMaxIeeeText,  "float6-e2m3fn",       kFloat6E2M3FnFormat,       true,   TextRules::Ieee,    ""},
    {0,    "Float6 E3M2FN",       1,   0,    2,   kMaxIeeeText,  "float6-e3m2fn",       kFloat6E3M2FnFormat,       true,   TextRules::Ieee,    ""},
    {0,    "Float4 E2M1FN",       1,   0,    2,   kMaxIeeeText,  "float4-e2m1fn",       kFloat4E2M1FnFormat,       true,   TextRules::Ieee,    ""},
    {0,    "Int128",              16,  0,    47,  kMaxIeeeText,  "int128",              std::nullopt,              true,   TextRules::Ieee,    ""},
    {0,    "UInt128",             16,  0,    47,  kMaxIeeeText,  "uint128",             std::nullopt,              false,  TextRules::Ieee,    ""},
    {0,    "IBM32",               4,   0,    11,  kMaxIeeeText,  "ibm32",               kIbm32Format,              true,   TextRules::Ieee,    ""},
    {0,    "IBM64",               8,   0,    23,  kMaxIeeeText,  "ibm64",               kIbm64Format,              true,   TextRules::Ieee,    ""},
    {0,    "VAX F",               4,   0,    11,  kMaxIeeeText,  "vax-f",               kVaxFFormat,               true,   TextRules::Ieee,    ""},
    {0,    "VAX D",               8,   0,    23,  kMaxIeeeText,  "vax-d",               kVaxDFormat,               true,   TextRules::Ieee,    ""},
    {0,    "VAX G",               8,   0,    23,  kMaxIeeeText,  "vax-g",               kVaxGFormat,               true,   TextRules::Ieee,    ""},
}};

// Every floating row's bytes hold its format's memory image.
static_assert([] {
  for (const TypeMode& mode : kAllTypeModes)
    if (mode.format && mode.format->bytes() != mode.bytes) return false;
  return true;
}());

// The row of a command name, at compile time.
consteval const TypeMode& built_in_type(std::string_view command_name) {
  for (const TypeMode& mode : kAllTypeModes)
    if (mode.command_name == command_name) return mode;
  throw "no such type";  // not a constant expression: a misspelt name does not compile
}

inline constexpr TypeMode TypeMode::Short = built_in_type("short");
inline constexpr TypeMode TypeMode::Long = built_in_type("long");
inline constexpr TypeMode TypeMode::Float = built_in_type("float");
inline constexpr TypeMode TypeMode::Double = built_in_type("double");
inline constexpr TypeMode TypeMode::LongDouble = built_in_type("long-double");
inline constexpr TypeMode TypeMode::Int8 = built_in_type("int8");
inline constexpr TypeMode TypeMode::UInt8 = built_in_type("uint8");
inline constexpr TypeMode TypeMode::UInt16 = built_in_type("uint16");
inline constexpr TypeMode TypeMode::UInt32 = built_in_type("uint32");
inline constexpr TypeMode TypeMode::Int64 = built_in_type("int64");
inline constexpr TypeMode TypeMode::UInt64 = built_in_type("uint64");
inline constexpr TypeMode TypeMode::Binary16 = built_in_type("binary16");
inline constexpr TypeMode TypeMode::BFloat16 = built_in_type("bfloat16");
inline constexpr TypeMode TypeMode::Float8E5M2 = built_in_type("float8-e5m2");
inline constexpr TypeMode TypeMode::Float8E4M3Fn = built_in_type("float8-e4m3fn");
inline constexpr TypeMode TypeMode::Binary128 = built_in_type("binary128");
inline constexpr TypeMode TypeMode::Float8E4M3 = built_in_type("float8-e4m3");
inline constexpr TypeMode TypeMode::Float8E3M4 = built_in_type("float8-e3m4");
inline constexpr TypeMode TypeMode::Float8E4M3Fnuz = built_in_type("float8-e4m3fnuz");
inline constexpr TypeMode TypeMode::Float8E5M2Fnuz = built_in_type("float8-e5m2fnuz");
inline constexpr TypeMode TypeMode::Float8E4M3B11Fnuz = built_in_type("float8-e4m3b11fnuz");
inline constexpr TypeMode TypeMode::Float8E8M0Fnu = built_in_type("float8-e8m0fnu");
inline constexpr TypeMode TypeMode::Float6E2M3Fn = built_in_type("float6-e2m3fn");
inline constexpr TypeMode TypeMode::Float6E3M2Fn = built_in_type("float6-e3m2fn");
inline constexpr TypeMode TypeMode::Float4E2M1Fn = built_in_type("float4-e2m1fn");
inline constexpr TypeMode TypeMode::Int128 = built_in_type("int128");
inline constexpr TypeMode TypeMode::UInt128 = built_in_type("uint128");
inline constexpr TypeMode TypeMode::Ibm32 = built_in_type("ibm32");
inline constexpr TypeMode TypeMode::Ibm64 = built_in_type("ibm64");
inline constexpr TypeMode TypeMode::VaxF = built_in_type("vax-f");
inline constexpr TypeMode TypeMode::VaxD = built_in_type("vax-d");
inline constexpr TypeMode TypeMode::VaxG = built_in_type("vax-g");

// The five type modes of the dialog's View menu, in menu order.
inline constexpr std::span<const TypeMode, 5> kTypeModes(kAllTypeModes.data(), 5);

// The type mode whose View menu item has this command id; nullptr if none.
const TypeMode* type_mode_for_menu_item(int command_id);

// The type of a command name or alias ("short", "long-double",
// "binary16", "half" ...), or of a format given by its widths (below);
// none for any other text.
std::optional<TypeMode> type_mode_named(std::string_view command_name);

// A format given by its widths: "eXmY" with X exponent bits (1 to 15) and
// Y fraction bits (0 to 112), IEEE's specials and bias 2^(X - 1) - 1, then
// optionally "-bB" for the bias B and one of "-fn" (no infinities, the
// all-ones encoding its one NaN), "-fnuz" (no infinities or -0, 0x80..0
// its one NaN) or "-finite" (every encoding finite), in either order.  It
// takes the fewest bytes that hold its 1 + X + Y bits, in their low bits.
// Its values must lie within binary128's range (2^-16494 to 2^16384), which
// bounds B, and it must hold a finite value beside zero (not e1m0, e1m0-fn).  Its command name is the canonical text (the bias only where it
// is not IEEE's: "e4m3-b11-fnuz"), its label the same in capitals
// ("E4M3-B11-FNUZ"):
//   width_type("e5m10") is binary16 bit for bit, labelled "E5M10";
//   width_type("e4m3-fnuz-b8") is float8-e4m3fnuz as "e4m3-b8-fnuz".
std::optional<TypeMode> width_type(std::string_view text);

}  // namespace quorvex
