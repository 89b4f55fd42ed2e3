// JSON output of quorvex-cli (--json): strings escaped as RFC 8259 requires,
// and objects written one key at a time, into a TextBuffer or a std::string.
//
//   JsonObject o(out);   o.number("offset", 16);   o.string("value", "a\"b");   o.close();
//   -> {"offset":16,"value":"a\"b"}
//
// The output is plain ASCII and valid JSON whatever the input held: each
// well-formed UTF-8 sequence is written as the character it is, \uhhhh (a
// surrogate pair above U+FFFF), and each byte that is part of none as
// \ufffd, the replacement character.  The bytes of "-1" with U+2212 as its
// minus become "\u22121", of U+1D11E "\ud834\udd1e", and e9 alone "\ufffd".
#pragma once

#include <cstdint>
#include <string_view>

#include "text_buffer.h"

namespace quorvex {

// The most characters append_json_string writes for one byte (\u00hh, or
// \ufffd for a byte of no character).
inline constexpr std::size_t kMaxJsonEscapedByte = 6;

// \uhhhh for a UTF-16 code unit.
template <class Text>
void append_json_escape(Text& out, char32_t unit) {
  const char escape[6] = {'\\', 'u', kLowerHexDigits[unit >> 12 & 15], kLowerHexDigits[unit >> 8 & 15],
                          kLowerHexDigits[unit >> 4 & 15], kLowerHexDigits[unit & 15]};
  out.append(std::string_view(escape, 6));
}

// `bytes` between double quotes, escaped.
template <class Text>
void append_json_string(Text& out, std::string_view bytes) {
  out.push_back('"');
  std::size_t plain = 0;  // a run of bytes that need no escape, appended at once
  const auto flush = [&](std::size_t end) {
    if (end > plain) out.append(bytes.substr(plain, end - plain));
  };
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x20 && b < 0x7f && b != '"' && b != '\\') {
      ++i;
      continue;
    }
    flush(i);
    std::size_t length = 1;
    char32_t c = b;
    switch (b) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\t': out.append("\\t"); break;
      case '\r': out.append("\\r"); break;
      default:
        if (b >= 0x80 && (length = utf8_sequence(bytes.substr(i), c)) == 0) {
          length = 1;  // no character starts here: this byte alone
          c = 0xfffd;
        }
        if (c > 0xffff) {
          append_json_escape(out, 0xd800 + ((c - 0x10000) >> 10));
          append_json_escape(out, 0xdc00 + ((c - 0x10000) & 0x3ff));
        } else {
          append_json_escape(out, c);
        }
    }
    i += length;
    plain = i;
  }
  flush(bytes.size());
  out.push_back('"');
}

// One object, written as its members come; close() ends it.
template <class Text>
class JsonObject {
 public:
  explicit JsonObject(Text& out) : out_(out) { out_.push_back('{'); }
  void string(std::string_view key, std::string_view value) {
    start(key);
    append_json_string(out_, value);
  }
  void number(std::string_view key, std::uint64_t value) {
    start(key);
    append_decimal(out_, value);
  }
  // A JSON value written as it is: a number in decimal digits (any
  // length, any sign), true or false.
  void literal(std::string_view key, std::string_view json) {
    start(key);
    out_.append(json);
  }
  void boolean(std::string_view key, bool value) { literal(key, value ? "true" : "false"); }
  void close() { out_.push_back('}'); }

 private:
  void start(std::string_view key) {
    if (!first_) out_.push_back(',');
    first_ = false;
    append_json_string(out_, key);
    out_.push_back(':');
  }
  Text& out_;
  bool first_ = true;
};

}  // namespace quorvex
