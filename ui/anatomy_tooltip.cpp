#include "anatomy_tooltip.h"

#include <algorithm>
#include <array>

#include "encoding_anatomy.h"
#include "hex_text.h"
#include "lossless_texts.h"

namespace quorvex::ui {

namespace {

// The classes that denote no value, so that the command shows no exact
// value for them, only the rest of the anatomy.
constexpr std::array kClassesWithoutValue{
    EncodingClass::Infinity, EncodingClass::PseudoInfinity, EncodingClass::QuietNaN,
    EncodingClass::SignallingNaN, EncodingClass::PseudoNaN, EncodingClass::NaN,
};

// The length is passed along because a string_view need not end in a null character.
QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The line break goes before each line but the first, so the text never ends in an empty line.
void add_line(QString& out, QStringView label, const QString& text) {
  if (!out.isEmpty()) out += u'\n';
  out += label;
  out += u": ";
  out += text;
}

}  // namespace

QString anatomy_tooltip(const ValueStore& store, const TypeMode& mode, const QString& program) {
  const std::optional<EncodingAnatomy> anatomy = encoding_anatomy(store, mode);
  if (!anatomy) return {};

  QString out;
  QString class_text = to_qstring(anatomy->class_name);
  if (!anatomy->note.empty()) class_text += QStringLiteral(" (%1)").arg(to_qstring(anatomy->note));
  add_line(out, u"Class", class_text);
  add_line(out, u"Sign", anatomy->sign ? QStringLiteral("1") : QStringLiteral("0"));
  if (anatomy->fields) {
    add_line(out, u"Exponent", to_qstring(exponent_text(*anatomy->fields)));
    if (anatomy->fields->significand_digits > 0)  // E8M0 has no significand field
      add_line(out, u"Significand", to_qstring(significand_text(*anatomy->fields)));
  }

  if (const std::optional<FieldText> shortest = shortest_text(store, mode))
    add_line(out, u"Shortest", to_qstring(shortest->view()));
  if (const std::optional<FieldText> hex_float = hex_float_text(store, mode))
    add_line(out, u"Hex float", to_qstring(hex_float->view()));

  const QString command = explain_command(store, mode, program);
  const bool has_value = std::find(kClassesWithoutValue.begin(), kClassesWithoutValue.end(),
                                   anatomy->encoding_class) == kClassesWithoutValue.end();
  add_line(out, has_value ? u"Exact value" : u"In full", command);
  out += u'\n';
  out += to_qstring(kKeysLine);
  return out;
}

}  // namespace quorvex::ui
