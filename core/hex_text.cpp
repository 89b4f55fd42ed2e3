#include "hex_text.h"

#include "char_classes.h"

namespace quorvex {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Writes the byte's two digits and a space at `out`; returns the end.
char* put_byte(char* out, std::uint8_t byte) {
  out[0] = kHexDigits[byte >> 4];
  out[1] = kHexDigits[byte & 15];
  out[2] = ' ';
  return out + 3;
}

// Calls on_group(index, value) for each byte group of a valid text.
template <typename OnGroup>
void for_each_group(std::string_view text, int n, OnGroup on_group) {
  std::size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    while (pos < text.size() && is_white_space(static_cast<unsigned char>(text[pos]))) ++pos;
    int value = 0;
    while (pos < text.size() && is_hex_digit(static_cast<unsigned char>(text[pos])))
      value = value * 16 + hex_digit_value(static_cast<unsigned char>(text[pos++]));
    on_group(i, static_cast<std::uint8_t>(value));
  }
}

}  // namespace

constexpr int kStoreBytes = static_cast<int>(ValueStore{}.bytes.size());
constexpr int clamp_bytes(int n) { return n < 0 ? 0 : (n > kStoreBytes ? kStoreBytes : n); }

void append_memory_order(FieldText& out, const ValueStore& store, int n) {
  n = clamp_bytes(n);
  out.append_in_place(static_cast<std::size_t>(3 * n), [&](char* at) {
    for (int i = 0; i < n; ++i) at = put_byte(at, store.bytes[static_cast<std::size_t>(i)]);
  });
}

void append_reversed(FieldText& out, const ValueStore& store, int n) {
  n = clamp_bytes(n);
  if (n == 0) return;
  // 3n - 1 characters: no space after byte 0.
  out.append_in_place(static_cast<std::size_t>(3 * n - 1), [&](char* at) {
    for (int i = n - 1; i > 0; --i) at = put_byte(at, store.bytes[static_cast<std::size_t>(i)]);
    at[0] = kHexDigits[store.bytes[0] >> 4];
    at[1] = kHexDigits[store.bytes[0] & 15];
  });
}

FieldText format_memory_order(const ValueStore& store, int n) {
  FieldText out;
  append_memory_order(out, store, n);
  return out;
}

FieldText format_reversed(const ValueStore& store, int n) {
  FieldText out;
  append_reversed(out, store, n);
  return out;
}

bool validate_hex_text(std::string_view text, int n) {
  int groups = 0;
  std::size_t pos = 0;
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  while (true) {
    while (pos < text.size() && is_white_space(at(pos))) ++pos;
    if (pos == text.size()) break;
    // A group is one or two hex digits ended by white space or the end.
    std::size_t digits = 0;
    while (digits < 2 && pos + digits < text.size() && is_hex_digit(at(pos + digits))) ++digits;
    if (digits == 0) return false;
    pos += digits;
    if (pos < text.size() && !is_white_space(at(pos))) return false;
    ++groups;
  }
  return groups == n;
}

void parse_memory_order(std::string_view text, int n, ValueStore& store) {
  for_each_group(text, n, [&](int i, std::uint8_t byte) { store.bytes[i] = byte; });
}

void parse_reversed(std::string_view text, int n, ValueStore& store) {
  for_each_group(text, n, [&](int i, std::uint8_t byte) { store.bytes[n - 1 - i] = byte; });
}

}  // namespace quorvex
