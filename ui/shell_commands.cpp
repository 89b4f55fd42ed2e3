#include "shell_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "hex_text.h"

namespace quorvex::ui {

namespace {

QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "-t NAME -x 'HEX'": the type and the bytes it reads.
QString type_and_bytes(const ValueStore& store, const TypeMode& mode) {
  return QStringLiteral("-t %1 -x %2")
      .arg(to_qstring(mode.command_name),
           shell_quoted(format_significance_order(store, mode.bytes, mode.byte_order())));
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
  return program + u' ' + type_and_bytes(store, mode) + QStringLiteral(" --explain");
}

QString reopen_command(const ValueStore& store, const TypeMode& mode, const QString& program) {
  return program + u' ' + type_and_bytes(store, mode);
}

QString own_program() {
  const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
  const QString found = QStandardPaths::findExecutable(QFileInfo(self).fileName());
  if (!found.isEmpty() && QFileInfo(found).canonicalFilePath() == self) return QFileInfo(self).fileName();
  return shell_word(self);
}

}  // namespace quorvex::ui
