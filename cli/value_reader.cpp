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

std::size_t ValueReader::ready(bool& waited) {
  for (;;) {
    if (begin_ == filled_) {
      if (!waited && input_.would_block()) {
        stalled_ = true;
        return 0;
      }
      waited = false;
      if (!fill()) return 0;
    }
    const std::size_t available = filled_ - begin_;
    if (skip_ == 0) {
      in_offset_ = false;
      return available;
    }
    // The leading offset, the rest of a record, or the way to the next value.
    const auto passed = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, available));
    begin_ += passed;
    position_ += passed;
    skip_ -= passed;
  }
}

std::size_t ValueReader::take(std::uint8_t* to, std::size_t count) {
  std::memcpy(to, buffer_.data() + begin_, count);
  begin_ += count;
  position_ += count;
  return count;
}

void ValueReader::start() {
  if (started_) return;
  started_ = true;
  const std::uint64_t skipped = skip_ > 0 ? input_.skip_without_reading(skip_) : 0;
  position_ += skipped;
  skip_ -= skipped;
}

std::size_t ValueReader::read(std::uint8_t* values, std::size_t max, std::uint64_t& first_offset) {
  start();
  const auto n = static_cast<std::size_t>(layout_.size);
  bool waited = stalled_;  // told the caller once: now read, waiting if need be
  stalled_ = false;
  std::size_t got = 0;
  while (got < max && end_ == ValueEnd::Reading) {
    if (values_read_ == layout_.count) {
      end_ = ValueEnd::CountReached;
      break;
    }
    const std::size_t available = ready(waited);
    if (available == 0) break;
    if (partial_size_ == 0 && layout_.stride == n && available >= n) {
      // Values one after another, whole in the buffer: all at once.
      const auto whole = static_cast<std::size_t>(
          std::min<std::uint64_t>({max - got, available / n, layout_.count - values_read_}));
      if (got == 0) first_offset = position_;
      got += take(values + got * n, whole * n) / n;
      values_read_ += whole;
      continue;
    }
    if (partial_size_ == 0) value_offset_ = position_;
    partial_size_ += take(partial_ + partial_size_, std::min(n - partial_size_, available));
    if (partial_size_ < n) continue;  // the value goes on in the next read
    if (got == 0) first_offset = value_offset_;
    std::memcpy(values + got * n, partial_, n);
    ++got;
    ++values_read_;
    partial_size_ = 0;
    skip_ = layout_.stride - n;
  }
  return got;
}

std::size_t ValueReader::read_window(std::uint8_t* window, std::size_t max, std::uint64_t& first_offset) {
  start();
  // The bytes kept from the last window come first: the start of a value
  // it did not hold whole.
  std::size_t got = partial_size_;
  if (got > 0) {
    std::memcpy(window, partial_, got);
    first_offset = value_offset_;
    partial_size_ = 0;
  }
  bool waited = stalled_;
  stalled_ = false;
  while (got < max && end_ == ValueEnd::Reading) {
    const std::size_t available = ready(waited);
    if (available == 0) break;
    if (got == 0) first_offset = position_;
    got += take(window + got, std::min(max - got, available));
  }
  if (end_ == ValueEnd::Reading) {
    // Where the next window begins: at the first value not whole here.
    const std::uint64_t next = values_in_window(got) * layout_.stride;
    if (next < got) {
      partial_size_ = got - static_cast<std::size_t>(next);
      std::memcpy(partial_, window + next, partial_size_);
      value_offset_ = first_offset + next;
    } else {
      skip_ = next - got;
    }
  }
  return got;
}

}  // namespace quorvex
