// The progress line of long stream work, on standard error, for a user
// watching a terminal:
//   quorvex-cli: 41.5 MiB / 100.0 MiB (41%), 83.0 MiB/s
// It appears once the work has taken a second, is redrawn in place at most
// four times a second, and is erased (overwritten with spaces) before a
// message and at the end, so that nothing of it stays on the screen.  Only
// where the caller enables it: standard error a terminal and the total
// size known (a regular file).  It never reaches the terminal's last
// column, so that it stays one row on any width: narrower terminals get
// shorter forms ("41.5 MiB / 100.0 MiB (41%)", "41%"), cut if need be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "stream_io.h"

namespace quorvex {

// A monotonic clock in nanoseconds.
using Clock = std::function<std::uint64_t()>;
std::uint64_t monotonic_nanoseconds();

// The width of the terminal in columns, asked at every redraw (it may
// change); 0 or no function: not known, 80 is taken.
using Columns = std::function<unsigned()>;
// The width of the terminal on `fd`, 0 when it cannot be told.
unsigned terminal_columns(int fd);

class Progress {
 public:
  // Disabled when `total` is 0.
  Progress(Output& err, bool enabled, std::uint64_t total, Clock clock, Columns columns = {});
  // `done` bytes of `total` are through.
  void update(std::uint64_t done);
  // Erases the line if it is shown.
  void clear();

 private:
  Output& err_;
  bool enabled_;
  std::uint64_t total_;
  Clock clock_;
  Columns columns_;
  std::uint64_t start_ = 0, last_drawn_ = 0;
  std::size_t shown_ = 0;  // characters on the screen now
};

}  // namespace quorvex
