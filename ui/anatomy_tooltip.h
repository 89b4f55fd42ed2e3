// The tooltip of the Hex, Swapped and Value fields: the anatomy of the
// stored encoding in short, as the current type mode reads it, and the
// quorvex-cli command that shows it in full.  The exact value is left to
// that command, since it can run to thousands of digits.
//
// For the Double 0.1 (Hex text 3f b9 99 99 99 99 99 9a):
//   Class: normal
//   Sign: 0
//   Exponent: 3fb (-4)
//   Significand: 999999999999a
//   Exact value: quorvex-cli -t double -x '3f b9 99 99 99 99 99 9a' --explain
// For the Float ff c0 00 00:
//   Class: quiet NaN (indefinite)
//   Sign: 1
//   Exponent: ff (infinity or NaN)
//   Significand: 400000
//   In full: quorvex-cli -t float -x 'ff c0 00 00' --explain
// Short and Long show the class and the sign (the top bit) only, as the
// command does.  The lines are plain text, never markup.
#pragma once

#include <QString>
#include <string_view>

#include "type_mode.h"
#include "value_store.h"

namespace quorvex::ui {

// The tooltip for the store read in `mode`; empty for an int that is not
// one of the five flags.
QString anatomy_tooltip(const ValueStore& store, TypeMode mode);

// `word` as one word of a POSIX shell command line, whatever it holds: in
// single quotes, each single quote in it written as '\''.
//   ab c -> 'ab c';  it's -> 'it'\''s'
QString shell_quoted(std::string_view word);

}  // namespace quorvex::ui
