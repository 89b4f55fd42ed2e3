// The byte order of a type's memory image: which byte of the encoding each
// memory position holds.  In the letters of a byte-order text, A is the
// encoding's most significant byte:
//
//   LittleEndian, 4 bytes: "DCBA" (memory position 0 holds D, the least
//                          significant byte)
//   VaxWords, 4 bytes:     "BADC" (16-bit little-endian words, the word
//                          with the sign first); 8 bytes "BADCFEHG"
//
// The value store holds the memory image; the Hex field shows the encoding
// most significant byte first (A B C D), the Swapped field the memory
// image itself.
#pragma once

#include <cstdint>

#include "field_text.h"

namespace quorvex {

enum class ByteOrder : std::uint8_t {
  LittleEndian,  // every type but VAX's
  VaxWords,      // little-endian 16-bit words, the most significant word first
};

// The significance of the byte at memory position `position` (0 to n - 1)
// of an n-byte image: 0 for the least significant byte, n - 1 for the most
// significant (A).  VAX words need an even n (an odd n reads as
// little-endian; no format has one).
constexpr int byte_significance(ByteOrder order, int position, int n) {
  if (order == ByteOrder::LittleEndian || n % 2 != 0) return position;
  return (n / 2 - 1 - position / 2) * 2 + position % 2;
}

// The memory position of the byte of significance `significance`.
constexpr int byte_position(ByteOrder order, int significance, int n) {
  for (int position = 0; position < n; ++position)
    if (byte_significance(order, position, n) == significance) return position;
  return significance;
}

// The byte-order text of an n-byte image (n <= 16): "DCBA", "BADC",
// "BADCFEHG", "A" for one byte.
inline FieldText byte_order_text(ByteOrder order, int n) {
  FieldText out;
  for (int position = 0; position < n; ++position)
    out.push_back(static_cast<char>('A' + (n - 1 - byte_significance(order, position, n))));
  return out;
}

static_assert(byte_significance(ByteOrder::VaxWords, 0, 4) == 2 && byte_significance(ByteOrder::VaxWords, 1, 4) == 3 &&
              byte_significance(ByteOrder::VaxWords, 2, 4) == 0 && byte_significance(ByteOrder::VaxWords, 3, 4) == 1);
static_assert(byte_position(ByteOrder::VaxWords, 7, 8) == 1 && byte_position(ByteOrder::LittleEndian, 3, 4) == 3);

}  // namespace quorvex
