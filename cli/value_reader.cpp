/*
 * Cuts a byte stream into fixed-size values: the caller repeats read(), which calls fill()
 * whenever the buffer is used up. Each pass of its loop either discards bytes still owed to skip_
 * or adds bytes to partial_. Both outlast a call, so a value or gap may span reads. Once end_
 * leaves Reading, later calls return 0.
 */
#include "value_reader.h"

#include <algorithm>
#include <cstring>

namespace quorvex {

ValueReader::ValueReader(Input& input, std::span<char> buffer, const ValueLayout& layout)
    : input_(input), buffer_(buffer), layout_(layout), skip_(layout.offset) {}

bool ValueReader::fill() {
  const IoResult r = input_.read(buffer_.data(), buffer_.size());
  if (r.error != 0) {
    end_ = ValueEnd::ReadError;
    error_ = r.error;
    return false;
  }
  if (r.bytes == 0) {
    // An offset equal to the input's length leaves skip_ at 0 and gives EndOfInput, as does
    // running out in the padding after a value.
    end_ = in_offset_ && skip_ > 0 ? ValueEnd::OffsetBeyondEnd
           : partial_size_ > 0     ? ValueEnd::LeftOver
                                   : ValueEnd::EndOfInput;
    return false;
  }
  begin_ = 0;
  filled_ = r.bytes;
  return true;
}

std::size_t ValueReader::read(std::uint8_t* values, std::size_t max, std::uint64_t& first_offset) {
  if (!started_) {
    started_ = true;
    // This may cover only part of the offset; the loop discards the rest through the buffer.
    const std::uint64_t skipped = skip_ > 0 ? input_.skip_without_reading(skip_) : 0;
    position_ += skipped;
    skip_ -= skipped;
  }
  const auto n = static_cast<std::size_t>(layout_.size);
  bool waited = stalled_;  // told the caller once: now read, waiting if need be
  stalled_ = false;
  std::size_t got = 0;
  while (got < max && end_ == ValueEnd::Reading) {
    if (values_read_ == layout_.count) {
      end_ = ValueEnd::CountReached;
      break;
    }
    if (begin_ == filled_) {
      if (!waited && input_.would_block()) {
        stalled_ = true;
        break;
      }
      // Permission to wait covers one fill; the next asks would_block() again.
      waited = false;
      if (!fill()) break;
    }
    const std::size_t available = filled_ - begin_;
    if (skip_ > 0) {  // the leading offset, or the rest of a record
      const auto passed = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, available));
      begin_ += passed;
      position_ += passed;
      skip_ -= passed;
      continue;
    }
    in_offset_ = false;
    if (partial_size_ == 0) value_offset_ = position_;
    const std::size_t taken = std::min(n - partial_size_, available);
    std::memcpy(partial_ + partial_size_, buffer_.data() + begin_, taken);
    partial_size_ += taken;
    begin_ += taken;
    position_ += taken;
    if (partial_size_ < n) continue;  // the value goes on in the next read
    if (got == 0) first_offset = value_offset_;
    std::memcpy(values + got * n, partial_, n);
    ++got;
    ++values_read_;
    partial_size_ = 0;
    // Size 2 and stride 3 leave 1 byte to pass; a stride below n would wrap around.
    skip_ = layout_.stride - n;
  }
  return got;
}

}  // namespace quorvex
