#include "explain.h"

#include <optional>
#include <string_view>

#include "encoding_anatomy.h"

namespace quorvex {

namespace {

void add_line(std::string& out, std::string_view name, std::string_view text) {
  out += name;
  out += ": ";
  out += text;
  out += '\n';
}

}  // namespace

std::string explain_text(const ValueStore& store, TypeMode mode) {
  const std::optional<EncodingAnatomy> anatomy = encoding_anatomy(store, mode);
  if (!anatomy) return {};
  std::string out;
  std::string name(anatomy->class_name);
  if (!anatomy->note.empty()) name += " (" + std::string(anatomy->note) + ")";
  add_line(out, "Class", name);
  add_line(out, "Sign", anatomy->sign ? "1" : "0");
  if (anatomy->fields) {
    add_line(out, "Exponent", exponent_text(*anatomy->fields).view());
    add_line(out, "Significand", significand_text(*anatomy->fields).view());
  }
  ExactDecimalBuffer buffer;
  if (const std::optional<std::string_view> exact = exact_decimal(store, mode, buffer)) add_line(out, "Exact", *exact);
  if (const std::optional<FieldText> up = neighbour_hex_text(store, mode, StepDirection::Up))
    add_line(out, "Next up", up->view());
  if (const std::optional<FieldText> down = neighbour_hex_text(store, mode, StepDirection::Down))
    add_line(out, "Next down", down->view());
  return out;
}

}  // namespace quorvex
