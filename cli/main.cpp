#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

#include "cli.h"
#include "interruption.h"
#include "standard_streams.h"

namespace {

constexpr std::size_t kExceptionReserve = 128 * 1024;

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a descriptor of its own.
  const quorvex::ClosedStandardStreams closed = quorvex::hold_closed_standard_streams();
  // A reader that goes away (| head) ends the output quietly: the write
  // fails with EPIPE instead of the signal ending the process.
  signal(SIGPIPE, SIG_IGN);
  quorvex::install_interruption_handlers();
  quorvex::FdInput in(STDIN_FILENO);
  quorvex::FdOutput out(STDOUT_FILENO), err(STDERR_FILENO);
  // Under a memory limit that lets the program load but left the C++
  // runtime without its reserve for throwing bad_alloc (made at start,
  // some 70 KiB), the first failed allocation would end the program in
  // abort(): an allocation of that size tells first, and the program says
  // so as for any other exhausted memory.
  if (void* reserve = std::malloc(kExceptionReserve)) {
    std::free(reserve);
  } else {
    err.write("quorvex-cli: memory exhausted\n");
    return quorvex::kExitTrouble;
  }
  int status;
  try {
    const quorvex::CliEnvironment env{
        .standard_input = in,
        .standard_output = out,
        .standard_error = err,
        .standard_output_is_terminal = isatty(STDOUT_FILENO) == 1,
        .standard_error_is_terminal = isatty(STDERR_FILENO) == 1,
        .clock = quorvex::monotonic_nanoseconds,
        .workers = quorvex::default_workers(),
        .standard_error_columns = [] { return quorvex::terminal_columns(STDERR_FILENO); },
        .closed_standard_streams = closed,
    };
    status = quorvex::run_cli(argc, argv, env);
  } catch (const std::bad_alloc&) {
    // Whatever was being built is dropped; what was written stays whole.
    err.write("quorvex-cli: memory exhausted\n");
    status = quorvex::kExitTrouble;
  }
  // SIGINT, SIGTERM or SIGHUP stopped the work: end by it, as it would have.
  quorvex::end_by_interruption();
  return status;
}
