// quorvex-cli: the terminal front end.  With actions (or none) it applies
// them in order to a fresh value store, as the dialog would, then prints the
// four texts:
//
//   quorvex-cli --type float --value 0.1
//   Hex: 3d cc cc cd
//   Hex - byteswapped: cd cc cc 3d
//   Value: 0.1
//   Type: Float
//
// (the byteswapped line keeps the field's trailing space).  The subcommands
// `dump` and `encode` (dump.h, encode.h) work on whole files instead.
#pragma once

#include "cli_environment.h"

namespace quorvex {

// Runs the command line argv[0] .. argv[argc - 1] (argv[0] the program's
// name); the exit status: 0, 1 when a text was rejected, 2 on a usage error
// (then nothing is written on standard output) or a failed write.  The
// arguments are read in place, never copied.
int run_cli(int argc, char* const argv[], const CliEnvironment& env);

}  // namespace quorvex
