// Quorvex: shows how the built-in numeric types are laid out in memory.
//
//   quorvex              opens the dialog
//   quorvex --help       prints the usage and exits
//   quorvex --version    prints the version and exits
//
// --help and --version are answered before any display is opened, so that
// they work over ssh and in the build, which writes the man page from them.
#include <QApplication>
#include <QCommandLineParser>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "program_entry.h"
#include "quorvex_version.h"

namespace {

// The program's own options; QApplication takes Qt's (-platform, -style and
// the like) off the command line before it is parsed for errors.
struct CommandLine {
  QCommandLineParser parser;
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                          QStringLiteral("show this help and exit")};
  QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                             QStringLiteral("show the version and exit")};

  CommandLine() {
    parser.setApplicationDescription(QStringLiteral(
        "Shows one value of an x86 numeric type (Short, Long, Float, Double or Long Double)\n"
        "three ways at once: as hex bytes, most significant first, as the same bytes in\n"
        "memory order, and as decimal text. Edit any of the three and press Enter; the\n"
        "other two follow. The View menu reads the same bytes as another type."));
    parser.addOption(help);
    parser.addOption(version);
  }
};

// Whether the whole text reached the stream (standard output may be a full
// disk or a closed pipe).
bool print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  return std::fwrite(bytes.constData(), 1, bytes.size(), stream) == static_cast<std::size_t>(bytes.size()) &&
         std::fflush(stream) == 0;
}

QString version_text() {
  return QStringLiteral("%1 (Quorvex) %2\n" QUORVEX_COPYRIGHT "\n" QUORVEX_LICENSE "\n")
      .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication::setApplicationName(QStringLiteral("quorvex"));
  QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEX_VERSION));
  CommandLine command_line;

  // A first look at the raw command line, in which Qt's own options still
  // stand as unknown ones: --help or --version wins over them.
  QStringList raw_arguments;
  for (int i = 0; i < argc; ++i) raw_arguments << QString::fromLocal8Bit(argv[i]);
  command_line.parser.parse(raw_arguments);
  if (command_line.parser.isSet(command_line.help) || command_line.parser.isSet(command_line.version)) {
    const QCoreApplication application(argc, argv);  // names the program in the usage; no display
    if (print(stdout, command_line.parser.isSet(command_line.help) ? command_line.parser.helpText() : version_text()))
      return 0;
    std::fprintf(stderr, "quorvex: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
  }

  QApplication application(argc, argv);
  const bool parsed = command_line.parser.parse(QCoreApplication::arguments());
  if (!parsed || !command_line.parser.positionalArguments().isEmpty()) {
    const QString error =
        parsed ? QStringLiteral("Unexpected argument '%1'.").arg(command_line.parser.positionalArguments().first())
               : command_line.parser.errorText();
    print(stderr, QStringLiteral("quorvex: %1\n").arg(error) + command_line.parser.helpText());
    return 2;
  }
  // Ties the window to the desktop file, for its name and icon in the task list.
  QGuiApplication::setDesktopFileName(QStringLiteral(QUORVEX_APP_ID));
  return quorvex::ui::run_main_dialog();
}
