#include "type_mode.h"

#include "format_ranks.h"

namespace quorvex {

namespace {

// A run of decimal digits at the start of `text` (at most 5), taken off it;
// none when there is none.
std::optional<int> take_number(std::string_view& text) {
  int value = 0, digits = 0;
  while (digits < static_cast<int>(text.size()) && text[static_cast<std::size_t>(digits)] >= '0' &&
         text[static_cast<std::size_t>(digits)] <= '9') {
    if (++digits > 5) return std::nullopt;
    value = value * 10 + (text[static_cast<std::size_t>(digits - 1)] - '0');
  }
  if (digits == 0) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(digits));
  return value;
}

struct SpecialsSuffix {
  std::string_view suffix;  // as typed, after the hyphen
  Specials specials;
};
constexpr SpecialsSuffix kSpecialsSuffixes[] = {
    {"fnuz", Specials::Fnuz},
    {"fn", Specials::NanOnly},
    {"finite", Specials::Finite},
};

// A short text built in place (no heap): the names are at most 17 characters.
struct NameBuilder {
  char chars[TypeName::kCapacity] = {};
  std::size_t size = 0;
  void add(char c) {
    if (size < sizeof chars) chars[size++] = c;
  }
  void add(std::string_view text) {
    for (const char c : text) add(c);
  }
  void add(int value) {
    char digits[8];
    int n = 0;
    do digits[n++] = static_cast<char>('0' + value % 10);
    while ((value /= 10) != 0 && n < 8);
    while (n > 0) add(digits[--n]);
  }
  std::string_view view() const { return {chars, size}; }
};

}  // namespace

const TypeMode* type_mode_for_menu_item(int command_id) {
  for (const TypeMode& mode : kTypeModes)
    if (mode.menu_item == command_id) return &mode;
  return nullptr;
}

std::optional<TypeMode> width_type(std::string_view text) {
  if (text.empty() || text[0] != 'e') return std::nullopt;
  text.remove_prefix(1);
  const std::optional<int> x = take_number(text);
  if (!x || text.empty() || text[0] != 'm') return std::nullopt;
  text.remove_prefix(1);
  const std::optional<int> y = take_number(text);
  if (!y || *x < 1 || *x > 15 || *y > 112) return std::nullopt;

  std::optional<int> bias;
  const SpecialsSuffix* suffix = nullptr;
  while (!text.empty()) {
    if (text[0] != '-') return std::nullopt;
    text.remove_prefix(1);
    if (!bias && !text.empty() && text[0] == 'b') {
      text.remove_prefix(1);
      bias = take_number(text);
      if (!bias) return std::nullopt;
      continue;
    }
    const SpecialsSuffix* found = nullptr;
    for (const SpecialsSuffix& s : kSpecialsSuffixes) {
      if (!text.starts_with(s.suffix)) continue;
      const std::string_view rest = text.substr(s.suffix.size());
      if (rest.empty() || rest[0] == '-') {
        found = &s;
        break;
      }
    }
    if (found == nullptr || suffix != nullptr) return std::nullopt;
    suffix = found;
    text.remove_prefix(found->suffix.size());
  }

  const Specials specials = suffix ? suffix->specials : Specials::Ieee;
  const int ieee_bias = (1 << (*x - 1)) - 1;
  const BinaryFormat f = ieee_like_format(*x, *y, specials, bias.value_or(ieee_bias));
  // Within binary128's range, where every step of the core has room, and
  // with a finite value beside zero (e1m0 holds only zeros and infinities).
  if (f.subnormal_quantum() < kBinary128Format.subnormal_quantum() || f.max_exponent > kBinary128Format.max_exponent ||
      largest_finite_rank(f) == 0)
    return std::nullopt;

  NameBuilder name;
  name.add('e');
  name.add(*x);
  name.add('m');
  name.add(*y);
  if (bias && *bias != ieee_bias) {
    name.add("-b");
    name.add(*bias);
  }
  if (suffix) {
    name.add('-');
    name.add(suffix->suffix);
  }
  NameBuilder label;
  for (const char c : name.view()) label.add(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);

  const int bytes = f.bytes();
  return TypeMode{0, TypeName(label.view()), bytes, 0, 3 * bytes - 1, kMaxIeeeText, TypeName(name.view()), f,
                  true, TextRules::Ieee, ""};
}

std::optional<TypeMode> type_mode_named(std::string_view command_name) {
  if (command_name.empty()) return std::nullopt;
  for (const TypeMode& mode : kAllTypeModes)
    if (mode.command_name == command_name || mode.alias == command_name) return mode;
  return width_type(command_name);
}

}  // namespace quorvex
