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

inline constexpr char kLowerHexDigits[] = "0123456789abcdef";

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

// The most characters append_escaped writes for one byte.
inline constexpr std::size_t kMaxEscapedByte = 4;

// Text from outside (a line of a file, a file name) made safe to show on a
// terminal: printable ASCII as it is, a backslash doubled, every other byte
// (control characters, DEL, 128 to 255) as \xhh.  "tab\there" -> "tab\x09here".
template <class Text>
void append_escaped(Text& out, std::string_view bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\\') {
      out.append("\\\\");
    } else if (b >= 0x20 && b < 0x7f) {
      out.push_back(c);
    } else {
      const char escape[4] = {'\\', 'x', kLowerHexDigits[b >> 4], kLowerHexDigits[b & 15]};
      out.append(std::string_view(escape, 4));
    }
  }
}

// The length of the well-formed UTF-8 sequence at the start of `bytes`
// (1 to 4), with its code point; 0 when the bytes there are not one
// (a stray continuation byte, an overlong form, a surrogate, beyond
// U+10FFFF, a sequence cut short).
inline std::size_t utf8_sequence(std::string_view bytes, char32_t& code_point) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  }
  std::size_t length;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;   // overlong below
    if (lead == 0xed) high = 0x9f;  // the surrogates above
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;  // beyond U+10FFFF above
  } else {
    return 0;
  }
  if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
  char32_t value = lead & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((at(i) & 0xc0) != 0x80) return 0;
    value = value << 6 | (at(i) & 0x3f);
  }
  code_point = value;
  return length;
}

// Text from the command line or a file as it is shown on a terminal:
// well-formed UTF-8 as it is, but the control characters (C0, DEL, C1, and
// the line and paragraph separators U+2028 and U+2029) and every byte that
// is not part of well-formed UTF-8 as \xhh, as append_escaped writes them,
// so that the text cannot drive the terminal.  The bytes of "café", ESC,
// "[2J" and FF show as: café\x1b[2J\xff
template <class Text>
void append_for_terminal(Text& out, std::string_view bytes) {
  while (!bytes.empty()) {
    char32_t c = 0;
    std::size_t length = utf8_sequence(bytes, c);
    const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
    if (length > 0 && !control) {
      out.append(bytes.substr(0, length));
    } else {
      if (length == 0) length = 1;  // escape one byte and look again after it
      for (const char byte : bytes.substr(0, length)) {
        const auto b = static_cast<unsigned char>(byte);
        const char escape[4] = {'\\', 'x', kLowerHexDigits[b >> 4], kLowerHexDigits[b & 15]};
        out.append(std::string_view(escape, 4));
      }
    }
    bytes.remove_prefix(length);
  }
}

}  // namespace quorvex
