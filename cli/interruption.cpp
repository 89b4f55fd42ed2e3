#include "interruption.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>

namespace quorvex {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_signal = 0;
int g_wake[2] = {-1, -1};  // the pipe the handler writes to
// Sends SIGALRM when the stop's grace ends, so that a write that waits in
// write(2) for a reader who never comes returns EINTR then.
timer_t g_grace_timer{};
bool g_have_grace_timer = false;
// When the first signal came, CLOCK_MONOTONIC in nanoseconds; set before
// g_signal.
std::atomic<std::int64_t> g_signal_time{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "the handler sets it");

std::int64_t monotonic_now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);  // async-signal-safe
  return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// Only async-signal-safe calls here.
void on_signal(int signo) {
  if (g_signal != 0) {  // asked again: stop at once
    ::signal(signo, SIG_DFL);
    ::raise(signo);  // delivered when the handler returns
    return;
  }
  const int saved = errno;
  g_signal_time.store(monotonic_now());
  g_signal = signo;
  if (g_have_grace_timer) {
    itimerspec grace{};
    grace.it_value.tv_nsec = std::int64_t{kStopGraceMilliseconds} * 1'000'000;
    ::timer_settime(g_grace_timer, 0, &grace, nullptr);
  }
  if (g_wake[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t put = ::write(g_wake[1], &byte, 1);
  }
  errno = saved;
}

// Nothing to do: its coming interrupts a blocked write.
void on_grace_timer(int) {}

sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signo : kSignals) sigaddset(&set, signo);
  sigaddset(&set, SIGALRM);
  return set;
}

}  // namespace

void install_interruption_handlers() {
  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read or write returns EINTR
  action.sa_handler = on_grace_timer;
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGALRM;
  if (::sigaction(SIGALRM, &action, nullptr) == 0 && ::timer_create(CLOCK_MONOTONIC, &event, &g_grace_timer) == 0) {
    g_have_grace_timer = true;
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    ::pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);
  }
  action.sa_handler = on_signal;
  for (const int signo : kSignals) {
    struct sigaction old {};
    if (::sigaction(signo, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signo, &action, nullptr);
  }
}

int interruption_signal() { return g_signal; }

int interruption_fd() { return g_wake[0]; }

int stop_grace_left() {
  if (g_signal == 0) return -1;
  const std::int64_t elapsed = monotonic_now() - g_signal_time.load();
  const std::int64_t left = std::int64_t{kStopGraceMilliseconds} * 1'000'000 - elapsed;
  return left <= 0 ? 0 : static_cast<int>((left + 999'999) / 1'000'000);
}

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
