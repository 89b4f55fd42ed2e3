// The texts quorvex-cli prints about itself: --help, --version and the
// usage error, the same for the actions and the subcommands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cli_environment.h"

namespace quorvex {

// What parsing a command line gives: what to do, a usage error, or the
// help or the version to show instead.
struct UsageError {
  std::string message;
};
enum class Shown { Help, Version };
template <class Request>
using Parsed = std::variant<Request, UsageError, Shown>;

// The help on standard output; the exit status.
int print_help(const CliEnvironment& env);
// The version on standard output:
//   quorvex-cli (Quorvex) 1.1.0
//   Copyright (C) 2026 the Quorvex developers
//   License: Apache License 2.0 <https://www.apache.org/licenses/LICENSE-2.0>
int print_version(const CliEnvironment& env);
// "quorvex-cli: MESSAGE" and "Try 'quorvex-cli --help' for more
// information." on standard error; kExitTrouble.
int usage_error(const CliEnvironment& env, std::string_view message);

// For a command line that asked for the help or the version or was wrong:
// shows what it must and gives the exit status; nothing for a request.
template <class Request>
std::optional<int> answer_without_request(const Parsed<Request>& parsed, const CliEnvironment& env) {
  if (const auto* shown = std::get_if<Shown>(&parsed)) return *shown == Shown::Help ? print_help(env) : print_version(env);
  if (const auto* usage = std::get_if<UsageError>(&parsed)) return usage_error(env, usage->message);
  return std::nullopt;
}

}  // namespace quorvex
