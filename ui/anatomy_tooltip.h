// The tooltip of the Hex, Swapped and Value fields: the anatomy of the
// stored encoding in short, as the current type mode reads it, its
// shortest and hex float texts, the quorvex-cli command that shows it in
// full and the keys that act on it.  The exact value is left to that
// command, since it can run to thousands of digits.
//
// For the Double 0.1 (Hex text 3f b9 99 99 99 99 99 9a):
//   Class: normal
//   Sign: 0
//   Exponent: 3fb (-4)
//   Significand: 999999999999a
//   Shortest: 0.1
//   Hex float: 0x1.999999999999ap-4
//   Exact value: quorvex-cli -t double -x '3f b9 99 99 99 99 99 9a' --explain
//   Keys: Ctrl+Up / Ctrl+Down next value above / below, F2 Bits window
// For the Float ff c0 00 00 (no shortest or hex float text):
//   Class: quiet NaN (indefinite)
//   Sign: 1
//   Exponent: ff (infinity or NaN)
//   Significand: 400000
//   In full: quorvex-cli -t float -x 'ff c0 00 00' --explain
//   Keys: ...
// Short and Long show the class and the sign (the top bit) only, as the
// command does.  The lines are plain text, never markup.
#pragma once

#include <QString>
#include <string_view>

#include "type_mode.h"
#include "value_store.h"

namespace quorvex::ui {

// The last line of the tooltip.
inline constexpr std::string_view kKeysLine =
    "Keys: Ctrl+Up / Ctrl+Down next value above / below, F2 Bits window";

// The tooltip for the store read in `mode`, its command naming `program`
// (a word for the shell, see cli_program); empty for an int that is not one
// of the five flags.
QString anatomy_tooltip(const ValueStore& store, const TypeMode& mode,
                        const QString& program = QStringLiteral("quorvex-cli"));

// The command that shows the stored encoding in full:
//   quorvex-cli -t double -x '3f b9 99 99 99 99 99 9a' --explain
QString explain_command(const ValueStore& store, const TypeMode& mode, const QString& program);

// quorvex-cli as a shell runs it from anywhere: "quorvex-cli" when that is
// found on PATH; else the absolute path of the quorvex-cli that stands
// beside the running program (installed in the same folder, or built in
// ../cli of the build tree), as a shell word; else "quorvex-cli".
QString cli_program();
// The same rule for a program in `folder`, with `on_path` telling whether
// the shell finds quorvex-cli on PATH.
QString cli_program_beside(const QString& folder, bool on_path);

// The absolute program `path` as a shell word: as it is when it holds
// only characters no shell treats specially, else shell_quoted.
QString shell_word(const QString& path);

// `word` as one word of a POSIX shell command line, whatever it holds: in
// single quotes, each single quote in it written as '\''.
//   ab c -> 'ab c';  it's -> 'it'\''s'
QString shell_quoted(std::string_view word);

}  // namespace quorvex::ui
