/*
 * Turns the first stop signal into a flag and a byte in a pipe, so that ordinary code can finish
 * its output before the program ends. The handler sets the flag, readers poll the pipe or see
 * EINTR, and end_by_interruption raises the signal again at the end.
 */
#include "interruption.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>

namespace quorvex {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_signal = 0;
int g_wake[2] = {-1, -1};  // the pipe the handler writes to

// Only async-signal-safe calls here.
void on_signal(int signo) {
  if (g_signal != 0) {  // asked again: stop at once
    ::signal(signo, SIG_DFL);
    ::raise(signo);  // delivered when the handler returns
    return;
  }
  g_signal = signo;
  if (g_wake[1] >= 0) {
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t put = ::write(g_wake[1], &byte, 1);
    errno = saved;
  }
}

sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signo : kSignals) sigaddset(&set, signo);
  return set;
}

}  // namespace

void install_interruption_handlers() {
  // Non-blocking, so that a full pipe cannot hang the handler. Without a pipe the handlers are
  // still installed and only the wake-up is missing.
  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  for (const int signo : kSignals) {
    struct sigaction old {};
    if (::sigaction(signo, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read or write returns EINTR
    ::sigaction(signo, &action, nullptr);
  }
}

int interruption_signal() { return g_signal; }

int interruption_fd() { return g_wake[0]; }

void end_by_interruption() {
  const int signo = g_signal;
  if (signo == 0) return;
  ::signal(signo, SIG_DFL);
  // A blocked signal would only stay pending, and raise() would return.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signo);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signo);
}

InterruptionsBlocked::InterruptionsBlocked() {
  const sigset_t set = stop_signals();
  ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

InterruptionsBlocked::~InterruptionsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace quorvex
