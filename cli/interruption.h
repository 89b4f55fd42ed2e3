// SIGINT, SIGTERM and SIGHUP as a request to stop cleanly.  The handler
// only notes the signal and its time, wakes a blocked read through a pipe
// of its own and sets a timer for the end of the grace below; the program
// then stops reading, writes the whole lines it has formatted while the
// output takes them, erases the progress line, and ends by the same signal
// with its default action, so that the shell sees the usual status (130
// for Ctrl-C).  Output that still waits for its reader
// kStopGraceMilliseconds after the signal is given up (the timer's SIGALRM
// interrupts a write that waits), so that one signal ends the program also
// when nobody reads; a second signal ends it at once.
//
//   install_interruption_handlers();      // main(), before anything runs
//   ... FdInput::read answers EINTR once a signal has come, FdOutput::write
//       once the grace has run out ...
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
// beside the input or the output; -1 without handlers.
int interruption_fd();

// How long after a signal output may still wait for its reader.
inline constexpr int kStopGraceMilliseconds = 500;
// The milliseconds of that grace left: -1 (no limit) before a signal, 0
// once it has run out.
int stop_grace_left();

// When a signal has come: restores its default action and raises it again,
// which ends the program.  Returns otherwise.
void end_by_interruption();

// Blocks the three signals (and SIGALRM, which ends the grace) in the
// calling thread while it lives, so that threads started meanwhile inherit
// the mask and the signals go to the thread that reads and writes.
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
