// The shell command lines the dialog shows and copies: the quorvex-cli
// command that explains the stored encoding in full, and the quorvex
// command that opens the dialog again on the same type and bytes.  Each
// word is quoted where a POSIX shell would read it otherwise.
#pragma once

#include <QString>
#include <string_view>

#include "type_mode.h"
#include "value_store.h"

namespace quorvex::ui {

// The command that shows the stored encoding in full:
//   quorvex-cli -t double -x '3f b9 99 99 99 99 99 9a' --explain
QString explain_command(const ValueStore& store, const TypeMode& mode, const QString& program);

// The command that opens the dialog on `mode` with the bytes it reads
// (quorvex-cli's actions, command_line.h):
//   quorvex -t bfloat16 -x '3f 80'
QString reopen_command(const ValueStore& store, const TypeMode& mode, const QString& program);

// quorvex-cli as a shell runs it from anywhere: "quorvex-cli" when that is
// found on PATH; else the absolute path of the quorvex-cli that stands
// beside the running program (installed in the same folder, or built in
// ../cli of the build tree), as a shell word; else "quorvex-cli".
QString cli_program();
// The same rule for a program in `folder`, with `on_path` telling whether
// the shell finds quorvex-cli on PATH.
QString cli_program_beside(const QString& folder, bool on_path);

// The running program as a shell runs it from anywhere: its name when the
// shell finds this very program on PATH, else its absolute path as a
// shell word.
QString own_program();

// The absolute program `path` as a shell word: as it is when it holds
// only characters no shell treats specially, else shell_quoted.
QString shell_word(const QString& path);

// `word` as one word of a POSIX shell command line, whatever it holds: in
// single quotes, each single quote in it written as '\''.
//   ab c -> 'ab c';  it's -> 'it'\''s'
QString shell_quoted(std::string_view word);

}  // namespace quorvex::ui
