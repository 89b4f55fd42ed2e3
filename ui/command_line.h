// The dialog's command line, read and applied before any window opens:
// quorvex-cli's actions (actions.h: -t, -x, -s, -v, in order), which set
// the state the dialog opens with, and --help and --version.
//
//   quorvex -t bfloat16 -x '3f 80'   opens on BFloat16 1.0 (Hex 3f 80)
//   quorvex -x zz                    is rejected as quorvex-cli rejects it:
//                                    "You wrongly entered...: zz", status 1
//   quorvex -t bogus                 a usage error: "unknown type 'bogus'"
//
// Qt's own options (-platform, -style ...) are taken off first.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "actions.h"

namespace quorvex::ui {

enum class CommandLineAnswer {
  Open,        // open the dialog in `state`
  Help,        // print help_text() and exit
  Version,     // print the version and exit
  UsageError,  // `message` on standard error, status 2
  Rejected,    // `message` (the rejected texts' lines) on standard error, status 1
};

struct CommandLine {
  CommandLineAnswer answer = CommandLineAnswer::Open;
  std::string message;
  ActionState state;
};

// Reads `arguments` (the program's name first, Qt's options already taken
// off) and applies the actions.  The texts stay in `arguments`' storage,
// which must outlive the answer.  `on_terminal`: standard error is a
// terminal, where a rejected text is shown escaped.  -h, --help or
// --version anywhere before "--" wins over a wrong option.
CommandLine read_command_line(std::span<char* const> arguments, bool on_terminal);

// The usage, in the GNU form that help2man turns into the manual page.
std::string_view help_text();

}  // namespace quorvex::ui
