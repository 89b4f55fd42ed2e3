// A text held inline, without the heap: at most kCapacity characters.
// Every text the core writes fits; the widest, the memory-order hex text of
// a binary128, has 48 characters (a Long Double's, the dialog's widest, 30).
// The dialog reads at most kMaxFieldText characters of a field.
//
//   FieldText t("2.5");  t.push_back('e');  t.append("+00");
//   t == "2.5e+00", t.size() == 7, t.c_str() is NUL-terminated
//
// Characters beyond the capacity are dropped, never written past the end.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace quorvex {

// Field texts are read into a 35-byte buffer: at most 34 characters.
inline constexpr std::size_t kMaxFieldText = 34;

class FieldText {
 public:
  static constexpr std::size_t kCapacity = 48;

  constexpr FieldText() { chars_[0] = '\0'; }
  // The first kCapacity characters of `text`.
  constexpr FieldText(const char* text) : FieldText(std::string_view(text)) {}
  constexpr explicit FieldText(std::string_view text) { append(text); }

  constexpr std::string_view view() const { return {chars_.data(), size_}; }
  constexpr operator std::string_view() const { return view(); }
  constexpr const char* c_str() const { return chars_.data(); }
  constexpr const char* data() const { return chars_.data(); }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr char back() const { return size_ == 0 ? '\0' : chars_[size_ - 1]; }

  constexpr void push_back(char c) {
    if (size_ == kCapacity) return;
    chars_[size_++] = c;
    chars_[size_] = '\0';
  }
  constexpr void append(std::string_view text) {
    const std::size_t size = size_;
    const std::size_t count = text.size() < kCapacity - size ? text.size() : kCapacity - size;
    std::copy_n(text.data(), count, chars_.data() + size);
    size_ = size + count;
    chars_[size_] = '\0';
  }
  // Appends up to `count` characters that `write(char* at)` writes in
  // place (it is given room for all `count` and the terminator after them,
  // writes exactly `count` characters, and may write anything in the
  // terminator's place): for formatters, which so build their text where
  // it stays.
  template <typename Write>
  constexpr void append_in_place(std::size_t count, Write write) {
    if (count > kCapacity - size_) return;
    write(chars_.data() + size_);
    size_ += count;
    chars_[size_] = '\0';
  }
  // Replaces the text with what `write(char* at)` writes in place: it is
  // given all kCapacity characters and the terminator's place, may write
  // anything there, and returns the text's length (at most kCapacity).
  template <typename Write>
  constexpr void assign_in_place(Write write) {
    const std::size_t size = write(chars_.data());
    size_ = size < kCapacity ? size : kCapacity;
    chars_[size_] = '\0';
  }
  constexpr void clear() {
    size_ = 0;
    chars_[0] = '\0';
  }
  constexpr void pop_back() {
    if (size_ > 0) chars_[--size_] = '\0';
  }
  friend constexpr bool operator==(const FieldText& a, std::string_view b) { return a.view() == b; }

 private:
  // The characters and a NUL after them; the rest is never read, and is
  // left unset so that making a text costs no more than its characters.
  std::array<char, kCapacity + 1> chars_;
  std::size_t size_ = 0;
};

}  // namespace quorvex
