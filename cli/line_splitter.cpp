/*
 * Cuts the bytes of successive reads into lines. next() searches the unread part of the buffer for
 * LF and hands out a view straight into it when the whole line lies there; otherwise the pieces
 * gather in carried_ across reads until an LF or the end of input lets finish_carried() deliver
 * them.
 */
#include "line_splitter.h"

#include <algorithm>
#include <cstring>

namespace quorvex {

LineSplitter::LineSplitter(Input& input, std::span<char> buffer) : input_(input), buffer_(buffer) {}

bool LineSplitter::next(Line& line) {
  const bool waited = stalled_;  // told the caller once: now read, waiting if need be
  stalled_ = false;
  for (;;) {
    if (begin_ == filled_) {
      if (at_end_) return false;
      if (!waited && input_.would_block()) {
        stalled_ = true;
        return false;
      }
      const IoResult r = input_.read(buffer_.data(), buffer_.size());
      if (r.error != 0 || r.bytes == 0) {
        at_end_ = true;
        error_ = r.error;
        if (r.error != 0 || !carrying_) return false;
        finish_carried(line);  // the last line, without a line end
        return true;
      }
      begin_ = 0;
      filled_ = r.bytes;
    }
    const char* start = buffer_.data() + begin_;
    const std::size_t available = filled_ - begin_;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', available));
    const std::size_t size = lf != nullptr ? static_cast<std::size_t>(lf - start) : available;
    const std::size_t passed = lf != nullptr ? size + 1 : size;
    begin_ += passed;
    position_ += passed;

    if (lf != nullptr && !carrying_) {  // the whole line lies in this read
      // The view points into buffer_, which the next read overwrites.
      const std::size_t length = size > 0 && start[size - 1] == '\r' ? size - 1 : size;
      line = {++number_, {start, std::min(length, kKeptLineBytes)}, length};
      return true;
    }
    carrying_ = true;
    // Kept bytes stop at the limit, while carried_length_ goes on counting, so whole() can tell a
    // cut line.
    const std::size_t kept = std::min(size, kKeptLineBytes - carried_kept_);
    std::memcpy(carried_ + carried_kept_, start, kept);
    carried_kept_ += kept;
    carried_length_ += size;
    // An empty piece leaves the last byte alone: with "ab\r" in one read and "\n" in the next, the
    // CR is still recognized.
    if (size > 0) carried_last_ = start[size - 1];
    if (lf != nullptr) {
      if (carried_last_ == '\r') --carried_length_;  // CR LF
      finish_carried(line);
      return true;
    }
  }
}

void LineSplitter::finish_carried(Line& line) {
  // For that "ab\r", 3 bytes were kept but the length is now 2, so the CR drops out of the text.
  const auto kept = static_cast<std::size_t>(std::min<std::uint64_t>(carried_kept_, carried_length_));
  line = {++number_, {carried_, kept}, carried_length_};
  carrying_ = false;
  carried_kept_ = 0;
  carried_length_ = 0;
  carried_last_ = 0;
}

}  // namespace quorvex
