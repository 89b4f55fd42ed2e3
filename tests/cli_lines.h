// The lines dump, find and cmp must print, built from a fixture's own
// bytes and from the core as the dialog uses it (a Hex commit of the bytes,
// the Value text a selection writes), never from the program's output.
#pragma once

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "commit.h"
#include "type_mode.h"

namespace quorvex::test {

// The bytes of a Hex text, most significant first.
inline std::vector<std::uint8_t> bytes_of(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < hex.size(); i += 3) bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The Hex text of bytes given most significant first.
inline std::string hex_text_of(const std::vector<std::uint8_t>& bytes) {
  std::string hex;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char group[4];
    std::snprintf(group, sizeof group, i + 1 < bytes.size() ? "%02x " : "%02x", bytes[i]);
    hex += group;
  }
  return hex;
}

// The store that holds an encoding, through a Hex commit as the dialog
// makes it, and the Value text a selection of `mode` writes for it.
inline std::string value_text_of(const std::string& hex, const TypeMode& mode) {
  ValueStore store;
  const Outcome outcome = commit(store, mode, FieldId::Hex, hex);
  EXPECT_FALSE(outcome.error) << hex;
  EXPECT_EQ(outcome.updates[2].text.view(), hex) << "the table holds the Hex field's own text";
  return std::string(value_text(store, mode, LongDoubleText::Selection).view());
}

inline std::string offset_text(std::uint64_t offset) {
  char text[24];
  std::snprintf(text, sizeof text, "%08" PRIx64, offset);
  return text;
}

// A dump line of the value `hex` (most significant byte first) at `offset`.
inline std::string dump_line(std::uint64_t offset, const std::string& hex, const TypeMode& mode) {
  return offset_text(offset) + "\t" + hex + "\t" + value_text_of(hex, mode) + "\n";
}

}  // namespace quorvex::test
