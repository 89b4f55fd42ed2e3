// What quorvex-cli runs against: its three standard streams (and which of
// them were closed), whether the terminal is on the other end of them, a
// clock and the terminal's width for the progress line and how many worker
// threads dump and encode may use.  main() fills it from the process; the
// tests fill it with strings, fake terminals and clocks.
#pragma once

#include <string>
#include <string_view>

#include "progress.h"
#include "standard_streams.h"
#include "stream_io.h"

namespace quorvex {

struct CliEnvironment {
  Input& standard_input;
  Output& standard_output;
  Output& standard_error;
  bool standard_output_is_terminal = false;
  bool standard_error_is_terminal = false;
  Clock clock = monotonic_nanoseconds;
  unsigned workers = 0;  // threads besides the calling one; 0 runs all work on it
  Columns standard_error_columns = {};  // the terminal's width, for the progress line
  // The stand-ins of the standard descriptors that were closed at start: a
  // FILE that opens one again (/dev/stdin) reads as the closed stream.
  ClosedStandardStreams closed_standard_streams = {};
};

// Exit statuses.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitRejected = 1;  // a rejected text, or bytes left over
inline constexpr int kExitTrouble = 2;   // a usage error, an unreadable input, a failed write

// The worker threads for this process: one fewer than the cores it may run
// on, at most 8.
unsigned default_workers();

// Writes a message line, "quorvex-cli: " and `text`, on standard error.
void print_message(const CliEnvironment& env, std::string_view text);

// Writes `text` on standard output.  Returns 0, or kExitTrouble after a
// message when the write failed; a closed pipe (EPIPE), or a write given up
// after a stop signal, stops quietly and counts as success.
int write_standard_output(const CliEnvironment& env, std::string_view text);
// The same for a write that has already failed with `error` (0: none).
int report_write_error(const CliEnvironment& env, int error);

}  // namespace quorvex
