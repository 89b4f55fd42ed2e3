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

#include "shell_commands.h"
#include "type_mode.h"
#include "value_store.h"

namespace quorvex::ui {

// The last line of the tooltip.
inline constexpr std::string_view kKeysLine =
    "Keys: Ctrl+Up / Ctrl+Down next value above / below, F2 Bits window";

// The tooltip for the store read in `mode`, its command naming `program`
// (a word for the shell, see cli_program).
QString anatomy_tooltip(const ValueStore& store, const TypeMode& mode,
                        const QString& program = QStringLiteral("quorvex-cli"));

}  // namespace quorvex::ui
