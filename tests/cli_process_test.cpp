// The real quorvex-cli as a process, for what only a process shows: a
// co-process on pipes, SIGINT, SIGTERM and SIGHUP, the progress line on a
// pseudo-terminal of a set width, standard output appended to the input,
// and allocation failing under a limited address space.  The program's
// path comes from the build (QUORVEX_CLI).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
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
  unsigned short columns = 80;  // of that terminal
  rlim_t address_space = 0;     // RLIMIT_AS in bytes; 0: none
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
  if (s.output_fd < 0 && pipe2(out, O_CLOEXEC) != 0) std::abort();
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
    dup2(s.output_fd >= 0 ? s.output_fd : out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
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

void put(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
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
    for (rlim_t mib = 1; mib <= 160; mib += step) {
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
