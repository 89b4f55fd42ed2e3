#include "anatomy_tooltip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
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

QString shell_word(const QString& path) {
  for (const QChar c : path) {
    const char16_t u = c.unicode();
    const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                       QStringView(u"/._-+,:@%").contains(c);
    if (!plain) return shell_quoted(path.toStdString());
  }
  return path.isEmpty() ? QStringLiteral("''") : path;
}

QString cli_program() {
  return cli_program_beside(QCoreApplication::applicationDirPath(),
                            !QStandardPaths::findExecutable(QStringLiteral("quorvex-cli")).isEmpty());
}

QString cli_program_beside(const QString& folder, bool on_path) {
  const QString name = QStringLiteral("quorvex-cli");
  if (on_path) return name;
  for (const QString& beside : {folder + u'/' + name, folder + QStringLiteral("/../cli/") + name}) {
    const QFileInfo file(beside);
    if (file.isFile() && file.isExecutable()) return shell_word(QDir::cleanPath(file.absoluteFilePath()));
  }
  return name;
}

QString explain_command(const ValueStore& store, const TypeMode& mode, const QString& program) {
  return QStringLiteral("%1 -t %2 -x %3 --explain")
      .arg(program, to_qstring(mode.command_name), shell_quoted(format_reversed(store, mode.bytes)));
}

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
