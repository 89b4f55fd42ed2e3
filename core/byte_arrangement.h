// Byte arrangements: the byte order of a value in memory or in a file, any
// permutation of its bytes, written as an ORDER of letters, the most
// significant byte of the encoding 'A', the next 'B' and so on, in the
// order the bytes lie:
//
//   4 bytes  DCBA  little-endian (the memory image of every type but VAX's)
//            ABCD  big-endian
//            BADC  16-bit words in order, each word's bytes swapped (and
//                  VAX F's memory image, byte_order.h's VaxWords)
//            CDAB  16-bit words swapped, each word big-endian (Modbus)
//   8 bytes  DCBAHGFE  the old ARM (FPA) double: high 32-bit word first,
//                      each word little-endian
//
// byte_arrangement_named("CDAB", 4) holds significance {2, 3, 0, 1}: the first
// byte in memory is the encoding's third most significant (C).  The float
// 1.5, encoding 3f c0 00 00, lies as 00 00 3f c0 in CDAB.
//
// Every rearrangement of a value's bytes, a file's to the store's and back,
// is a BytePermutation between two arrangements.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "big_int.h"  // uint128
#include "byte_order.h"
#include "field_text.h"
#include "type_mode.h"
#include "value_store.h"

namespace quorvex {

// The widest encoding: the store's 16 bytes.
inline constexpr int kMaxArrangedBytes = static_cast<int>(sizeof(ValueStore::bytes));

struct ByteArrangement {
  int size = 0;  // the encoding's bytes, 1 to kMaxArrangedBytes
  // Byte i (in memory or file order) is the encoding's byte significance[i],
  // 0 the most significant (A).
  std::array<std::uint8_t, kMaxArrangedBytes> significance{};
  friend constexpr bool operator==(const ByteArrangement&, const ByteArrangement&) = default;
};

// DCBA..., the least significant byte first.
constexpr ByteArrangement little_endian_arrangement(int size) {
  ByteArrangement order{size, {}};
  for (int i = 0; i < size; ++i) order.significance[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size - 1 - i);
  return order;
}
// ABCD..., the most significant byte first.
constexpr ByteArrangement big_endian_arrangement(int size) {
  ByteArrangement order{size, {}};
  for (int i = 0; i < size; ++i) order.significance[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  return order;
}

// How `mode` lays a value out in the store (and in a file, unless told
// otherwise): its memory image, mode.byte_order() in letters (DCBA...
// for all but VAX's BADC and BADCFEHG).
ByteArrangement memory_arrangement(const TypeMode& mode);

// An ORDER text for an encoding of `size` bytes: a permutation of the first
// `size` capital letters ("CDAB" for 4), or the word "little" or "big";
// none for anything else.
std::optional<ByteArrangement> byte_arrangement_named(std::string_view text, int size);

// The letters of an order: "DCBA" for little_endian_arrangement(4).
FieldText byte_arrangement_text(const ByteArrangement& order);

// The encoding as one number, A its most significant byte, from bytes
// lying in `order`, and back.
uint128 read_encoding(const std::uint8_t* bytes, const ByteArrangement& order);
void write_encoding(std::uint8_t* bytes, uint128 encoding, const ByteArrangement& order);

// The bytes of one value in order `to` from the same value in order `from`
// (both of one size): to[i] = from[source[i]].
class BytePermutation {
 public:
  BytePermutation(const ByteArrangement& from, const ByteArrangement& to);
  int size() const { return size_; }
  bool is_identity() const { return identity_; }
  void apply(const std::uint8_t* from, std::uint8_t* to) const {
    if (identity_) {
      std::memcpy(to, from, static_cast<std::size_t>(size_));
      return;
    }
    for (int i = 0; i < size_; ++i) to[i] = from[source_[static_cast<std::size_t>(i)]];
  }

 private:
  int size_;
  bool identity_;
  std::array<std::uint8_t, kMaxArrangedBytes> source_{};
};

// From a file whose values lie in `file_order` to the store's leading
// bytes, as `mode` lays them out (its memory_arrangement), and back: the
// one way a value's bytes go between a file and the store.
inline BytePermutation file_to_store(const ByteArrangement& file_order, const TypeMode& mode) {
  return BytePermutation(file_order, memory_arrangement(mode));
}
inline BytePermutation store_to_file(const ByteArrangement& file_order, const TypeMode& mode) {
  return BytePermutation(memory_arrangement(mode), file_order);
}

}  // namespace quorvex
