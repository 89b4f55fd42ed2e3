// Text from outside the program (the command line, the environment, a line
// of a file) made safe to show on a terminal, so that it cannot drive it:
// the escapes both front ends write in their messages.
//
//   append_escaped(out, "tab\there")          -> tab\x09here   (every byte but printable ASCII)
//   append_for_terminal(out, "caf\xc3\xa9\x1b[2J") -> café\x1b[2J   (well-formed UTF-8 kept)
//
// Both append to a std::string or to anything with push_back(char) and
// append(std::string_view) (cli/text_buffer.h's TextBuffer).
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvex {

inline constexpr char kLowerHexDigits[] = "0123456789abcdef";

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
