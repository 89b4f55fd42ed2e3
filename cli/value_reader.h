// The stream reader of `dump`: cuts an input into values of n bytes, one
// every `stride` bytes after the first `offset`, however the reads split it.
// It copies each value's bytes as they lie in the input and remembers where
// the value began; it interprets nothing.
//
// For n = 2, stride 3, offset 1 and the input 00 11 22 33 44 55 66 77:
//   the values 11 22 (offset 1) and 44 55 (offset 4); then 77 is a value
//   begun at offset 7 that the input ends before: one byte left over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "stream_io.h"

namespace quorvex {

struct ValueLayout {
  int size = 8;                   // n, 1 to 10
  std::uint64_t stride = 8;       // from the start of one value to the next, >= size (but see read_window)
  std::uint64_t offset = 0;       // bytes skipped before the first value
  std::uint64_t count = std::numeric_limits<std::uint64_t>::max();  // values at most
};

// How a read of the values ended.
enum class ValueEnd {
  Reading,          // not yet
  EndOfInput,       // every value was whole (the last record may lack its padding)
  CountReached,     // `count` values were read; the rest was not looked at
  LeftOver,         // the input ended inside a value
  OffsetBeyondEnd,  // the input ended before `offset` bytes
  ReadError,
};

class ValueReader {
 public:
  // `buffer` holds what one read brings; the reader owns nothing.
  ValueReader(Input& input, std::span<char> buffer, const ValueLayout& layout);

  // Copies the next values, at most `max`, n bytes each in input order, to
  // `values` (room for max * n bytes); `first_offset` gets the input offset
  // of the first.  Returns how many; 0 only at the end (see end()) or when
  // the input has no value ready.  Fewer than `max` values come back at the
  // end, or when the next value needs a read that would wait for the input
  // (stalled()): then the next call reads, waiting if it must.
  std::size_t read(std::uint8_t* values, std::size_t max, std::uint64_t& first_offset);

  // The other way to read (find's): the input itself from the first value
  // on, in windows of up to `max` bytes (max >= n), where a value may begin
  // every `stride` bytes, stride < n included (values that overlap).  Each
  // value whose n bytes the input holds lies whole in exactly one window,
  // the first of those that begin at or before it: the next window begins
  // with the first value the last did not hold whole, or skips to it.
  // Returns the bytes in `window`; `first_offset` gets the input offset of
  // window[0].  As with read(), fewer than `max` only at the end or when the
  // input stalls, and 0 then only when it has no byte ready.  For n = 4,
  // stride 1, max 6 and the input 00 .. 09: the windows 00 .. 05 (the values
  // at offsets 0 to 2), 03 .. 08 (3 to 5), 06 .. 09 (6).
  std::size_t read_window(std::uint8_t* window, std::size_t max, std::uint64_t& first_offset);
  // The values that begin in a window of `bytes` bytes and lie whole in it.
  std::size_t values_in_window(std::size_t bytes) const {
    const auto n = static_cast<std::size_t>(layout_.size);
    return bytes < n ? 0 : static_cast<std::size_t>((bytes - n) / layout_.stride + 1);
  }

  ValueEnd end() const { return end_; }
  // The last read() stopped short because the input has no more ready yet.
  bool stalled() const { return stalled_; }
  // For LeftOver: where the unfinished value began and how many of its
  // bytes the input holds.
  std::uint64_t left_over_offset() const { return value_offset_; }
  std::size_t left_over_bytes() const { return partial_size_; }
  const std::uint8_t* left_over() const { return partial_; }
  int error() const { return error_; }  // for ReadError
  // Bytes of the input passed so far, skipped ones included.
  std::uint64_t position() const { return position_; }

 private:
  bool fill();  // false at the end of the input or on an error, end_ set
  void start();  // the seek past the leading offset, where the input allows it
  // The bytes ready at buffer_[begin_] once those to be skipped are passed,
  // read in if need be (waiting only when `waited` or the input has some);
  // 0 when the input stalled (stalled_) or ended (end_).
  std::size_t ready(bool& waited);
  // Copies `count` of them to `to`; returns count.
  std::size_t take(std::uint8_t* to, std::size_t count);

  Input& input_;
  std::span<char> buffer_;
  ValueLayout layout_;
  std::size_t begin_ = 0, filled_ = 0;  // unread bytes of the buffer
  std::uint64_t position_ = 0;          // input offset of buffer_[begin_]
  bool started_ = false;
  bool in_offset_ = true;               // still skipping the leading offset
  std::uint64_t skip_ = 0;              // bytes to pass before the next value
  std::uint8_t partial_[16] = {};       // the bytes of the value being read
  std::size_t partial_size_ = 0;
  std::uint64_t value_offset_ = 0;
  std::uint64_t values_read_ = 0;
  ValueEnd end_ = ValueEnd::Reading;
  int error_ = 0;
  bool stalled_ = false;
};

}  // namespace quorvex
