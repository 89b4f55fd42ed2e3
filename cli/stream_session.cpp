#include "stream_session.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "options.h"

namespace quorvex {

bool StreamSession::open_input(OpenInput& in, const char* file) {
  in.buffer = std::make_unique_for_overwrite<char[]>(kReadSize);
  if (file == nullptr || std::string_view(file) == "-") {
    in.input = &env_.standard_input;
    in.name = "standard input";
  } else {
    in.name = quoted(file);  // a hostile name must not drive the terminal
    // A name for a standard stream that was closed (/dev/stdin) opens its
    // stand-in: it cannot be read, as the closed stream could not.
    int error = in.file.open(file);
    if (error == 0 && env_.closed_standard_streams.stands_in(in.file.fd())) error = EBADF;
    if (error != 0) {
      message(in.name + ": " + error_text(error), kExitTrouble);
      return false;
    }
    in.input = &in.file_input.emplace(in.file.fd());
  }
  // Output appended to its own input would grow for as long as it is read
  // (dump x >> x), so that is refused before anything is read, as cat does.
  const std::optional<FileIdentity> identity = in.input->file_identity();
  if (identity && identity == env_.standard_output.file_identity()) {
    message(in.name + ": input file is output file", kExitTrouble);
    return false;
  }
  return true;
}

void StreamSession::start_progress(std::optional<std::uint64_t> total) {
  progress_.emplace(env_.standard_error, env_.standard_error_is_terminal && total.has_value(), total.value_or(0),
                    env_.clock, env_.standard_error_columns);
}

bool StreamSession::open(const char* file) {
  if (!open_input(inputs_[0], file)) return false;
  start_progress(inputs_[0].input->remaining_size());
  return true;
}

bool StreamSession::open(const char* first, const char* second) {
  if (!open_input(inputs_[0], first) || !open_input(inputs_[1], second)) return false;
  const std::optional<std::uint64_t> a = inputs_[0].input->remaining_size(), b = inputs_[1].input->remaining_size();
  start_progress(a && b ? std::optional<std::uint64_t>(*a + *b) : std::nullopt);
  return true;
}

bool StreamSession::write(std::string_view text) {
  if (stopped_) return false;
  if (text.empty()) return true;
  if (env_.standard_output_is_terminal && progress_) progress_->clear();  // the line would sit amid the output
  if (const int error = env_.standard_output.write_records(text, record_size_); error != 0) {
    stopped_ = true;
    if (progress_) progress_->clear();
    status_ = std::max(status_, report_write_error(env_, error));
    return false;
  }
  return true;
}

void StreamSession::message(std::string_view text, int status) {
  report("quorvex-cli: " + std::string(text) + "\n", status);
}

void StreamSession::report(std::string_view lines, int status) {
  if (progress_) progress_->clear();
  env_.standard_error.write(lines);  // nothing is left to tell if this fails
  status_ = std::max(status_, status);
}

int StreamSession::finish() {
  if (progress_) progress_->clear();
  return status_;
}

}  // namespace quorvex
