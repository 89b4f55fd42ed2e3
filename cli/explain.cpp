#include "explain.h"

#include <memory>

#include "conversion_error.h"
#include "encoding_anatomy.h"
#include "lossless_texts.h"

namespace quorvex {

std::vector<ExplainLine> explain_lines(const ValueStore& store, const TypeMode& mode,
                                       std::optional<std::string_view> committed_value) {
  std::vector<ExplainLine> lines;
  const std::optional<EncodingAnatomy> anatomy = encoding_anatomy(store, mode);
  if (!anatomy) return lines;
  const auto add = [&](std::string_view name, std::string_view key, std::string_view text) {
    lines.push_back({name, key, std::string(text)});
  };
  std::string name(anatomy->class_name);
  if (!anatomy->note.empty()) name += " (" + std::string(anatomy->note) + ")";
  add("Class", "class", name);
  add("Sign", "sign", anatomy->sign ? "1" : "0");
  if (anatomy->fields) {
    add("Exponent", "exponent", exponent_text(*anatomy->fields).view());
    if (anatomy->fields->significand_digits > 0)  // E8M0 has no significand field
      add("Significand", "significand", significand_text(*anatomy->fields).view());
  }
  {
    // Up to binary128's 16,497 characters: on the heap, not the stack.
    const auto buffer = std::make_unique<ExactDecimalBuffer>();
    if (const std::optional<std::string_view> exact = exact_decimal(store, mode, *buffer)) add("Exact", "exact", *exact);
  }
  if (const std::optional<FieldText> up = neighbour_hex_text(store, mode, StepDirection::Up))
    add("Next up", "next_up", up->view());
  if (const std::optional<FieldText> down = neighbour_hex_text(store, mode, StepDirection::Down))
    add("Next down", "next_down", down->view());
  if (const std::optional<FieldText> shortest = shortest_text(store, mode)) add("Shortest", "shortest", shortest->view());
  if (const std::optional<FieldText> hex = hex_float_text(store, mode)) add("Hex float", "hex_float", hex->view());
  if (committed_value)
    if (const std::optional<FieldText> error = conversion_error_text(store, mode, *committed_value))
      add("Error", "error", error->view());
  return lines;
}

std::string explain_text(const ValueStore& store, const TypeMode& mode, std::optional<std::string_view> committed_value) {
  std::string out;
  for (const ExplainLine& line : explain_lines(store, mode, committed_value)) {
    out += line.name;
    out += ": ";
    out += line.text;
    out += '\n';
  }
  return out;
}

}  // namespace quorvex
