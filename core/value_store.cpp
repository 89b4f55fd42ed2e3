/*
 * Builds the start-up value and converts between store bytes and the 80-bit sign, exponent and
 * significand, using integer operations alone.
 */
#include "value_store.h"

#include "binary_formats.h"

namespace quorvex {

ValueStore initial_store() {
  ValueStore store;
  // exp(1.0) rounded to a Double: 2.718281828459045090795598...
  write_le(store, 8, 0x4005bf0a8b145769);
  return store;
}

Extended read_extended(const ValueStore& store) {
  // Bytes 00 c0 give 0xc000: sign set, exponent field 0x4000.
  const std::uint16_t top = static_cast<std::uint16_t>(store.bytes[8] | store.bytes[9] << 8);
  return {(top & 0x8000) != 0, static_cast<std::uint16_t>(top & 0x7fff), read_le(store, 8)};
}

void write_extended(ValueStore& store, const Extended& value) {
  write_le(store, 8, value.significand);
  const unsigned top = (value.sign ? 0x8000u : 0u) | (value.exponent & 0x7fffu);
  store.bytes[8] = static_cast<std::uint8_t>(top);
  store.bytes[9] = static_cast<std::uint8_t>(top >> 8);
}

void widen_store_to_long_double(ValueStore& store) {
  // The Double is read in full before the write replaces bytes 0 to 7.
  write_extended(store, widen_double(read_le(store, 8)));
}

}  // namespace quorvex
