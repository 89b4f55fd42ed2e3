// SIGINT, SIGTERM and SIGHUP as a request to stop cleanly.  The handler
// only notes the signal (and wakes a blocked read through a pipe of its
// own); the program then stops reading, writes the whole lines it has
// formatted, erases the progress line, and ends by the same signal with its
// default action, so that the shell sees the usual status (130 for Ctrl-C).
// A second signal while that goes on ends the program at once.
//
//   install_interruption_handlers();      // main(), before anything runs
//   ... FdInput::read answers EINTR once a signal has come ...
//   end_by_interruption();                // main(), at the end: re-raises
#pragma once

#include <signal.h>

namespace quorvex {

// Installs the handlers, for each of the three signals that is not ignored
// (nohup, a background job).  Only the program does this, never the tests.
void install_interruption_handlers();

// The signal that asked the program to stop, or 0.
int interruption_signal();

// A descriptor that becomes readable when a signal has come, for poll(2)
// beside the input; -1 without handlers.
int interruption_fd();

// When a signal has come: restores its default action and raises it again,
// which ends the program.  Returns otherwise.
void end_by_interruption();

// Blocks the three signals in the calling thread while it lives, so that
// threads started meanwhile inherit the mask and the signals go to the
// thread that reads and writes.
class InterruptionsBlocked {
 public:
  InterruptionsBlocked();
  InterruptionsBlocked(const InterruptionsBlocked&) = delete;
  InterruptionsBlocked& operator=(const InterruptionsBlocked&) = delete;
  ~InterruptionsBlocked();

 private:
  sigset_t previous_;
};

}  // namespace quorvex
