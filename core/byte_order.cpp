#include "byte_order.h"

namespace quorvex {

ByteOrder memory_order(const TypeMode& mode) { return little_endian_order(mode.bytes); }

std::optional<ByteOrder> byte_order_named(std::string_view text, int size) {
  if (size < 1 || size > kMaxOrderBytes) return std::nullopt;
  if (text == "little") return little_endian_order(size);
  if (text == "big") return big_endian_order(size);
  if (text.size() != static_cast<std::size_t>(size)) return std::nullopt;
  ByteOrder order{size, {}};
  unsigned seen = 0;  // one bit a letter
  for (int i = 0; i < size; ++i) {
    const int letter = text[static_cast<std::size_t>(i)] - 'A';
    if (letter < 0 || letter >= size || (seen >> letter & 1) != 0) return std::nullopt;
    seen |= 1u << letter;
    order.significance[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(letter);
  }
  return order;
}

FieldText byte_order_text(const ByteOrder& order) {
  FieldText text;
  for (int i = 0; i < order.size; ++i) text.push_back(static_cast<char>('A' + order.significance[static_cast<std::size_t>(i)]));
  return text;
}

uint128 read_encoding(const std::uint8_t* bytes, const ByteOrder& order) {
  uint128 encoding = 0;
  const int last = order.size - 1;
  for (int i = 0; i < order.size; ++i)
    encoding |= uint128{bytes[i]} << (8 * (last - order.significance[static_cast<std::size_t>(i)]));
  return encoding;
}

void write_encoding(std::uint8_t* bytes, uint128 encoding, const ByteOrder& order) {
  const int last = order.size - 1;
  for (int i = 0; i < order.size; ++i)
    bytes[i] = static_cast<std::uint8_t>(encoding >> (8 * (last - order.significance[static_cast<std::size_t>(i)])));
}

BytePermutation::BytePermutation(const ByteOrder& from, const ByteOrder& to) : size_(to.size), identity_(from == to) {
  // Where each significance lies in `from`.
  std::array<std::uint8_t, kMaxOrderBytes> position{};
  for (int i = 0; i < from.size; ++i) position[from.significance[static_cast<std::size_t>(i)]] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < to.size; ++i)
    source_[static_cast<std::size_t>(i)] = position[to.significance[static_cast<std::size_t>(i)]];
}

}  // namespace quorvex
