// The real quorvex-cli as a process, for what only a process shows: a
// co-process on pipes, SIGINT, SIGTERM and SIGHUP, the progress line on a
// pseudo-terminal of a set width, standard output appended to the input,
// and allocation failing under a limited address space.  The program's
// path comes from the build (QUORVEX_CLI).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cli_test_support.h"
#include "terminal_screen.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How the program is started: its arguments, and where each standard
// stream goes.
struct Start {
  std::vector<std::string> args = {};
  bool pipe_input = false;      // else standard input is /dev/null
  std::string input_file = {};  // standard input from this file instead
  int output_fd = -1;           // standard output to this descriptor; -1: a pipe
  bool error_on_terminal = false;
  bool output_on_terminal = false;  // standard output on that terminal too
  unsigned short columns = 80;  // of that terminal
  rlim_t address_space = 0;     // RLIMIT_AS in bytes; 0: none
  std::vector<int> closed = {};  // standard descriptors closed before the program starts
};

struct Child {
  pid_t pid = -1;
  int in = -1;   // writes to its standard input
  int out = -1;  // reads its standard output
  int err = -1;  // reads its standard error (a pipe, or the terminal's master side)
};

Child start(const Start& s) {
  std::vector<std::string> words{QUORVEX_CLI};
  words.insert(words.end(), s.args.begin(), s.args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  if (s.pipe_input && pipe2(in, O_CLOEXEC) != 0) std::abort();
  if (s.output_fd < 0 && !s.output_on_terminal && pipe2(out, O_CLOEXEC) != 0) std::abort();
  if (s.error_on_terminal) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = s.columns;
    if (openpty(&err[0], &err[1], nullptr, nullptr, &size) != 0) std::abort();
    fcntl(err[0], F_SETFD, FD_CLOEXEC);
    fcntl(err[1], F_SETFD, FD_CLOEXEC);
  } else if (pipe2(err, O_CLOEXEC) != 0) {
    std::abort();
  }
  const int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int file_fd = s.input_file.empty() ? -1 : open(s.input_file.c_str(), O_RDONLY | O_CLOEXEC);

  const pid_t pid = fork();
  if (pid == 0) {  // only async-signal-safe calls until exec
    dup2(s.pipe_input ? in[0] : file_fd >= 0 ? file_fd : null_fd, STDIN_FILENO);
    dup2(s.output_fd >= 0 ? s.output_fd : s.output_on_terminal ? err[1] : out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (const int fd : s.closed) close(fd);
    for (const int signo : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(signo, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (s.address_space != 0) {
      const rlimit limit{s.address_space, s.address_space};
      setrlimit(RLIMIT_AS, &limit);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  for (const int fd : {in[0], out[1], err[1], null_fd, file_fd})
    if (fd >= 0) close(fd);
  return {pid, in[1], out[0], err[0]};
}

// Reads what `fd` has until `done(text)` holds, the end, or the deadline;
// false if the deadline came first.
bool read_until(int fd, std::string& text, const std::function<bool(const std::string&)>& done,
                Clock::duration limit = 20s) {
  const Clock::time_point deadline = Clock::now() + limit;
  while (!done(text)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[65536];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return done(text);  // the end (EIO on a terminal whose other side is closed)
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

void read_to_end(int fd, std::string& text) {
  read_until(fd, text, [](const std::string&) { return false; }, 60s);
}

// The wait status, after closing what is left open.
int finish(Child& c, std::string* out = nullptr, std::string* err = nullptr) {
  if (c.in >= 0) close(c.in);
  std::string ignored_out, ignored_err;
  std::thread drain_err([&] {
    if (c.err >= 0) read_to_end(c.err, err != nullptr ? *err : ignored_err);
  });
  if (c.out >= 0) read_to_end(c.out, out != nullptr ? *out : ignored_out);
  drain_err.join();
  int status = 0;
  waitpid(c.pid, &status, 0);
  for (const int fd : {c.out, c.err})
    if (fd >= 0) close(fd);
  return status;
}

// The same, but a program that has not ended `limit` after it started to
// be waited for is killed: nullopt then.
std::optional<int> finish_within(Child& c, Clock::duration limit, std::string* out = nullptr,
                                 std::string* err = nullptr) {
  if (c.in >= 0) close(c.in);
  const auto to_end = [](const std::string&) { return false; };
  std::string ignored_out, ignored_err;
  std::thread drain_err([&] {
    if (c.err >= 0) read_until(c.err, err != nullptr ? *err : ignored_err, to_end, limit);
  });
  if (c.out >= 0) read_until(c.out, out != nullptr ? *out : ignored_out, to_end, limit);
  drain_err.join();
  std::optional<int> status;
  for (const Clock::time_point deadline = Clock::now() + limit; !status && Clock::now() < deadline;) {
    int s = 0;
    if (waitpid(c.pid, &s, WNOHANG) == c.pid) status = s; else std::this_thread::sleep_for(10ms);
  }
  if (!status) {
    kill(c.pid, SIGKILL);
    waitpid(c.pid, nullptr, 0);
  }
  for (const int fd : {c.out, c.err})
    if (fd >= 0) close(fd);
  return status;
}

void put(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    ASSERT_GT(n, 0);
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Input for a child that may refuse before it reads: once it has exited, the
// write meets a closed pipe, which ends the offer (EPIPE, with SIGPIPE ignored
// here; children start with it at its default) rather than the test.
void offer(int fd, std::string_view text) {
  signal(SIGPIPE, SIG_IGN);
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EPIPE) return;
    ASSERT_GT(n, 0);
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::size_t lines_in(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// The Hex text of a Double from the host's own encoding.
std::string hex_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  std::string hex;
  for (int k = 7; k >= 0; --k) {
    char byte[4];
    std::snprintf(byte, sizeof byte, k == 0 ? "%02x" : "%02x ", static_cast<unsigned>(bits >> (8 * k) & 0xff));
    hex += byte;
  }
  return hex;
}

std::string bytes_of(double value) {
  std::string bytes(8, '\0');
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}

// With its input a pipe that stays open, the program answers each line
// (and each value) as it comes, however many came at once.
TEST(CoProcess, AnswersWhileTheInputStaysOpen) {
  Child c = start({.args = {"encode"}, .pipe_input = true});
  std::string out;
  put(c.in, "1.5\n");
  EXPECT_TRUE(read_until(c.out, out, [](const std::string& t) { return lines_in(t) == 1; })) << out;
  EXPECT_EQ(out, hex_of(1.5) + "\n");
  std::string many, expected;
  for (int i = 0; i < 5000; ++i) {  // more than a job of lines, for the worker threads
    many += std::to_string(i) + ".25\n";
    expected += hex_of(i + 0.25) + "\n";
  }
  put(c.in, many + "-2");  // and the start of a line: it waits for its end
  out.clear();
  EXPECT_TRUE(read_until(c.out, out, [](const std::string& t) { return lines_in(t) == 5000; })) << lines_in(out);
  EXPECT_EQ(out, expected);
  put(c.in, ".5\n");
  out.clear();
  EXPECT_TRUE(read_until(c.out, out, [](const std::string& t) { return lines_in(t) == 1; }));
  EXPECT_EQ(out, hex_of(-2.5) + "\n");
  std::string rest;
  const int status = finish(c, &rest);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(rest, "");

  Child d = start({.args = {"dump"}, .pipe_input = true});
  put(d.in, bytes_of(1.5) + bytes_of(0.1).substr(0, 3));
  out.clear();
  EXPECT_TRUE(read_until(d.out, out, [](const std::string& t) { return lines_in(t) == 1; }));
  EXPECT_EQ(out, "00000000\t" + hex_of(1.5) + "\t1.5\n");
  put(d.in, bytes_of(0.1).substr(3));
  out.clear();
  EXPECT_TRUE(read_until(d.out, out, [](const std::string& t) { return lines_in(t) == 1; }));
  EXPECT_EQ(out, "00000008\t" + hex_of(0.1) + "\t0.1\n");
  const int dump_status = finish(d);
  EXPECT_TRUE(WIFEXITED(dump_status) && WEXITSTATUS(dump_status) == 0) << dump_status;
}

// Standard descriptors closed before the start, in every combination and
// under every action: the program's own descriptors never take their
// numbers.  A closed standard input reads as an error (a message naming
// it, status 2), also by the name /dev/stdin; a closed standard output is
// a failed write (status 2); a closed standard error loses the messages
// and nothing else.  Each case is held against the run with all three
// open.
TEST(ClosedStandardStreams, ReadAndWrittenAsClosed) {
  const quorvex::test::TempFile doubles(bytes_of(1.5) + bytes_of(0.1));
  const quorvex::test::TempFile lines("1.5\n1.2.3\n-0.25\n");  // the second is rejected: a message
  struct Action {
    std::vector<std::string> args;
    const quorvex::test::TempFile* input = nullptr;  // standard input; nullptr: none read
    std::string input_name = "standard input";       // as a read error names it
    std::string told_first = "";                      // on standard error before the first write
  };
  const std::vector<Action> actions{
      {.args = {"-v", "1.5"}},
      {.args = {"-t", "float", "-x", "3f 80 00 00", "--explain"}},
      {.args = {"-t", "short", "-x", "41"}, .told_first = "You wrongly entered...: 41\n"},
      {.args = {"--help"}},
      {.args = {"--version"}},
      {.args = {"--list-types"}},
      {.args = {"dump"}, .input = &doubles},
      {.args = {"dump", "-"}, .input = &doubles},
      {.args = {"dump", "/dev/stdin"}, .input = &doubles, .input_name = "'/dev/stdin'"},
      {.args = {"dump", doubles.path()}},
      {.args = {"encode"}, .input = &lines},
      {.args = {"encode", "--ieee"}, .input = &lines},
      {.args = {"encode", "--raw"}, .input = &lines},
      {.args = {"encode", lines.path()}},
  };
  const std::vector<std::vector<int>> closed_sets{{0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}, {0, 1, 2}};
  for (const Action& a : actions) {
    const std::string input = a.input != nullptr ? a.input->path() : "";
    Child all_open = start({.args = a.args, .input_file = input});
    std::string open_out, open_err;
    const std::optional<int> open_status = finish_within(all_open, 10s, &open_out, &open_err);
    ASSERT_TRUE(open_status && WIFEXITED(*open_status)) << a.args[0];
    ASSERT_FALSE(open_out.empty()) << a.args[0];
    for (const std::vector<int>& closed : closed_sets) {
      const auto is_closed = [&](int fd) { return std::find(closed.begin(), closed.end(), fd) != closed.end(); };
      int status = WEXITSTATUS(*open_status);
      std::string out = open_out, err = open_err;
      if (a.input != nullptr && is_closed(0)) {
        status = 2;
        out.clear();
        err = "quorvex-cli: " + a.input_name + ": Bad file descriptor\n";
      } else if (is_closed(1)) {
        status = 2;
        err = a.told_first + "quorvex-cli: write error: Bad file descriptor\n";
      }
      if (is_closed(1)) out.clear();
      if (is_closed(2)) err.clear();
      std::string what = a.args[0] + (a.args.size() > 1 ? " " + a.args[1] : "") + ", closed:";
      for (const int fd : closed) what += " " + std::to_string(fd);
      Child c = start({.args = a.args, .input_file = input, .closed = closed});
      std::string got_out, got_err;
      const std::optional<int> got = finish_within(c, 5s, &got_out, &got_err);
      ASSERT_TRUE(got.has_value()) << what << ": still running after 5 s";
      EXPECT_TRUE(WIFEXITED(*got) && WEXITSTATUS(*got) == status) << what << ": status " << *got;
      EXPECT_EQ(got_out, out) << what;
      EXPECT_EQ(got_err, err) << what;
    }
  }
}

// The three signals end the program by themselves (so the shell sees 130,
// 143, 129), after every whole line formatted is out and no partial one.
TEST(Signals, EndByTheSignalAfterWholeLines) {
  for (const int signo : {SIGINT, SIGTERM, SIGHUP}) {
    // Waiting for input that does not come.
    Child c = start({.args = {"encode"}, .pipe_input = true});
    put(c.in, "1.5\n0.1\n");
    std::string out, err;
    EXPECT_TRUE(read_until(c.out, out, [](const std::string& t) { return lines_in(t) == 2; }));
    kill(c.pid, signo);
    const int status = finish(c, &out, &err);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signo) << signo << ": " << status;
    EXPECT_EQ(out, hex_of(1.5) + "\n" + hex_of(0.1) + "\n");
    EXPECT_EQ(err, "");

    // Busy with input that never ends.
    Child d = start({.args = {"dump", "-t", "short", "/dev/zero"}});
    out.clear();
    EXPECT_TRUE(read_until(d.out, out, [](const std::string& t) { return t.size() > 200'000; }));
    kill(d.pid, signo);
    err.clear();
    const int busy = finish(d, &out, &err);
    EXPECT_TRUE(WIFSIGNALED(busy) && WTERMSIG(busy) == signo) << signo << ": " << busy;
    EXPECT_EQ(err, "");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n') << "no partial line";
    const std::regex line("[0-9a-f]{8,16}\t00 00\t0");
    std::size_t offset = 0, count = 0;
    for (std::size_t begin = 0, end; (end = out.find('\n', begin)) != std::string::npos; begin = end + 1, ++count) {
      const std::string one = out.substr(begin, end - begin);
      ASSERT_TRUE(std::regex_match(one, line)) << one;
      ASSERT_EQ(std::stoull(one.substr(0, one.find('\t')), nullptr, 16), offset) << "no line left out";
      offset += 2;
    }
    EXPECT_GT(count, 10'000u);
  }
}

// Standard output a pipe that nobody reads and that is full, the program
// blocked writing: one SIGINT, SIGTERM or SIGHUP ends it all the same, by
// that signal, and what it left in the pipe is whole lines (whole values
// with --raw).
TEST(Signals, OneEndsTheProgramWhenNobodyReads) {
  std::string many;
  for (int i = 0; i < 200'000; ++i) many += std::to_string(i) + ".5\n";
  const quorvex::test::TempFile lines(many);
  // Every digit of random binary128 encodings: lines of thousands of
  // bytes, longer than a pipe takes whole in one write.
  std::mt19937_64 random(5);
  std::string wide;
  for (int i = 0; i < 600; ++i)
    for (int k = 0; k < 16; ++k) wide += static_cast<char>(random());
  const quorvex::test::TempFile wide_values(wide);
  const std::vector<std::string> exact_args{"dump", "-t", "binary128", "--value=exact", wide_values.path()};
  Child whole = start({.args = exact_args});
  std::string exact_text;
  ASSERT_EQ(finish(whole, &exact_text), 0);
  std::vector<std::string> exact_lines;
  for (std::size_t begin = 0, end; (end = exact_text.find('\n', begin)) != std::string::npos; begin = end + 1)
    exact_lines.push_back(exact_text.substr(begin, end + 1 - begin));
  ASSERT_GT(std::count_if(exact_lines.begin(), exact_lines.end(), [](const std::string& l) { return l.size() > 4096; }),
            150);
  struct Case {
    std::vector<std::string> args;
    std::function<std::string(int)> record;  // the output's record i
    int full = 32768;  // bytes in the pipe when the program waits for its reader
  };
  const std::vector<Case> cases{
      {{"dump", "-t", "short", "/dev/zero"},
       [](int i) {
         char offset[16];
         std::snprintf(offset, sizeof offset, "%08x", 2 * i);
         return std::string(offset) + "\t00 00\t0\n";
       }},
      {{"encode", lines.path()}, [](int i) { return hex_of(i + 0.5) + "\n"; }},
      {{"encode", "--raw", lines.path()}, [](int i) { return bytes_of(i + 0.5); }},
      // A line longer than a pipe takes whole waits for it to be empty.
      {exact_args, [&](int i) { return exact_lines.at(static_cast<std::size_t>(i)); }, 4096},
  };
  // Each case with each signal, all at once: a run waits for its pipe to
  // fill and for the program to end.
  struct Run {
    const Case* c;
    int signo;
    std::string what;
    int queued = 0;
    std::optional<int> status = {};
    std::string out = {}, err = {};
  };
  std::vector<Run> runs;
  for (const Case& c : cases)
    for (const int signo : {SIGINT, SIGTERM, SIGHUP}) {
      std::string what;
      for (const std::string& a : c.args) what += a + " ";
      runs.push_back({&c, signo, what + "signal " + std::to_string(signo)});
    }
  std::vector<std::thread> threads;
  for (Run& r : runs)
    threads.emplace_back([&r] {
      Child child = start({.args = r.c->args});
      // Full: the bytes in it stay the same for a while.
      Clock::time_point since = Clock::now();
      for (int before = -1; Clock::now() - since < 10s;) {
        std::this_thread::sleep_for(5ms);
        ioctl(child.out, FIONREAD, &r.queued);
        if (r.queued != before) since = Clock::now();
        before = r.queued;
        if (r.queued >= r.c->full && Clock::now() - since > 200ms) break;
      }
      kill(child.pid, r.signo);
      for (const Clock::time_point deadline = Clock::now() + 10s; !r.status && Clock::now() < deadline;) {
        int s = 0;
        if (waitpid(child.pid, &s, WNOHANG) == child.pid) r.status = s; else std::this_thread::sleep_for(5ms);
      }
      if (!r.status) {
        kill(child.pid, SIGKILL);
        waitpid(child.pid, nullptr, 0);
      }
      read_until(child.out, r.out, [](const std::string&) { return false; }, 5s);
      read_until(child.err, r.err, [](const std::string&) { return false; }, 5s);
      close(child.out);
      close(child.err);
    });
  for (std::thread& t : threads) t.join();
  for (const Run& r : runs) {
    EXPECT_GE(r.queued, r.c->full) << r.what << ": the pipe never filled";
    ASSERT_TRUE(r.status.has_value()) << r.what << ": still running 10 s after the signal";
    EXPECT_TRUE(WIFSIGNALED(*r.status) && WTERMSIG(*r.status) == r.signo) << r.what << ": " << *r.status;
    EXPECT_EQ(r.err, "") << r.what;
    std::string records;
    for (int i = 0; records.size() < r.out.size(); ++i) records += r.c->record(i);
    EXPECT_EQ(r.out.size(), records.size()) << r.what << ": not whole records";
    EXPECT_EQ(r.out, records.substr(0, r.out.size())) << r.what;
  }
}

// dump of a file with standard error on a pseudo-terminal `columns` wide
// and standard output read slowly, so that the work takes a few seconds
// and the progress line is drawn and redrawn.  With `signo`, that signal
// comes once the line is on the terminal.
struct TerminalRun {
  int status;
  std::string terminal;
  std::size_t output;
};
TerminalRun dump_slowly(unsigned short columns, int signo = 0) {
  static const quorvex::test::TempFile shorts(std::string(600'000, '\0'));
  Child c = start({.args = {"dump", "-t", "short", shorts.path()}, .error_on_terminal = true, .columns = columns});
  std::string terminal;
  std::thread watch([&] {
    if (signo != 0) {
      read_until(c.err, terminal, [](const std::string& t) { return t.find_first_not_of("\r ") != std::string::npos; });
      kill(c.pid, signo);
    }
    read_to_end(c.err, terminal);
  });
  std::this_thread::sleep_for(1200ms);  // the program fills the pipe and waits
  std::size_t output = 0;
  for (char buffer[65536];;) {
    const ssize_t got = read(c.out, buffer, sizeof buffer);
    if (got <= 0) break;
    output += static_cast<std::size_t>(got);
    std::this_thread::sleep_for(15ms);
  }
  watch.join();
  close(c.out);
  close(c.err);
  int status = 0;
  waitpid(c.pid, &status, 0);
  return {status, terminal, output};
}

TEST(Progress, OneRowRedrawnInPlaceOnANarrowTerminal) {
  for (const unsigned short columns : {14, 36}) {
    const TerminalRun r = dump_slowly(columns);
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.status;
    EXPECT_EQ(r.output, 300'000u * 17);
    const quorvex::test::Screen s = quorvex::test::replay(r.terminal, columns);
    EXPECT_FALSE(s.wrapped) << columns;
    EXPECT_LT(s.widest, columns);
    EXPECT_EQ(r.terminal.find('\n'), std::string::npos);
    EXPECT_GE(s.drawn, 2u) << "drawn and redrawn: " << r.terminal;
    EXPECT_EQ(s.rows, std::vector<std::string>{""}) << "erased at the end";
  }
}

TEST(Signals, EraseTheProgressLine) {
  const TerminalRun r = dump_slowly(60, SIGINT);
  EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGINT) << r.status;
  EXPECT_LT(r.output, 300'000u * 17);
  EXPECT_EQ(r.output % 17, 0u) << "whole lines";
  const quorvex::test::Screen s = quorvex::test::replay(r.terminal, 60);
  EXPECT_GE(s.drawn, 1u);
  EXPECT_EQ(s.rows, std::vector<std::string>{""}) << r.terminal;
}

// encode --raw does not write its bytes on a terminal (they would drive
// it): a message and status 2, and the input is not read; redirected, the
// same command writes them.
TEST(Terminal, RawBytesAreNotWrittenToIt) {
  const std::string refusal = "quorvex-cli: --raw: binary output not written to a terminal (redirect standard output)\r\n"
                              "Try 'quorvex-cli --help' for more information.\r\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"encode", "--raw"},
                                               {"encode", "-t", "uint8", "--raw"}, {"encode", "--raw", "--ieee", "-"}}) {
    Child c = start({.args = args, .pipe_input = true, .error_on_terminal = true, .output_on_terminal = true});
    offer(c.in, "27\n91\n50\n74\n");
    std::string terminal;
    const std::optional<int> status = finish_within(c, 10s, nullptr, &terminal);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << *status;
    EXPECT_EQ(terminal, refusal) << args[1];
    EXPECT_EQ(terminal.find('\x1b'), std::string::npos);
  }
  // Into a pipe: the bytes, and the message on the terminal is none.
  Child piped = start({.args = {"encode", "-t", "uint8", "--raw"}, .pipe_input = true, .error_on_terminal = true});
  put(piped.in, "27\n91\n50\n74\n");
  std::string out, terminal;
  const std::optional<int> status = finish_within(piped, 10s, &out, &terminal);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_EQ(out, "\x1b[2J");
  EXPECT_EQ(terminal, "");
}

// `dump x >> x` would grow for as long as it reads.
TEST(SameFile, AppendingToTheInputIsRefused) {
  const std::string bytes = bytes_of(1.5);
  const quorvex::test::TempFile file(bytes);
  for (const bool through_standard_input : {false, true}) {
    const int append = open(file.path().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    Start s{.args = {"dump"}};
    if (through_standard_input) s.input_file = file.path(); else s.args.push_back(file.path());
    s.output_fd = append;
    Child c = start(s);
    close(append);
    std::string err;
    const int status = finish(c, nullptr, &err);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_EQ(err, "quorvex-cli: " + (through_standard_input ? std::string("standard input") : "'" + file.path() + "'") +
                       ": input file is output file\n");
    struct stat st;
    ASSERT_EQ(stat(file.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 8);
  }
}

// find and cmp as the shell sees them: grep's and cmp's statuses, the
// messages on standard error, nothing on standard output on trouble.
TEST(FindAndCmp, ExitStatusesAndMessages) {
  const quorvex::test::TempFile values(bytes_of(1.5) + bytes_of(2.5) + bytes_of(-0.0));
  const quorvex::test::TempFile other(bytes_of(1.5) + bytes_of(std::nextafter(2.5, 3.0)) + bytes_of(0.0));
  const quorvex::test::TempFile shorter(bytes_of(1.5));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  const std::string line = "00000008\t" + hex_of(2.5) + "\t" + hex_of(std::nextafter(2.5, 3.0)) + "\t2.5\t2.5\t+1\n";
  for (const Case& c : {
           Case{{"find", "2.5", values.path()}, 0, "00000008\t" + hex_of(2.5) + "\t2.5\n", ""},
           Case{{"find", "--stride=8", "0", values.path()}, 0, "00000010\t" + hex_of(-0.0) + "\t-0.\n", ""},
           Case{{"find", "3.5", values.path()}, 1, "", ""},
           Case{{"find", "-v", "3.5", values.path()}, 1, "", "quorvex-cli: find: 0 matches among 17 values\n"},
           Case{{"find", "3.5", "/nonexistent"}, 2, "", "quorvex-cli: '/nonexistent': " + quorvex::test::errno_text(ENOENT) + "\n"},
           Case{{"find", "x", values.path()}, 2, "",
                "quorvex-cli: invalid VALUE 'x' for a double\nTry 'quorvex-cli --help' for more information.\n"},
           Case{{"cmp", values.path(), values.path()}, 0, "",
                "quorvex-cli: cmp: 3 values compared, 0 differ, largest |ULP distance| 0 at offset 00000000\n"},
           Case{{"cmp", values.path(), other.path()}, 1, line,
                "quorvex-cli: cmp: 3 values compared, 1 differs, largest |ULP distance| 1 at offset 00000008\n"},
           Case{{"cmp", "--ulps=1", values.path(), other.path()}, 0, "",
                "quorvex-cli: cmp: 3 values compared, 0 differ, largest |ULP distance| 1 at offset 00000008\n"},
           Case{{"cmp", values.path(), shorter.path()}, 1, "",
                "quorvex-cli: cmp: EOF on " + shorter.path() + " after 1 value\n"
                "quorvex-cli: cmp: 1 value compared, 0 differ, largest |ULP distance| 0 at offset 00000000\n"},
           Case{{"cmp", values.path(), "/tmp"}, 2, "", "quorvex-cli: '/tmp': " + quorvex::test::errno_text(EISDIR) + "\n"},
           Case{{"cmp", "-", "-"}, 2, "",
                "quorvex-cli: FILE1 and FILE2 may not both be standard input\nTry 'quorvex-cli --help' for more information.\n"},
       }) {
    Child child = start({.args = c.args});
    std::string out, err;
    const int status = finish(child, &out, &err);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << c.args[0] << " " << c.args[1] << ": " << status;
    EXPECT_EQ(out, c.out) << c.args[1];
    EXPECT_EQ(err, c.err) << c.args[1];
  }
  // The same file as FILE1 and through standard input as FILE2.
  Child self = start({.args = {"cmp", values.path(), "-"}, .input_file = values.path()});
  const int status = finish(self);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Output appended to FILE2 is refused before anything is read.
  const int append = open(other.path().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  Child refused = start({.args = {"cmp", values.path(), other.path()}, .output_fd = append});
  close(append);
  std::string err;
  const int refused_status = finish(refused, nullptr, &err);
  EXPECT_TRUE(WIFEXITED(refused_status) && WEXITSTATUS(refused_status) == 2) << refused_status;
  EXPECT_EQ(err, "quorvex-cli: '" + other.path() + "': input file is output file\n");
}

// find on a pipe that stays open answers each match as it comes; cmp of a
// pipe and a file answers each pair; both end by a signal, whole lines.
TEST(FindAndCmp, CoProcessesAndSignals) {
  Child c = start({.args = {"find", "--stride=8", "2.5"}, .pipe_input = true});
  std::string out;
  put(c.in, bytes_of(1.0) + bytes_of(2.5) + bytes_of(2.5).substr(0, 5));
  EXPECT_TRUE(read_until(c.out, out, [](const std::string& t) { return lines_in(t) == 1; })) << out;
  EXPECT_EQ(out, "00000008\t" + hex_of(2.5) + "\t2.5\n");
  put(c.in, bytes_of(2.5).substr(5));
  out.clear();
  EXPECT_TRUE(read_until(c.out, out, [](const std::string& t) { return lines_in(t) == 1; })) << out;
  EXPECT_EQ(out, "00000010\t" + hex_of(2.5) + "\t2.5\n");
  const int find_status = finish(c);
  EXPECT_TRUE(WIFEXITED(find_status) && WEXITSTATUS(find_status) == 0) << find_status;

  const quorvex::test::TempFile ones(bytes_of(1.0) + bytes_of(1.0) + bytes_of(1.0));
  Child d = start({.args = {"cmp", "-", ones.path()}, .pipe_input = true});
  put(d.in, bytes_of(1.0) + bytes_of(3.0));
  out.clear();
  EXPECT_TRUE(read_until(d.out, out, [](const std::string& t) { return lines_in(t) == 1; })) << out;
  EXPECT_EQ(out.substr(0, 9), "00000008\t");
  kill(d.pid, SIGTERM);
  const int cmp_status = finish(d);
  EXPECT_TRUE(WIFSIGNALED(cmp_status) && WTERMSIG(cmp_status) == SIGTERM) << cmp_status;

  // Busy with input that never ends: every offset of /dev/zero is 0.
  Child e = start({.args = {"find", "-t", "short", "0", "/dev/zero"}});
  out.clear();
  EXPECT_TRUE(read_until(e.out, out, [](const std::string& t) { return t.size() > 200'000; }));
  kill(e.pid, SIGINT);
  std::string err;
  const int busy = finish(e, &out, &err);
  EXPECT_TRUE(WIFSIGNALED(busy) && WTERMSIG(busy) == SIGINT) << busy;
  EXPECT_EQ(err, "");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), '\n') << "no partial line";
  const std::regex line("[0-9a-f]{8,16}\t00 00\t0");
  std::size_t offset = 0;
  for (std::size_t begin = 0, end; (end = out.find('\n', begin)) != std::string::npos; begin = end + 1, ++offset) {
    const std::string one = out.substr(begin, end - begin);
    ASSERT_TRUE(std::regex_match(one, line)) << one;
    ASSERT_EQ(std::stoull(one.substr(0, one.find('\t')), nullptr, 16), offset) << "every byte offset, none left out";
  }
  Child f = start({.args = {"cmp", "/dev/zero", "/dev/zero"}});
  std::this_thread::sleep_for(50ms);
  kill(f.pid, SIGHUP);
  const int endless = finish(f);
  EXPECT_TRUE(WIFSIGNALED(endless) && WTERMSIG(endless) == SIGHUP) << endless;
}

// Under address-space limits from too small to start the program to
// enough for everything: the program never aborts; where memory runs out
// it says so and exits with status 2, having written whole lines only.
TEST(AllocationFailure, IsAMessageAndStatusTwo) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer maps terabytes of shadow memory: under an address-space limit it cannot start";
#endif
  std::string lines;
  for (int i = 0; i < 20000; ++i) lines += std::to_string(i) + ".5\n";
  const quorvex::test::TempFile text(lines);
  const quorvex::test::TempFile values(std::string(160'000, '\x3f'));
  const quorvex::test::TempFile other(std::string(80'000, '\x3f') + std::string(80'000, '\x40'));
  // Below the least limit at which the program starts at all, exec fails: the
  // loader exits 127, or the kernel kills the process with SIGSEGV once it
  // has passed the point of no return, which a few kilobytes more of code
  // decide.  None of the program runs there, so the limits start at the
  // least at which --version, which allocates nothing of its own, runs.
  rlim_t floor = 1;
  for (;; ++floor) {
    ASSERT_LE(floor, 160u) << "--version never started under a limit";
    Child c = start({.args = {"--version"}, .address_space = floor << 20});
    std::string out, err;
    const int status = finish(c, &out, &err);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) break;
    const bool not_started = WIFSIGNALED(status) || WEXITSTATUS(status) == 127;
    ASSERT_TRUE(out.empty() && not_started) << floor << " MiB: --version ran and failed: " << err;
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"encode", text.path()}, {"dump", values.path()}, {"find", "--stride=8", "--range=:", values.path()},
        {"cmp", values.path(), other.path()}}) {
    Child whole = start({.args = args});
    std::string reference, reference_err;
    const int reference_status = finish(whole, &reference, &reference_err);
    ASSERT_TRUE(WIFEXITED(reference_status) && WEXITSTATUS(reference_status) <= 1) << reference_status;
    std::size_t exhausted = 0, succeeded = 0;
    // Every limit for dump and encode, every third for find and cmp.
    const rlim_t step = args[0] == "find" || args[0] == "cmp" ? 3 : 1;
    for (rlim_t mib = floor; mib <= 160; mib += step) {
      Child c = start({.args = args, .address_space = mib << 20});
      std::string out, err;
      const int status = finish(c, &out, &err);
      ASSERT_TRUE(WIFEXITED(status)) << args[0] << " at " << mib << " MiB: signal " << WTERMSIG(status) << ", " << err;
      const int code = WEXITSTATUS(status);
      if (code == 127 && out.empty()) continue;  // the loader could not map the program: none of it ran
      if (code == WEXITSTATUS(reference_status)) {
        EXPECT_EQ(out, reference) << mib;
        EXPECT_EQ(err, reference_err);
        ++succeeded;
        continue;
      }
      EXPECT_EQ(code, 2) << args[0] << " at " << mib << " MiB: " << err;
      EXPECT_EQ(err, "quorvex-cli: memory exhausted\n") << args[0] << " at " << mib << " MiB";
      EXPECT_EQ(reference.compare(0, out.size(), out), 0) << "a start of the output";
      if (!out.empty()) {
        EXPECT_EQ(out.back(), '\n');
      }
      ++exhausted;
    }
    EXPECT_GT(exhausted, 0u) << args[0];
    EXPECT_GT(succeeded, 0u) << args[0];
  }
}

}  // namespace
