#include <signal.h>
#include <unistd.h>

#include "cli.h"

int main(int argc, char** argv) {
  // A reader that goes away (| head) ends the output quietly: the write
  // fails with EPIPE instead of the signal ending the process.
  signal(SIGPIPE, SIG_IGN);
  quorvex::FdInput in(STDIN_FILENO);
  quorvex::FdOutput out(STDOUT_FILENO), err(STDERR_FILENO);
  const quorvex::CliEnvironment env{
      .standard_input = in,
      .standard_output = out,
      .standard_error = err,
      .standard_output_is_terminal = isatty(STDOUT_FILENO) == 1,
      .standard_error_is_terminal = isatty(STDERR_FILENO) == 1,
      .clock = quorvex::monotonic_nanoseconds,
      .workers = quorvex::default_workers(),
  };
  return quorvex::run_cli(argc, argv, env);
}
