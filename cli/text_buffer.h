// Output text built without allocating: a character buffer of fixed
// capacity, allocated once, and the few ways the front end writes into it
// or into a std::string (the same templates serve both).
//
//   TextBuffer line(64);
//   append_hex(line, 0x1a, 8);   line.push_back('\t');
//   append_escaped(line, "a\x1b[2Jb");
//   line.view() == "0000001a\ta\\x1b[2Jb"
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "terminal_text.h"

namespace quorvex {

// Appends never allocate; what does not fit is dropped, never written past
// the end (callers size the buffer so that nothing ever is).  The storage is
// not cleared first, so pages that are never written are never touched.
class TextBuffer {
 public:
  explicit TextBuffer(std::size_t capacity)
      : chars_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}

  void push_back(char c) {
    if (size_ < capacity_) chars_[size_++] = c;
  }
  void append(std::string_view text) {
    const std::size_t count = text.size() < capacity_ - size_ ? text.size() : capacity_ - size_;
    std::memcpy(chars_.get() + size_, text.data(), count);
    size_ += count;
  }
  void clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  std::string_view view() const { return {chars_.get(), size_}; }
  std::string_view view(std::size_t begin, std::size_t end) const { return {chars_.get() + begin, end - begin}; }

 private:
  std::unique_ptr<char[]> chars_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

// `value` in lower-case hex, zero-padded to at least `min_digits` (at most 16).
// (Inline: a dump writes one for every line.)
template <class Text>
[[gnu::always_inline]] inline void append_hex(Text& out, std::uint64_t value, int min_digits) {
  char digits[16];
  int count = 0;
  do {
    digits[15 - count++] = kLowerHexDigits[value & 15];
    value >>= 4;
  } while (value != 0);
  while (count < min_digits && count < 16) digits[15 - count++] = '0';
  out.append(std::string_view(digits + 16 - count, static_cast<std::size_t>(count)));
}

template <class Text>
void append_decimal(Text& out, std::uint64_t value) {
  char digits[20];
  int count = 0;
  do {
    digits[19 - count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  out.append(std::string_view(digits + 20 - count, static_cast<std::size_t>(count)));
}

}  // namespace quorvex
