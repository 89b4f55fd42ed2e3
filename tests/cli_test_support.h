// Runs quorvex-cli's run_cli in the test process: standard input from a
// string, read in pieces of a chosen size; standard output and error caught
// in strings, each able to fail with a chosen errno value; the terminal and
// the clock faked.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"
#include "cli_environment.h"
#include "stream_io.h"

namespace quorvex::test {

// A string read in pieces of at most `piece` bytes (0: all at once); with
// `error`, the read after the whole string fails with it.
class StringInput final : public Input {
 public:
  explicit StringInput(std::string data, std::size_t piece = 0, int error = 0)
      : data_(std::move(data)), piece_(piece), error_(error) {}
  IoResult read(char* buffer, std::size_t size) override {
    if (at_ == data_.size() && error_ != 0) return {0, error_};
    std::size_t n = std::min(size, data_.size() - at_);
    if (piece_ != 0) n = std::min(n, piece_);
    std::memcpy(buffer, data_.data() + at_, n);
    at_ += n;
    return {n, 0};
  }

 private:
  std::string data_;
  std::size_t piece_;
  int error_;
  std::size_t at_ = 0;
};

// Catches what is written; with `error`, every write after the first
// `room` bytes fails with it (the bytes that fitted are kept).
class StringOutput final : public Output {
 public:
  explicit StringOutput(int error = 0, std::size_t room = 0) : error_(error), room_(room) {}
  int write(std::string_view text) override {
    ++writes;
    if (error_ != 0 && this->text.size() + text.size() > room_) {
      const std::size_t fits = room_ > this->text.size() ? room_ - this->text.size() : 0;
      this->text.append(text.substr(0, fits));
      return error_;
    }
    this->text.append(text);
    return 0;
  }
  std::string text;
  int writes = 0;

 private:
  int error_;
  std::size_t room_;
};

struct CliRun {
  int status;
  std::string out, err;
};

// How a run is set up besides its arguments.
struct RunSetup {
  std::string input;         // standard input
  std::size_t piece = 0;     // read size of standard input (0: all at once)
  int input_error = 0;       // the read after the input fails with this
  int out_error = 0;         // writes on standard output fail with this...
  std::size_t out_room = 0;  // ...after so many bytes
  unsigned workers = 0;
};

// `args` without the program's name.
inline CliRun run_with(const std::vector<std::string>& args, const RunSetup& setup = {}) {
  std::vector<std::string> words{"quorvex-cli"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  StringInput in(setup.input, setup.piece, setup.input_error);
  StringOutput out(setup.out_error, setup.out_room), err;
  const CliEnvironment env{in, out, err, false, false, monotonic_nanoseconds, setup.workers};
  const int status = run_cli(static_cast<int>(words.size()), argv.data(), env);
  return {status, out.text, err.text};
}

// A file in the temporary folder, removed with the object.
class TempFile {
 public:
  explicit TempFile(std::string_view bytes) {
    char name[] = "/tmp/quorvex-cli-test-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    path_ = name;
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t put = ::write(fd, bytes.data() + at, bytes.size() - at);
      if (put <= 0) std::abort();
      at += static_cast<std::size_t>(put);
    }
    ::close(fd);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The errno text as the program writes it.
inline std::string errno_text(int error) { return std::strerror(error); }

}  // namespace quorvex::test
