#include "byte_arrangement.h"

namespace quorvex {

ByteArrangement memory_arrangement(const TypeMode& mode) {
  // byte_significance counts from the least significant byte; the letters
  // from the most significant one.
  const int n = mode.bytes;
  ByteArrangement arrangement{n, {}};
  for (int i = 0; i < n; ++i)
    arrangement.significance[static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(n - 1 - byte_significance(mode.byte_order(), i, n));
  return arrangement;
}

std::optional<ByteArrangement> byte_arrangement_named(std::string_view text, int size) {
  if (size < 1 || size > kMaxArrangedBytes) return std::nullopt;
  if (text == "little") return little_endian_arrangement(size);
  if (text == "big") return big_endian_arrangement(size);
  if (text.size() != static_cast<std::size_t>(size)) return std::nullopt;
  ByteArrangement order{size, {}};
  unsigned seen = 0;  // one bit a letter
  for (int i = 0; i < size; ++i) {
    const int letter = text[static_cast<std::size_t>(i)] - 'A';
    if (letter < 0 || letter >= size || (seen >> letter & 1) != 0) return std::nullopt;
    seen |= 1u << letter;
    order.significance[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(letter);
  }
  return order;
}

FieldText byte_arrangement_text(const ByteArrangement& order) {
  FieldText text;
  for (int i = 0; i < order.size; ++i) text.push_back(static_cast<char>('A' + order.significance[static_cast<std::size_t>(i)]));
  return text;
}

uint128 read_encoding(const std::uint8_t* bytes, const ByteArrangement& order) {
  uint128 encoding = 0;
  const int last = order.size - 1;
  for (int i = 0; i < order.size; ++i)
    encoding |= uint128{bytes[i]} << (8 * (last - order.significance[static_cast<std::size_t>(i)]));
  return encoding;
}

void write_encoding(std::uint8_t* bytes, uint128 encoding, const ByteArrangement& order) {
  const int last = order.size - 1;
  for (int i = 0; i < order.size; ++i)
    bytes[i] = static_cast<std::uint8_t>(encoding >> (8 * (last - order.significance[static_cast<std::size_t>(i)])));
}

BytePermutation::BytePermutation(const ByteArrangement& from, const ByteArrangement& to) : size_(to.size), identity_(from == to) {
  // Where each significance lies in `from`.
  std::array<std::uint8_t, kMaxArrangedBytes> position{};
  for (int i = 0; i < from.size; ++i) position[from.significance[static_cast<std::size_t>(i)]] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < to.size; ++i)
    source_[static_cast<std::size_t>(i)] = position[to.significance[static_cast<std::size_t>(i)]];
}

}  // namespace quorvex
