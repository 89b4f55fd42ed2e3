// quorvex-cli encode: lines of decimal text committed one by one into the
// Value field, as the dialog would commit them, and the Hex field's text of
// each (or, with --raw, the stored bytes in memory order).  In Double mode
// the lines "1.5" and "12abc" give
//   3f f8 00 00 00 00 00 00
//   40 28 00 00 00 00 00 00
// while --strict rejects the second.  A rejected line writes nothing but a
// message with its number; the other lines go on.
#pragma once

#include "cli_environment.h"

namespace quorvex {

// argv[0] is "encode"; the exit status.
int run_encode(int argc, char* const argv[], const CliEnvironment& env);

}  // namespace quorvex
