// JSON output of quorvex-cli (--json): strings escaped as RFC 8259 requires,
// and objects written one key at a time, into a TextBuffer or a std::string.
//
//   JsonObject o(out);   o.number("offset", 16);   o.string("value", "a\"b");   o.close();
//   -> {"offset":16,"value":"a\"b"}
//
// Every byte that is not printable ASCII (control characters, DEL and the
// bytes 128 to 255, which need not be UTF-8) is written as \u00hh, so the
// output is plain ASCII and valid JSON whatever the input held: the byte
// e9 becomes "\u00e9", as a Latin-1 reading of it.
#pragma once

#include <cstdint>
#include <string_view>

#include "text_buffer.h"

namespace quorvex {

// The most characters append_json_string writes for one byte (\u00hh).
inline constexpr std::size_t kMaxJsonEscapedByte = 6;

// `bytes` between double quotes, escaped.
template <class Text>
void append_json_string(Text& out, std::string_view bytes) {
  out.push_back('"');
  std::size_t plain = 0;  // a run of bytes that need no escape, appended at once
  const auto flush = [&](std::size_t end) {
    if (end > plain) out.append(bytes.substr(plain, end - plain));
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x20 && b < 0x7f && b != '"' && b != '\\') continue;
    flush(i);
    plain = i + 1;
    switch (b) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\t': out.append("\\t"); break;
      case '\r': out.append("\\r"); break;
      default: {
        const char escape[6] = {'\\', 'u', '0', '0', kLowerHexDigits[b >> 4], kLowerHexDigits[b & 15]};
        out.append(std::string_view(escape, 6));
      }
    }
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
