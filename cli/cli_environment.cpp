#include "cli_environment.h"

#include <sched.h>

#include <cerrno>
#include <string>
#include <thread>


namespace quorvex {

unsigned default_workers() {
  // The cores this process may run on (taskset, a container's limit), not
  // all that the machine has.
  cpu_set_t set;
  const int allowed = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
  const unsigned cores = allowed > 0 ? static_cast<unsigned>(allowed) : std::thread::hardware_concurrency();
  return cores <= 1 ? 0 : cores - 1 < 8 ? cores - 1 : 8;
}

void print_message(const CliEnvironment& env, std::string_view text) {
  std::string line = "quorvex-cli: ";
  line += text;
  line += '\n';
  env.standard_error.write(line);  // nothing is left to tell if this fails
}

int report_write_error(const CliEnvironment& env, int error) {
  // A reader that went away, or a signal that stopped the program while
  // the output waited: nothing to tell.
  if (error == 0 || error == EPIPE || error == kWriteInterrupted) return kExitSuccess;
  print_message(env, "write error: " + error_text(error));
  return kExitTrouble;
}

int write_standard_output(const CliEnvironment& env, std::string_view text) {
  return report_write_error(env, env.standard_output.write(text));
}

}  // namespace quorvex
