// What the stream commands share: their input (FILE, or standard input for none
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
  // Two inputs read in step (cmp), each opened as open() opens one (at most
  // one of them standard input); the progress line counts both.
  bool open(const char* first, const char* second);
  Input& input(std::size_t which = 0) { return *inputs_[which].input; }
  // Where an input is read to, 256 KiB.
  std::span<char> read_buffer(std::size_t which = 0) { return {inputs_[which].buffer.get(), kReadSize}; }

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
  void read_failed(int error, std::size_t which = 0) {
    if (error != kReadInterrupted) message(inputs_[which].name + ": " + error_text(error), kExitTrouble);
  }

  // Erases the progress line; the exit status.
  int finish();

 private:
  static constexpr std::size_t kReadSize = 256 * 1024;

  // One input: FILE or standard input, its name in messages and its buffer.
  struct OpenInput {
    InputFile file;
    std::optional<FdInput> file_input;
    Input* input = nullptr;
    std::string name;
    std::unique_ptr<char[]> buffer;
  };
  bool open_input(OpenInput& in, const char* file);
  void start_progress(std::optional<std::uint64_t> total);

  const CliEnvironment& env_;
  OpenInput inputs_[2];
  std::optional<Progress> progress_;
  int status_ = kExitSuccess;
  bool stopped_ = false;
  std::size_t record_size_ = 0;  // 0: lines
};

}  // namespace quorvex
