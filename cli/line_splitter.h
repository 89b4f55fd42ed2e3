// The line splitter of `encode`: cuts an input into lines ended by LF or
// CR LF (the last line may lack its end), however the reads split it, in
// constant memory: of a line longer than kKeptLineBytes only the start is
// kept, with its full length.
//
// The input "1.5\r\n\nabc" gives the lines
//   {1, "1.5", 3}, {2, "", 0}, {3, "abc", 3}
// and a line of 1000 "7"s followed by LF gives {1, the first kKeptLineBytes "7"s, 1000}.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "stream_io.h"

namespace quorvex {

// Enough of a line for the longest text a field takes (256 characters),
// and to show the start of one that is too long.
inline constexpr std::size_t kKeptLineBytes = 256;

struct Line {
  std::uint64_t number = 0;  // from 1
  std::string_view text;     // the first min(length, kKeptLineBytes) bytes, without the line end
  std::uint64_t length = 0;  // of the whole line, without the line end
  bool whole() const { return text.size() == length; }
};

class LineSplitter {
 public:
  // `buffer` holds what one read brings; the splitter owns nothing.
  LineSplitter(Input& input, std::span<char> buffer);

  // The next line; false at the end of the input, on a read error
  // (error() != 0), or when the next line needs a read that would wait for
  // the input (stalled()): then the next call reads, waiting if it must.
  // `line.text` stays valid until the next call.
  bool next(Line& line);

  int error() const { return error_; }
  // The last next() gave no line because the input has none ready yet.
  bool stalled() const { return stalled_; }
  // Bytes of the input passed so far.
  std::uint64_t position() const { return position_; }

 private:
  void finish_carried(Line& line);

  Input& input_;
  std::span<char> buffer_;
  std::size_t begin_ = 0, filled_ = 0;  // unread bytes of the buffer
  std::uint64_t position_ = 0;
  std::uint64_t number_ = 0;
  bool at_end_ = false;
  int error_ = 0;
  bool stalled_ = false;
  // A line that began in an earlier read: its kept start, length and last byte.
  bool carrying_ = false;
  char carried_[kKeptLineBytes] = {};
  std::size_t carried_kept_ = 0;
  std::uint64_t carried_length_ = 0;
  char carried_last_ = 0;
};

}  // namespace quorvex
