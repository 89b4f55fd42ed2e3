// What dump and encode share: their input (FILE, or standard input for none
// or "-"), the progress line, standard output with its write errors,
// messages, and the exit status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli_environment.h"
#include "progress.h"
#include "stream_io.h"

namespace quorvex {

class StreamSession {
 public:
  explicit StreamSession(const CliEnvironment& env) : env_(env) {}
  StreamSession(const StreamSession&) = delete;
  StreamSession& operator=(const StreamSession&) = delete;
  // Erases the progress line also when an exception (std::bad_alloc) ends
  // the work early.
  ~StreamSession() {
    if (progress_) progress_->clear();
  }

  // Opens `file` (nullptr or "-": standard input) and starts the progress
  // clock.  On failure (also when standard output is the same regular
  // file) writes one message naming it and returns false; the exit status
  // is then kExitTrouble.
  bool open(const char* file);
  Input& input() { return *input_; }
  // Where the input is read to, 256 KiB.
  std::span<char> read_buffer() { return {read_buffer_.get(), kReadSize}; }

  // `done` bytes of the input are through.
  void progress(std::uint64_t done) {
    if (progress_) progress_->update(done);
  }

  // Writes on standard output: whole lines, or with values_of whole values.
  // False once a write has failed (with a message), or the reader has gone
  // or a signal stopped the program (quietly): stop then.
  bool write(std::string_view text);
  // The output is raw values of `bytes` bytes each, not lines.
  void values_of(std::size_t bytes) { record_size_ = bytes; }
  // A message line, "quorvex-cli: " and `text`, on standard error; the exit
  // status is then at least `status`.
  void message(std::string_view text, int status);
  // The same for whole message lines already built.
  void report(std::string_view lines, int status);
  // The input could not be read on: a message naming it.  None when a
  // signal stopped the read: the program ends by that signal.
  void read_failed(int error) {
    if (error != kReadInterrupted) message(name_ + ": " + error_text(error), kExitTrouble);
  }

  // Erases the progress line; the exit status.
  int finish();

 private:
  static constexpr std::size_t kReadSize = 256 * 1024;

  const CliEnvironment& env_;
  std::unique_ptr<char[]> read_buffer_ = std::make_unique_for_overwrite<char[]>(kReadSize);
  InputFile file_;
  std::optional<FdInput> file_input_;
  Input* input_ = nullptr;
  std::string name_;
  std::optional<Progress> progress_;
  int status_ = kExitSuccess;
  bool stopped_ = false;
  std::size_t record_size_ = 0;  // 0: lines
};

}  // namespace quorvex
