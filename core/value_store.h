// The value store: the one value all three fields show, in the
// little-endian layout of the x86 types laid over each other from byte 0:
// ten bytes for the dialog's five types, sixteen for binary128.
//
// Every read and write goes through the bytes, never through a host
// floating-point type, so the results are the same on any host and in any
// floating-point environment.
#pragma once

#include <array>
#include <cstdint>

#include "binary_formats.h"  // Extended

namespace quorvex {

struct ValueStore {
  std::array<std::uint8_t, 16> bytes{};  // bytes no write has touched hold 0
};

// The start-up store: bytes 0 to 7 hold the Double nearest to e
// (69 57 14 8b 0a bf 05 40 in memory order), bytes 8 to 15 are zero.
ValueStore initial_store();

// Little-endian reads and writes of the leading `count` bytes (count <= 8).
// (Inline, so that a constant count becomes one load or store.)
inline std::uint64_t read_le(const ValueStore& store, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | store.bytes[static_cast<std::size_t>(i)];
  return value;
}
inline void write_le(ValueStore& store, int count, std::uint64_t value) {
  for (int i = 0; i < count; ++i) store.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The 80-bit x87 value in bytes 0 to 9.
Extended read_extended(const ValueStore& store);
void write_extended(ValueStore& store, const Extended& value);

// What selecting Long Double does to the store: bytes 0 to 7 are read as a
// Double, whatever wrote them, and replaced by its exact widening
// (widen_double) in bytes 0 to 9.
void widen_store_to_long_double(ValueStore& store);

}  // namespace quorvex
