// Quorvex: shows how the built-in numeric types are laid out in memory.
//
//   quorvex              opens the dialog
//   quorvex --help       prints the usage and exits
//   quorvex --version    prints the version and exits
//
// The command line is read before any display is opened: --help and
// --version answer over ssh and in the build, which writes the man page
// from them, and a wrong option is reported with or without a display.
// Without a display that can be opened the program says so in one line
// and ends with status 1.
#include <QApplication>
#include <QCommandLineParser>
#include <QList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "message_text.h"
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
        "Shows one value of an x86 numeric type (Short, Long, Float, Double or\n"
        "Long Double) three ways at once: as hex bytes, most significant first, as the\n"
        "same bytes in memory order, and as decimal text. Edit any of the three and\n"
        "press Enter; the other two follow. The View menu reads the same bytes as\n"
        "another type."));
    parser.addOption(help);
    parser.addOption(version);
  }
};

// Whether the whole text reached the stream (standard output may be a full
// disk or a closed pipe).  Text from the command line in it is escaped.
bool print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = quorvex::ui::message_bytes(text);
  return std::fwrite(bytes.constData(), 1, bytes.size(), stream) == static_cast<std::size_t>(bytes.size()) &&
         std::fflush(stream) == 0;
}

// The options Qt's platform integration and QApplication take off the
// command line (also with two dashes), and whether each takes a value.
struct QtOption {
  std::string_view name;
  bool takes_value;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},  {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"geometry", true}, {"qwindowtitle", true}, {"title", true},
    {"qwindowicon", true}, {"icon", true}, {"session", true}, {"qmljsdebugger", true},
    {"style", true}, {"stylesheet", true}, {"display", true}, {"name", true}, {"visual", true},
    {"reverse", false}, {"testability", false}, {"widgetcount", false}, {"qdevel", false},
    {"qdebug", false}, {"sync", false}, {"nograb", false}, {"dograb", false},
};

// The arguments without Qt's options, as QApplication would leave them.
QStringList without_qt_options(const QStringList& arguments) {
  QStringList kept;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    QString name = argument;
    if (i == 0 || !name.startsWith(u'-') || name == QStringLiteral("--")) {
      kept << argument;
      if (name == QStringLiteral("--")) {
        kept << arguments.mid(i + 1);
        break;
      }
      continue;
    }
    name.remove(0, name.startsWith(QStringLiteral("--")) ? 2 : 1);
    const QString bare = name.section(u'=', 0, 0);
    bool taken = false;
    for (const QtOption& option : kQtOptions) {
      if (bare != QLatin1String(option.name.data(), static_cast<qsizetype>(option.name.size()))) continue;
      if (!option.takes_value) {
        taken = bare == name;
      } else if (name.contains(u'=')) {
        taken = true;
      } else if (i + 1 < arguments.size()) {
        taken = true;
        ++i;
      }
      break;
    }
    if (!taken) kept << argument;
  }
  return kept;
}

// What goes wrong while the platform integration starts: its warnings are
// held back, and a fatal failure (no display) ends the program with one
// line instead of Qt's abort.
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
QList<HeldMessage>* held_messages = nullptr;
QtMessageHandler previous_handler = nullptr;

QByteArray display_name() {
  const QByteArray x11 = qgetenv("DISPLAY");
  const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
  if (!x11.isEmpty()) return x11;
  if (!wayland.isEmpty()) return wayland;
  return QByteArrayLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
}

void start_up_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    const QByteArray line = quorvex::ui::message_bytes(QByteArrayView("quorvex: cannot open display: " + display_name() + "\n"));
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (held_messages) held_messages->append({type, QByteArray(context.category ? context.category : ""), text});
}

// Qt's messages once the program runs, which may name what came from the
// environment or the command line, escaped as the program's own.
void escaped_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  const QString shown = QString::fromUtf8(quorvex::ui::message_bytes(text));
  if (previous_handler)
    previous_handler(type, context, shown);
  else
    std::fprintf(stderr, "%s\n", shown.toUtf8().constData());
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

  // The command line without Qt's options, read before any display is
  // needed.  --help or --version wins over a wrong option.
  QStringList raw_arguments;
  for (int i = 0; i < argc; ++i) raw_arguments << QString::fromLocal8Bit(argv[i]);
  const bool parsed = command_line.parser.parse(without_qt_options(raw_arguments));
  const bool help = command_line.parser.isSet(command_line.help);
  if (help || command_line.parser.isSet(command_line.version)) {
    const QCoreApplication application(argc, argv);  // names the program in the usage; no display
    if (print(stdout, help ? command_line.parser.helpText() : version_text())) return 0;
    std::fprintf(stderr, "quorvex: cannot write to standard output: %s\n", std::strerror(errno));
    // An answer that did not reach its reader fails with 2, as in quorvex-cli.
    return 2;
  }
  if (!parsed || !command_line.parser.positionalArguments().isEmpty()) {
    const QCoreApplication application(argc, argv);
    const QString error =
        parsed ? QStringLiteral("Unexpected argument '%1'.").arg(command_line.parser.positionalArguments().first())
               : command_line.parser.errorText();
    print(stderr, QStringLiteral("quorvex: %1\n").arg(error) + command_line.parser.helpText());
    return 2;
  }

  QList<HeldMessage> held;
  held_messages = &held;
  previous_handler = qInstallMessageHandler(start_up_message);
  QApplication application(argc, argv);
  qInstallMessageHandler(escaped_message);
  held_messages = nullptr;
  for (const HeldMessage& message : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    escaped_message(message.type, context, message.text);
  }
  // Ties the window to the desktop file, for its name and icon in the task list.
  QGuiApplication::setDesktopFileName(QStringLiteral(QUORVEX_APP_ID));
  return quorvex::ui::run_main_dialog();
}
