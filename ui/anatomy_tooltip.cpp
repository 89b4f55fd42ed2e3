#include "anatomy_tooltip.h"

#include <algorithm>
#include <array>

#include "encoding_anatomy.h"
#include "hex_text.h"

namespace quorvex::ui {

namespace {

// The classes that denote no value, so that the command shows no exact
// value for them, only the rest of the anatomy.
constexpr std::array kClassesWithoutValue{
    EncodingClass::Infinity, EncodingClass::PseudoInfinity, EncodingClass::QuietNaN,
    EncodingClass::SignallingNaN, EncodingClass::PseudoNaN,
};

QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void add_line(QString& out, QStringView label, const QString& text) {
  if (!out.isEmpty()) out += u'\n';
  out += label;
  out += u": ";
  out += text;
}

}  // namespace

QString shell_quoted(std::string_view word) {
  QString quoted = QStringLiteral("'");
  quoted += to_qstring(word).replace(u'\'', QStringLiteral("'\\''"));
  quoted += u'\'';
  return quoted;
}

QString anatomy_tooltip(const ValueStore& store, TypeMode mode) {
  const std::optional<EncodingAnatomy> anatomy = encoding_anatomy(store, mode);
  const TypeModeInfo* info = type_mode_info(mode);
  if (!anatomy || !info) return {};

  QString out;
  QString class_text = to_qstring(anatomy->class_name);
  if (!anatomy->note.empty()) class_text += QStringLiteral(" (%1)").arg(to_qstring(anatomy->note));
  add_line(out, u"Class", class_text);
  add_line(out, u"Sign", anatomy->sign ? QStringLiteral("1") : QStringLiteral("0"));
  if (anatomy->fields) {
    add_line(out, u"Exponent", to_qstring(exponent_text(*anatomy->fields)));
    add_line(out, u"Significand", to_qstring(significand_text(*anatomy->fields)));
  }

  const QString command = QStringLiteral("quorvex-cli -t %1 -x %2 --explain")
                              .arg(to_qstring(info->command_name),
                                   shell_quoted(format_reversed(store, info->bytes)));
  const bool has_value = std::find(kClassesWithoutValue.begin(), kClassesWithoutValue.end(),
                                   anatomy->encoding_class) == kClassesWithoutValue.end();
  add_line(out, has_value ? u"Exact value" : u"In full", command);
  return out;
}

}  // namespace quorvex::ui
