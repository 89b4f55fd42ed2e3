// Runs the built quorvex-cli (QUORVEX_CLI) and reads its lines, so that
// the dialog's texts can be checked against the other front end's.
#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace quorvex::ui::testing {

struct CliRun {
  int status = -1;
  QMap<QString, QString> lines;  // "Hex" -> "3f 80", "Hex - byteswapped" -> "80 3f ", ...
  QByteArray standard_error;
  QString line(const char* name) const { return lines.value(QString::fromLatin1(name)); }
};

// quorvex-cli ARGUMENTS, each "Name: text" line of its output by name.
inline CliRun run_cli(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral(QUORVEX_CLI), arguments);
  CliRun run;
  if (!process.waitForFinished(30000)) return run;
  run.status = process.exitCode();
  run.standard_error = process.readAllStandardError();
  for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
    const qsizetype colon = line.indexOf(QStringLiteral(": "));
    if (colon > 0) run.lines.insert(line.left(colon), line.mid(colon + 2));
  }
  return run;
}

}  // namespace quorvex::ui::testing
