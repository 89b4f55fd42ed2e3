// The pieces under dump and encode: the system-call loops, the line
// splitter, the ordered workers, the progress line, escaping and counts.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "cli_test_support.h"
#include "line_splitter.h"
#include "options.h"
#include "ordered_workers.h"
#include "progress.h"
#include "stream_io.h"
#include "text_buffer.h"

namespace quorvex {
namespace {

// A write(2) that is interrupted, asks to wait and moves at most three
// bytes at a time, in turn; it fails with ENOSPC once `room` runs out.
std::string g_written;
// Counted from the last clear of g_written, not per call: bytes already stored use up room, so a
// test that sets a new limit must clear g_written too.
std::size_t g_room;
// Shared by both fakes, which choose their reply from its remainder. A test sets it to 0 so that
// its first call is known to be an interrupted one.
int g_call;
ssize_t awkward_write(int, const void* buffer, std::size_t size) {
  switch (g_call++ % 3) {
    case 0: errno = EINTR; return -1;
    case 1: errno = EAGAIN; return -1;
    default: break;
  }
  // Must come before the subtraction below: a full store would otherwise report a write of 0 bytes
  // instead of an error, and a store larger than g_room would wrap around as unsigned.
  if (g_written.size() >= g_room) {
    errno = ENOSPC;
    return -1;
  }
  // With room 10 the successful calls move 3, 3, 3 and 1 bytes; the next one finds the store full
  // and fails.
  const std::size_t n = std::min({size, std::size_t{3}, g_room - g_written.size()});
  g_written.append(static_cast<const char*>(buffer), n);
  return static_cast<ssize_t>(n);
}

// Every other call, starting with the first after a reset, fails with EINTR; the rest read at most
// two bytes, so "abcdefg" arrives as 2, 2, 2 and 1 bytes, then the 0 of the end.
ssize_t interrupted_read(int fd, void* buffer, std::size_t size) {
  if (g_call++ % 2 == 0) {
    errno = EINTR;
    return -1;
  }
  return ::read(fd, buffer, std::min<std::size_t>(size, 2));
}

TEST(StreamIo, WritesGoOnAfterInterruptionsAndShortWrites) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);  // a descriptor that poll finds writable
  const std::string text = "00000000\t3f f8 00 00 00 00 00 00\t1.5\n";
  g_written.clear();
  g_room = 1000;
  g_call = 0;
  FdOutput out(pipe_fds[1], awkward_write);
  EXPECT_EQ(out.write(text), 0);
  EXPECT_EQ(g_written, text);
  g_written.clear();
  g_room = 10;
  EXPECT_EQ(out.write(text), ENOSPC);
  // An error does not undo what went before: the ten bytes that fitted stay written, and only then
  // is ENOSPC returned.
  EXPECT_EQ(g_written, text.substr(0, 10));
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

// Each write(2) a piece, as it came.
std::vector<std::string> g_pieces;
ssize_t recorded_write(int, const void* buffer, std::size_t size) {
  g_pieces.emplace_back(static_cast<const char*>(buffer), size);
  return static_cast<ssize_t>(size);
}

// Into a pipe, whole lines (or whole values) of at most PIPE_BUF bytes a
// write, which the pipe takes whole or not at all; a longer line alone;
// into a file, everything at once.
TEST(StreamIo, IntoAPipeInPiecesOfWholeRecords) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  FdOutput piped(pipe_fds[1], recorded_write);
  std::string lines, raw;
  for (int i = 0; i < 2000; ++i) lines += "0000" + std::to_string(1000 + i) + "\t3f f8\t1.5\n";
  const std::size_t line = lines.size() / 2000;
  for (int i = 0; i < 2000; ++i) raw += std::string(10, static_cast<char>(i));
  const std::string long_line = std::string(9000, '7') + "\n";
  struct Case {
    std::string text;
    std::size_t record_size;
    std::size_t piece;  // the size of each piece but the last
  };
  for (const Case& c : {Case{lines, 0, 4096 / line * line}, Case{raw, 10, 4090}, Case{raw, 16, 4096},
                        Case{"short\n", 0, 0}, Case{long_line + long_line + "a\n", 0, 9001}}) {
    g_pieces.clear();
    EXPECT_EQ(piped.write_records(c.text, c.record_size), 0);
    std::string joined;
    for (std::size_t i = 0; i < g_pieces.size(); ++i) {
      joined += g_pieces[i];
      if (i + 1 < g_pieces.size()) {
        EXPECT_EQ(g_pieces[i].size(), c.piece) << i;
      }
    }
    EXPECT_EQ(joined, c.text);
    EXPECT_LE(g_pieces.back().size(), c.piece == 0 ? c.text.size() : c.piece);
  }
  g_pieces.clear();
  EXPECT_EQ(piped.write(long_line + "a\n"), 0);
  EXPECT_EQ(g_pieces, (std::vector<std::string>{long_line, "a\n"}));
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);

  const test::TempFile file("");
  const int fd = ::open(file.path().c_str(), O_WRONLY);
  FdOutput to_file(fd, recorded_write);
  g_pieces.clear();
  EXPECT_EQ(to_file.write(lines), 0);
  EXPECT_EQ(g_pieces, std::vector<std::string>{lines});
  ::close(fd);
}

TEST(StreamIo, ReadsGoOnAfterInterruptions) {
  const test::TempFile file("abcdefg");
  const int fd = ::open(file.path().c_str(), O_RDONLY);
  g_call = 0;
  FdInput in(fd, interrupted_read);
  std::string got;
  char buffer[16];
  // Zero bytes end the loop whatever the error field says, so a read that gave up on EINTR would
  // show below as a text cut short.
  for (IoResult r; (r = in.read(buffer, sizeof buffer)).bytes > 0;) got.append(buffer, r.bytes);
  EXPECT_EQ(got, "abcdefg");
  ::close(fd);
}

TEST(StreamIo, OnlyARegularFileSkipsAndKnowsItsSize) {
  const test::TempFile file("0123456789");
  const int fd = ::open(file.path().c_str(), O_RDONLY);
  FdInput in(fd);
  EXPECT_EQ(in.remaining_size(), 10u);
  EXPECT_EQ(in.skip_without_reading(4), 4u);
  EXPECT_EQ(in.remaining_size(), 6u);
  EXPECT_EQ(in.skip_without_reading(100), 6u);  // never past the end
  EXPECT_EQ(in.remaining_size(), 0u);
  ::close(fd);

  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  FdInput piped(pipe_fds[0]);
  // No value means that the size is unknown, which differs from the 0 of a regular file read to
  // its end.
  EXPECT_EQ(piped.remaining_size(), std::nullopt);
  EXPECT_EQ(piped.skip_without_reading(4), 0u);
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);

  // On Linux a read-only open(2) of a directory succeeds, so EISDIR has to come from a further
  // check.
  InputFile missing, folder;
  EXPECT_EQ(missing.open("/nonexistent/file"), ENOENT);
  EXPECT_EQ(folder.open("/tmp"), EISDIR);
}

// Collects the number, kept text and full length of each line, with reads of `piece` bytes into a
// buffer of `buffer_size`. Each text is copied before the next call, so the result does not depend
// on later use of the buffer.
std::vector<std::tuple<std::uint64_t, std::string, std::uint64_t>> split(const std::string& input, std::size_t piece,
                                                                          std::size_t buffer_size) {
  test::StringInput in(input, piece);
  std::vector<char> buffer(buffer_size);
  LineSplitter splitter(in, buffer);
  std::vector<std::tuple<std::uint64_t, std::string, std::uint64_t>> lines;
  for (Line line; splitter.next(line);) lines.emplace_back(line.number, std::string(line.text), line.length);
  // The position counts input bytes, not kept text: line ends, dropped CRs and the cut tails of
  // long lines are all included.
  EXPECT_EQ(splitter.position(), input.size());
  return lines;
}

TEST(LineSplitter, LinesAndTheirEndsWhereverTheReadsSplitThem) {
  using Lines = std::vector<std::tuple<std::uint64_t, std::string, std::uint64_t>>;
  // Longer than what is kept: the text is cut to kKeptLineBytes while the length still reports all
  // the bytes, so a caller can tell that a line was cut.
  const std::string long_line(kKeptLineBytes + 52, 'x');
  const std::string kept(kKeptLineBytes, 'x');
  struct Case {
    std::string input;
    Lines lines;
  };
  for (const Case& c : {
           Case{"", {}},
           Case{"\n", {{1, "", 0}}},
           Case{"1.5\r\n\nabc", {{1, "1.5", 3}, {2, "", 0}, {3, "abc", 3}}},
           Case{"a\rb\r\r\n\r", {{1, "a\rb\r", 4}, {2, "\r", 1}}},  // only the CR before LF ends a line
           Case{long_line + "\r\n" + long_line, {{1, kept, long_line.size()}, {2, kept, long_line.size()}}},
           Case{std::string(kKeptLineBytes, 'y') + "\r\n", {{1, std::string(kKeptLineBytes, 'y'), kKeptLineBytes}}},
           Case{std::string(kKeptLineBytes - 1, 'y') + "\r\n", {{1, std::string(kKeptLineBytes - 1, 'y'), kKeptLineBytes - 1}}},
           Case{std::string("\0\n", 2), {{1, std::string(1, '\0'), 1}}},
       }) {
    // One-byte reads and one-byte buffers part CR from LF, so the splitter has to remember a CR
    // across reads.
    for (const std::size_t piece : {0, 1, 2, 3, 49, 50})
      for (const std::size_t buffer : {1, 4, 64, 4096})
        EXPECT_EQ(split(c.input, piece, buffer), c.lines) << "piece " << piece << ", buffer " << buffer;
  }
}

// Slots are reused without a reset. A job that was not run would leave -1 or the number of an
// earlier job, and either differs from the number expected.
struct OrderSlot {
  int job = 0;
  int result = -1;
  void work() {
    // Every fifth job is slow, so with several workers later jobs can finish first and the order
    // is really put to the test.
    if (job % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    result = job;
  }
};

TEST(OrderedWorkers, ResultsComeBackInTheOrderOfTheJobs) {
  for (const unsigned workers : {0u, 1u, 4u}) {
    std::vector<OrderSlot> slots(3);
    std::vector<int> results;
    {
      // The pool works on the caller's slots, so they are declared outside this block and outlive
      // it.
      OrderedWorkers<OrderSlot> pool(slots, workers);
      for (int job = 0; job < 400; ++job) {
        if (pool.full()) {
          // The result is copied out before the release, which frees the slot for another job.
          results.push_back(pool.wait_oldest().result);
          pool.release_oldest();
        }
        // The job is filled in before submit(), since from then on a worker may be using the slot.
        pool.free_slot().job = job;
        pool.submit();
      }
      // The loop above waits only when the pool is full, so the last jobs are still inside and are
      // collected here.
      while (!pool.empty()) {
        results.push_back(pool.wait_oldest().result);
        pool.release_oldest();
      }
    }
    ASSERT_EQ(results.size(), 400u);
    for (int job = 0; job < 400; ++job) ASSERT_EQ(results[static_cast<std::size_t>(job)], job) << workers;
  }
}

// Replays what was written to a terminal: a CR returns to the start of the
// line, an LF starts a new one; the lines as they stay on the screen.
std::vector<std::string> screen(const std::string& written) {
  std::vector<std::string> lines{""};
  std::size_t column = 0;
  for (const char c : written) {
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      lines.push_back("");
      column = 0;
    } else {
      std::string& line = lines.back();
      // Overwrites in place as a terminal does: a shorter line drawn over a longer one leaves the
      // old tail visible unless spaces cover it.
      if (column < line.size()) line[column] = c; else line.push_back(c);
      ++column;
    }
  }
  // For a line of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the whole line
  // is erased.
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

// Runs quorvex-cli with standard error on a fake terminal and a clock that
// moves 0.3 s every time it is read.
test::CliRun run_on_terminal(std::vector<std::string> words, std::string_view input, bool terminal) {
  std::vector<char*> argv;
  words.insert(words.begin(), "quorvex-cli");
  // Taken only after the insert above, which may move the strings and leave earlier pointers
  // dangling.
  for (std::string& w : words) argv.push_back(w.data());
  test::StringInput in{std::string(input)};
  test::StringOutput out, err;
  std::uint64_t now = 0;
  const CliEnvironment env{in, out, err, false, terminal, [&] { return now += 300'000'000; }, 0};
  const int status = run_cli(static_cast<int>(argv.size()), argv.data(), env);
  return {status, out.text, err.text};
}

TEST(Progress, ShownOnATerminalForAFileAndErasedAtTheEnd) {
  const test::TempFile shorts(std::string(1 << 20, '\x11'));
  const test::CliRun r = run_on_terminal({"dump", "-t", "short", shorts.path()}, "", true);
  EXPECT_EQ(r.status, 0);
  // The file is 1 << 20 bytes, hence the fixed total of 1.0 MiB. Trailing blanks are allowed
  // because a redraw may have to cover a longer line.
  const std::regex line(R"(\rquorvex-cli: [0-9.]+ (B|KiB|MiB) / 1\.0 MiB \([0-9]+%\), [0-9.]+ (B|KiB|MiB)/s *)");
  std::size_t drawn = 0;
  for (std::size_t at = 0; (at = r.err.find("\rquorvex-cli: ", at)) != std::string::npos; ++at, ++drawn) {
    const std::size_t end = r.err.find('\r', at + 1);
    const std::string one = r.err.substr(at, end - at);
    EXPECT_TRUE(std::regex_match(one, line)) << one;
  }
  EXPECT_GT(drawn, 2u);
  EXPECT_EQ(screen(r.err), std::vector<std::string>{""}) << "nothing stays";
}

TEST(Progress, StaysOutOfTheWayOfMessages) {
  std::string lines;
  for (int i = 0; i < 60000; ++i) lines += i == 40000 ? "1.2.3\n" : "1.5\n";
  const test::TempFile file(lines);
  const test::CliRun r = run_on_terminal({"encode", file.path()}, "", true);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\rquorvex-cli: "), std::string::npos);
  EXPECT_EQ(screen(r.err), (std::vector<std::string>{"quorvex-cli: line 40001: You wrongly entered...: 1.2.3", ""}));
}

TEST(Progress, NotWithoutATerminalOrWithoutAKnownSize) {
  const test::TempFile shorts(std::string(1 << 20, '\x11'));
  EXPECT_EQ(run_on_terminal({"dump", shorts.path()}, "", false).err, "");
  EXPECT_EQ(run_on_terminal({"dump"}, std::string(1 << 20, '\x11'), true).err, "");  // a pipe
}

TEST(TextBuffer, EscapingLeavesOnlyPrintableAscii) {
  struct Case {
    std::string_view text, shown;
  };
  for (const Case& c : {
           Case{"1.5e-3 abc", "1.5e-3 abc"},
           Case{"\x1b[2J", "\\x1b[2J"},
           Case{"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
           Case{"caf\xc3\xa9 \x7f", "caf\\xc3\\xa9 \\x7f"},
           Case{"a\\x1b", "a\\\\x1b"},  // a backslash in the text cannot pass for an escape
           Case{std::string_view("\0", 1), "\\x00"},
       }) {
    std::string shown;
    append_escaped(shown, c.text);
    EXPECT_EQ(shown, c.shown);
    // A buffer of exactly the escaped size must hold the whole result, so escaping may not need a
    // spare byte.
    TextBuffer fixed(c.shown.size());
    append_escaped(fixed, c.text);
    EXPECT_EQ(fixed.view(), c.shown);
  }
  TextBuffer small(4);
  small.append("abcdef");
  EXPECT_EQ(small.view(), "abcd");  // dropped, never written past the end
}

TEST(Options, CountsAreDecimalOrHex) {
  struct Case {
    std::string_view text;
    std::optional<std::uint64_t> value;
  };
  // A leading zero does not mean octal: "010" is ten. UINT64_MAX is accepted in both bases and one
  // more is refused rather than wrapped; a sign, a space or a trailing letter rejects the whole
  // text.
  for (const Case& c : {
           Case{"0", 0}, Case{"4096", 4096}, Case{"0x1000", 4096}, Case{"0X1f", 31}, Case{"010", 10},
           Case{"18446744073709551615", UINT64_MAX}, Case{"0xffffffffffffffff", UINT64_MAX},
           Case{"18446744073709551616", std::nullopt}, Case{"0x10000000000000000", std::nullopt},
           Case{"", std::nullopt}, Case{"0x", std::nullopt}, Case{"-1", std::nullopt}, Case{"+1", std::nullopt},
           Case{" 1", std::nullopt}, Case{"1k", std::nullopt}, Case{"0x1g", std::nullopt},
       })
    EXPECT_EQ(parse_count(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace quorvex
