// The texts quorvex-cli prints about itself: --help, --version and the
// usage error, the same for the actions and the subcommands.
#pragma once

#include <string_view>

#include "cli_environment.h"

namespace quorvex {

// The help on standard output; the exit status.
int print_help(const CliEnvironment& env);
// The version on standard output:
//   quorvex-cli (Quorvex) 1.1.0
//   Copyright (C) 2026 the Quorvex developers
//   License: Apache License 2.0 <https://www.apache.org/licenses/LICENSE-2.0>
int print_version(const CliEnvironment& env);
// "quorvex-cli: MESSAGE" and the help on standard error; kExitTrouble.
int usage_error(const CliEnvironment& env, std::string_view message);

}  // namespace quorvex
