#include "hex_text.h"

#include <array>
#include <cstring>

#include "char_classes.h"

namespace quorvex {

namespace {

// Every byte value's two lower-case hex digits and a space, and a fourth
// byte, so that a group is written with one four-byte copy.
constexpr std::array<std::array<char, 4>, 256> kHexGroups = [] {
  constexpr char kDigits[] = "0123456789abcdef";
  std::array<std::array<char, 4>, 256> groups{};
  for (int b = 0; b < 256; ++b) groups[static_cast<std::size_t>(b)] = {kDigits[b >> 4], kDigits[b & 15], ' ', '\0'};
  return groups;
}();
static_assert(kHexGroups[0xa5] == std::array<char, 4>{'a', '5', ' ', '\0'});

// Writes the byte's group, two digits and a space, at `out`, and one more
// byte after it, which the next group or the terminator overwrites.
void put_group(char* out, std::uint8_t byte) { std::memcpy(out, kHexGroups[byte].data(), 4); }

// Writes only the byte's two digits at `out`.
void put_digits(char* out, std::uint8_t byte) { std::memcpy(out, kHexGroups[byte].data(), 2); }

using StoreBytes = decltype(ValueStore{}.bytes);

// Each character as the hex codec reads it: a hex digit's value (either
// case), kSpace for white space, kOther for anything else.
constexpr std::int8_t kSpace = -1, kOther = -2;
constexpr std::array<std::int8_t, 256> kHexClasses = [] {
  std::array<std::int8_t, 256> classes{};
  for (int i = 0; i < 256; ++i) {
    const auto c = static_cast<unsigned char>(i);
    classes[c] = static_cast<std::int8_t>(is_hex_digit(c) ? hex_digit_value(c) : is_white_space(c) ? kSpace : kOther);
  }
  return classes;
}();

int hex_class(char c) { return kHexClasses[static_cast<unsigned char>(c)]; }

// The byte groups of a text in one pass: -1 when it is malformed (anything
// but white space and groups of one or two hex digits, each ended by white
// space or the end), else how many groups it holds; the values of the
// first `capacity` go to `values`.
int read_groups(std::string_view text, std::uint8_t* values, int capacity) {
  const char* p = text.data();
  const char* const end = p + text.size();
  int groups = 0;
  for (;;) {
    int value = kSpace;
    while (p != end && (value = hex_class(*p)) == kSpace) ++p;
    if (p == end) return groups;
    if (value < 0) return -1;
    int next = ++p != end ? hex_class(*p) : kSpace;
    if (next >= 0) {
      value = value * 16 + next;
      next = ++p != end ? hex_class(*p) : kSpace;
    }
    if (next != kSpace) return -1;
    if (groups < capacity) values[groups] = static_cast<std::uint8_t>(value);
    ++groups;
  }
}

// Reads exactly n groups into `values`; false when the text does not hold them.
bool read_exactly(std::string_view text, int n, StoreBytes& values) {
  return n >= 0 && n <= static_cast<int>(values.size()) && read_groups(text, values.data(), n) == n;
}

}  // namespace

constexpr int kStoreBytes = static_cast<int>(ValueStore{}.bytes.size());
constexpr int clamp_bytes(int n) { return n < 0 ? 0 : (n > kStoreBytes ? kStoreBytes : n); }

// Both read the store a byte at a time: a wider load of bytes that a
// commit has just written in a narrower store waits for that store to
// complete instead of taking its bytes on the way.
void append_memory_order(FieldText& out, const ValueStore& store, int n) {
  n = clamp_bytes(n);
  const std::uint8_t* bytes = store.bytes.data();
  out.append_in_place(static_cast<std::size_t>(3 * n), [&](char* at) {
    for (int i = 0; i < n; ++i, at += 3) put_group(at, bytes[i]);
  });
}

void append_reversed(FieldText& out, const ValueStore& store, int n) {
  n = clamp_bytes(n);
  if (n == 0) return;
  const std::uint8_t* bytes = store.bytes.data();
  // 3n - 1 characters: no space after byte 0.
  out.append_in_place(static_cast<std::size_t>(3 * n - 1), [&](char* at) {
    for (int i = n - 1; i > 0; --i, at += 3) put_group(at, bytes[i]);
    put_digits(at, bytes[0]);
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

void append_significance_order(FieldText& out, const ValueStore& store, int n, ByteOrder order) {
  if (order == ByteOrder::LittleEndian) {
    append_reversed(out, store, n);
    return;
  }
  ValueStore by_significance;
  n = clamp_bytes(n);
  for (int i = 0; i < n; ++i)
    by_significance.bytes[static_cast<std::size_t>(byte_significance(order, i, n))] = store.bytes[static_cast<std::size_t>(i)];
  append_reversed(out, by_significance, n);
}

FieldText format_significance_order(const ValueStore& store, int n, ByteOrder order) {
  FieldText out;
  append_significance_order(out, store, n, order);
  return out;
}

bool validate_hex_text(std::string_view text, int n) { return read_groups(text, nullptr, 0) == n; }

bool parse_memory_order(std::string_view text, int n, ValueStore& store) {
  StoreBytes values;
  if (!read_exactly(text, n, values)) return false;
  for (int i = 0; i < n; ++i) store.bytes[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i)];
  return true;
}

bool parse_reversed(std::string_view text, int n, ValueStore& store) {
  StoreBytes values;
  if (!read_exactly(text, n, values)) return false;
  for (int i = 0; i < n; ++i) store.bytes[static_cast<std::size_t>(n - 1 - i)] = values[static_cast<std::size_t>(i)];
  return true;
}

bool parse_significance_order(std::string_view text, int n, ByteOrder order, ValueStore& store) {
  if (order == ByteOrder::LittleEndian) return parse_reversed(text, n, store);
  StoreBytes values;
  if (!read_exactly(text, n, values)) return false;
  // values[0] is the most significant byte.
  for (int i = 0; i < n; ++i)
    store.bytes[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(n - 1 - byte_significance(order, i, n))];
  return true;
}

}  // namespace quorvex
