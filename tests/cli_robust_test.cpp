// quorvex-cli under terminals and pipes, in the test process: texts from
// outside escaped only on a terminal, the progress line on narrow
// terminals, output written whenever the input waits, output refused when
// it is the input.  cli_process_test.cpp runs the real program for what
// only a process shows (signals, a pseudo-terminal, a limited address
// space).
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <cwctype>
#include <random>

#include "cli_test_support.h"
#include "commit.h"
#include "text_buffer.h"
#include "terminal_screen.h"

namespace quorvex {
namespace {

// Runs quorvex-cli with the terminal flags and the terminal width given.
struct TerminalRun {
  bool out_terminal = false, err_terminal = false;
  unsigned columns = 0;
  std::uint64_t tick = 300'000'000;  // the fake clock moves this much at every reading
};
test::CliRun run_on(const std::vector<std::string>& args, const TerminalRun& setup, const std::string& input = "") {
  std::vector<std::string> words{"quorvex-cli"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  test::StringInput in(input);
  test::StringOutput out, err;
  std::uint64_t now = 0;
  const CliEnvironment env{in,    out, err, setup.out_terminal, setup.err_terminal, [&] { return now += setup.tick; },
                           0,     [&] { return setup.columns; }};
  const int status = run_cli(static_cast<int>(words.size()), argv.data(), env);
  return {status, out.text, err.text};
}

// The reference for what a terminal is shown: the C library's UTF-8
// decoder (C.UTF-8) and its control class; a byte where no character
// starts, and every byte of a control character, as \xhh.
std::string terminal_reference(std::string_view bytes) {
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) ADD_FAILURE() << "no C.UTF-8 locale";
  std::string shown;
  while (!bytes.empty()) {
    std::mbstate_t state{};
    wchar_t c = 0;
    const std::size_t n = std::mbrtowc(&c, bytes.data(), bytes.size(), &state);
    std::size_t take = n == 0 ? 1 : n;  // the NUL character is one byte
    // glibc also decodes the four-byte forms beyond U+10FFFF, which UTF-8
    // does not have (RFC 3629).
    const bool valid = n != static_cast<std::size_t>(-1) && n != static_cast<std::size_t>(-2) &&
                       static_cast<std::uint32_t>(c) <= 0x10ffff;
    if (!valid) take = 1;
    if (valid && !std::iswcntrl(static_cast<wint_t>(c))) {
      shown.append(bytes.substr(0, take));
    } else {
      for (const char b : bytes.substr(0, take)) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(b));
        shown += hex;
      }
    }
    bytes.remove_prefix(take);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return shown;
}

TEST(TerminalText, ControlAndMalformedBytesAreEscapedAsTheCLibraryReadsThem) {
  std::vector<std::string> texts{
      "1.5", "caf\xc3\xa9", "\x1b[2J\x1b]0;title\x07", "a\\x1b", std::string("\0", 1), "\x7f",
      "\xc2\x9b" "31m",          // CSI as a C1 character in UTF-8
      "\xe2\x80\xa8|\xe2\x80\xa9", // the line and paragraph separators
      "\xc0\xaf", "\xe0\x80\xaf",  // overlong forms
      "\xed\xa0\x80",              // a surrogate
      "\xf4\x90\x80\x80",          // beyond U+10FFFF
      "\xf0\x9f\x98\x80", "\xef\xbf\xbf", "\xe2\x82", "\xe2\x82\xac", "\xff\xfe", "\x80", "\xc3",
  };
  std::mt19937 random(7);
  const std::string alphabet = std::string("\x00\x1b\x7f\x80\x9b\xa0\xbf\xc2\xc3\xe0\xe2\xed\xef\xf0\xf4\xf5\xff" "aZ\\", 21);
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    for (int k = static_cast<int>(random() % 9); k > 0; --k) text += alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    std::string shown;
    append_for_terminal(shown, text);
    std::string seen;
    append_escaped(seen, text);
    ASSERT_EQ(shown, terminal_reference(text)) << seen;
  }
}

// encode --raw refuses a terminal on standard output before it reads
// anything; a pipe or a file gets the bytes, and the texts of encode
// without --raw go to a terminal as ever.
TEST(TerminalText, RawBytesOnlyWhereTheOutputIsRedirected) {
  const std::string input = "27\n91\n50\n74\n";
  const test::CliRun refused = run_on({"encode", "-t", "uint8", "--raw"}, {.out_terminal = true}, input);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "quorvex-cli: --raw: binary output not written to a terminal (redirect standard output)\n"
                         "Try 'quorvex-cli --help' for more information.\n");
  const test::CliRun piped = run_on({"encode", "-t", "uint8", "--raw"}, {.err_terminal = true}, input);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, "\x1b[2J");
  const test::CliRun text = run_on({"encode", "-t", "uint8"}, {.out_terminal = true}, input);
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, "1b\n5b\n32\n4a\n");
}

// The texts the actions echo (a rejected text stays in its field, and its
// message names it) reach a terminal escaped, and a file or pipe as typed.
TEST(TerminalText, RejectedTextsAreEscapedOnATerminalOnly) {
  // Neither bytes nor a number: every field rejects it.
  const std::string text = "1.2.3\x1b]0;owned\x07 caf\xc3\xa9";
  for (const FieldId field : {FieldId::Hex, FieldId::Swapped, FieldId::Value}) {
    const std::string option = field == FieldId::Hex ? "-x" : field == FieldId::Swapped ? "-s" : "-v";
    const std::string line = field == FieldId::Hex ? "Hex: " : field == FieldId::Swapped ? "Hex - byteswapped: " : "Value: ";
    const std::string message = std::string(kErrorCaption) + ": ";
    for (const bool out_terminal : {false, true})
      for (const bool err_terminal : {false, true}) {
        const test::CliRun r = run_on({option, text}, {out_terminal, err_terminal});
        EXPECT_EQ(r.status, 1);
        const std::string on_out = out_terminal ? terminal_reference(text) : text;
        const std::string on_err = err_terminal ? terminal_reference(text) : text;
        EXPECT_EQ(r.err, message + on_err + "\n") << option << out_terminal << err_terminal;
        EXPECT_NE(r.out.find(line + on_out + "\n"), std::string::npos) << option << out_terminal << err_terminal;
        if (out_terminal) {
          EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
        }
      }
  }
  // What the program writes itself is the same on a terminal.
  EXPECT_EQ(run_on({"-t", "float", "-v", "0.1", "--explain"}, {true, true}).out,
            test::run_with({"-t", "float", "-v", "0.1", "--explain"}).out);
}

TEST(Progress, FitsOneRowOnEveryWidth) {
  const test::TempFile shorts(std::string(1 << 18, '\x11'));
  std::size_t full_forms = 0;
  for (unsigned columns = 1; columns <= 100; ++columns) {
    // A slow clock on a big file: the line is drawn, and redrawn with
    // shorter numbers after longer ones.
    const test::CliRun r = run_on({"dump", "-t", "short", shorts.path()}, {false, true, columns, 40'000'000});
    EXPECT_EQ(r.status, 0);
    const test::Screen s = test::replay(r.err, columns);
    EXPECT_FALSE(s.wrapped) << columns;
    EXPECT_LT(s.widest, columns) << "the last column stays free";
    EXPECT_EQ(s.rows, std::vector<std::string>{""}) << columns << ": nothing stays";
    EXPECT_EQ(r.err.find('\n'), std::string::npos);
    if (columns > 1) {
      EXPECT_NE(r.err.find("\r"), std::string::npos) << columns;
    }
    full_forms += r.err.find("\rquorvex-cli: ") != std::string::npos;
  }
  EXPECT_GT(full_forms, 30u);  // wide terminals get the whole line
  // Unknown width: 80 columns.
  const test::CliRun unknown = run_on({"dump", "-t", "short", shorts.path()}, {false, true, 0});
  EXPECT_NE(unknown.err.find("\rquorvex-cli: "), std::string::npos);
}

// An input that has, now and then, nothing ready: each read records how
// much output was written before it, so that the test can tell whether the
// output waited for input that was not there.
class StallingInput final : public Input {
 public:
  // `pieces` come one per read; after each, the input has nothing ready
  // until the next read.
  explicit StallingInput(std::vector<std::string> pieces, const test::StringOutput& out)
      : pieces_(std::move(pieces)), out_(out) {}
  IoResult read(char* buffer, std::size_t size) override {
    written_before_read.push_back(out_.text.size());
    if (next_ == pieces_.size()) return {0, 0};
    const std::string& piece = pieces_[next_++];
    if (piece.size() > size) ADD_FAILURE() << "piece too big";
    std::memcpy(buffer, piece.data(), piece.size());
    return {piece.size(), 0};
  }
  bool would_block() override { return next_ < pieces_.size(); }
  std::vector<std::size_t> written_before_read;

 private:
  std::vector<std::string> pieces_;
  const test::StringOutput& out_;
  std::size_t next_ = 0;
};

// The output is what the whole input gives at once, and before each read
// that would have waited, all that the input so far gives.
TEST(CoProcess, EverythingFormattedIsWrittenBeforeAReadThatWaits) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> pieces;
  };
  std::string many;
  for (int i = 0; i < 5000; ++i) many += std::to_string(i) + "\n";
  std::string doubles;
  for (int i = 0; i < 3000; ++i) doubles += std::string("\0\0\0\0\0\0\xf8\x3f", 8);
  for (const Case& c : {
           Case{{"encode"}, {"1.5\n", "2.5\n0.1\n", "7"}},
           Case{{"encode", "-t", "float"}, {"1.5\n2", ".5\n", many, "1.2.3\n4\n"}},  // a line cut by a pause
           Case{{"dump"}, {std::string("\0\0\0\0\0\0\xf8\x3f", 8), std::string("\0\0\0\0", 4),
                           std::string("\0\0\xf8\x3f", 4), doubles}},
           Case{{"dump", "-t", "short", "--stride", "3"}, {"ab", "c", "de", "fgh", "i"}},
       }) {
    std::string whole_input;
    for (const std::string& p : c.pieces) whole_input += p;
    const test::CliRun whole = test::run_with(c.args, test::RunSetup{whole_input});
    for (const unsigned workers : {0u, 3u}) {
      std::vector<std::string> words{"quorvex-cli"};
      words.insert(words.end(), c.args.begin(), c.args.end());
      std::vector<char*> argv;
      for (std::string& w : words) argv.push_back(w.data());
      test::StringOutput out, err;
      StallingInput in(c.pieces, out);
      const CliEnvironment env{in, out, err, false, false, monotonic_nanoseconds, workers};
      const int status = run_cli(static_cast<int>(words.size()), argv.data(), env);
      EXPECT_EQ(status, whole.status);
      EXPECT_EQ(out.text, whole.out);
      EXPECT_EQ(err.text, whole.err);
      // Before the read of piece k, the output of every whole line or value
      // in pieces 0 .. k-1 is out: what the same command gives for them.
      std::string before;
      for (std::size_t k = 0; k + 1 < c.pieces.size(); ++k) {
        before += c.pieces[k];
        std::string complete = before;
        if (c.args[0] == "encode") complete.erase(complete.rfind('\n') + 1);
        const std::string expected = test::run_with(c.args, test::RunSetup{complete}).out;
        ASSERT_LT(k + 1, in.written_before_read.size());
        EXPECT_EQ(in.written_before_read[k + 1], expected.size()) << words[1] << " piece " << k << " workers " << workers;
      }
    }
  }
}

// Standard output the same regular file as the input: refused before any
// read, as it would grow for as long as it is read.
TEST(SameFile, OutputThatIsTheInputIsRefused) {
  const std::string bytes("\0\0\0\0\0\0\xf8\x3f", 8);
  const test::TempFile file(bytes);
  const test::TempFile other("");
  for (const bool through_standard_input : {false, true})
    for (const std::string& sub : {std::string("dump"), std::string("encode")}) {
      const int in_fd = ::open(file.path().c_str(), O_RDONLY);
      const int out_fd = ::open(file.path().c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(in_fd, 0);
      ASSERT_GE(out_fd, 0);
      std::vector<std::string> words{"quorvex-cli", sub};
      if (!through_standard_input) words.push_back(file.path());
      std::vector<char*> argv;
      for (std::string& w : words) argv.push_back(w.data());
      FdInput in(in_fd);
      FdOutput out(out_fd);
      test::StringOutput err;
      const CliEnvironment env{in, out, err, false, false, monotonic_nanoseconds, 0};
      EXPECT_EQ(run_cli(static_cast<int>(words.size()), argv.data(), env), 2);
      const std::string name = through_standard_input ? "standard input" : "'" + file.path() + "'";
      EXPECT_EQ(err.text, "quorvex-cli: " + name + ": input file is output file\n");
      EXPECT_EQ(::lseek(in_fd, 0, SEEK_CUR), 0) << "nothing was read";
      ::close(in_fd);
      ::close(out_fd);
    }
  // Another file, and a pipe, are written as usual.
  const int other_fd = ::open(other.path().c_str(), O_WRONLY);
  FdOutput to_other(other_fd);
  test::StringInput none("");
  test::StringOutput err;
  std::string words[] = {"quorvex-cli", "dump", file.path()};
  char* argv[] = {words[0].data(), words[1].data(), words[2].data()};
  const CliEnvironment env{none, to_other, err, false, false, monotonic_nanoseconds, 0};
  EXPECT_EQ(run_cli(3, argv, env), 0);
  EXPECT_EQ(err.text, "");
  EXPECT_GT(::lseek(other_fd, 0, SEEK_CUR), 0);
  ::close(other_fd);
}

}  // namespace
}  // namespace quorvex
