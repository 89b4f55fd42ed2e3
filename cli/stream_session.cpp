#include "stream_session.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "options.h"

namespace quorvex {

bool StreamSession::open(const char* file) {
  if (file == nullptr || std::string_view(file) == "-") {
    input_ = &env_.standard_input;
    name_ = "standard input";
  } else {
    name_ = quoted(file);  // a hostile name must not drive the terminal
    // A name for a standard stream that was closed (/dev/stdin) opens its
    // stand-in: it cannot be read, as the closed stream could not.
    int error = file_.open(file);
    if (error == 0 && env_.closed_standard_streams.stands_in(file_.fd())) error = EBADF;
    if (error != 0) {
      message(name_ + ": " + error_text(error), kExitTrouble);
      return false;
    }
    input_ = &file_input_.emplace(file_.fd());
  }
  // Output appended to its own input would grow for as long as it is read
  // (dump x >> x), so that is refused before anything is read, as cat does.
  const std::optional<FileIdentity> in = input_->file_identity();
  if (in && in == env_.standard_output.file_identity()) {
    message(name_ + ": input file is output file", kExitTrouble);
    return false;
  }
  const std::optional<std::uint64_t> total = input_->remaining_size();
  progress_.emplace(env_.standard_error, env_.standard_error_is_terminal && total.has_value(), total.value_or(0),
                    env_.clock, env_.standard_error_columns);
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
