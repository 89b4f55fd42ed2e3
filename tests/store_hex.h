// Test stores written and read as the Hex field's text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "hex_text.h"
#include "type_mode.h"
#include "value_store.h"

namespace quorvex::testing_support {

// The marker in the bytes after the type mode's, which no operation of
// that mode may change.
inline constexpr std::uint8_t kMarkerByte = 0xa5;

// A store holding `hex` (most significant byte first, as the Hex field
// shows it) in the leading bytes of `mode`, and the marker after them.
inline ValueStore store_of(const TypeMode& mode, std::string_view hex) {
  ValueStore store;
  store.bytes.fill(kMarkerByte);
  const int n = mode.bytes;
  EXPECT_TRUE(validate_hex_text(hex, n)) << hex;
  parse_significance_order(hex, n, mode.byte_order(), store);
  return store;
}

inline std::string hex_of(const ValueStore& store, const TypeMode& mode) {
  return std::string(format_significance_order(store, mode.bytes, mode.byte_order()).view());
}

}  // namespace quorvex::testing_support
