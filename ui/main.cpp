// Quorvex: shows how the built-in numeric types are laid out in memory.
//
//   quorvex                          opens the dialog
//   quorvex -t bfloat16 -x '3f 80'   opens it on quorvex-cli's actions' state
//   quorvex --help                   prints the usage and exits
//   quorvex --version                prints the version and exits
//
// The command line is read, and its actions applied, before any display is
// opened: --help and --version answer over ssh and in the build, which
// writes the man page from them, and a wrong option or a rejected text is
// reported with or without a display.  Without a display that can be
// opened the program says so in one line and ends with status 1.
#include <unistd.h>

#include <QApplication>
#include <QList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "message_text.h"
#include "program_entry.h"
#include "quorvex_version.h"
#include "standard_streams.h"

namespace {

// Whether the whole text reached the stream (standard output may be a full
// disk or a closed pipe).
bool print(std::FILE* stream, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() && std::fflush(stream) == 0;
}
bool print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  return print(stream, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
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
std::vector<char*> without_qt_options(int argc, char* argv[]) {
  std::vector<char*> kept;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (i == 0 || !argument.starts_with('-') || argument == "--") {
      kept.push_back(argv[i]);
      if (argument == "--") {
        kept.insert(kept.end(), argv + i + 1, argv + argc);
        break;
      }
      continue;
    }
    const std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
    const std::string_view bare = name.substr(0, name.find('='));
    bool taken = false;
    for (const QtOption& option : kQtOptions) {
      if (bare != option.name) continue;
      if (!option.takes_value) {
        taken = bare == name;
      } else if (name.find('=') != std::string_view::npos) {
        taken = true;
      } else if (i + 1 < argc) {
        taken = true;
        ++i;
      }
      break;
    }
    if (!taken) kept.push_back(argv[i]);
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
    // The display's name comes from the environment: escaped.
    const QByteArray line =
        quorvex::ui::message_bytes(QByteArrayView("quorvex: cannot open display: " + display_name() + "\n"));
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
  // Before anything opens a descriptor of its own (the display connection,
  // Qt's event descriptors), so that none of them stands for a closed
  // standard stream and gets its messages.
  quorvex::hold_closed_standard_streams();
  QCoreApplication::setApplicationName(QStringLiteral("quorvex"));
  QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEX_VERSION));

  // The command line without Qt's options, read and applied before any
  // display is needed.
  const std::vector<char*> arguments = without_qt_options(argc, argv);
  const quorvex::ui::CommandLine command_line =
      quorvex::ui::read_command_line(arguments, isatty(STDERR_FILENO) == 1);
  using quorvex::ui::CommandLineAnswer;
  switch (command_line.answer) {
    case CommandLineAnswer::Help:
    case CommandLineAnswer::Version:
      if (command_line.answer == CommandLineAnswer::Help ? print(stdout, quorvex::ui::help_text())
                                                         : print(stdout, version_text()))
        return 0;
      std::fprintf(stderr, "quorvex: cannot write to standard output: %s\n", std::strerror(errno));
      // An answer that did not reach its reader fails with 2, as in quorvex-cli.
      return 2;
    case CommandLineAnswer::UsageError:
      print(stderr, "quorvex: " + command_line.message + "\nTry 'quorvex --help' for more information.\n");
      return 2;
    case CommandLineAnswer::Rejected:
      print(stderr, command_line.message);
      return 1;
    case CommandLineAnswer::Open:
      break;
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
  return quorvex::ui::run_main_dialog(command_line.state);
}
