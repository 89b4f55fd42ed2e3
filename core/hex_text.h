// The hex codec: the store's leading n bytes as the texts of the Hex field
// (most significant byte first) and the Swapped field (memory order), and
// the check and parse of such texts typed by the user.
//
// For the store 69 57 14 8b 0a bf 05 40 (memory order) and n = 8:
//   format_reversed     -> "40 05 bf 0a 8b 14 57 69"   (3n - 1 characters)
//   format_memory_order -> "69 57 14 8b 0a bf 05 40 "  (3n, ends in a space)
// A typed text is valid for n when it holds exactly n byte groups of one or
// two hex digits, in either case, separated by and optionally surrounded
// with any white space: for n = 2, " 1\tA2 " is valid and parse_reversed
// stores byte 1 = 01 and byte 0 = a2.
#pragma once

#include <string_view>

#include "byte_order.h"
#include "field_text.h"
#include "value_store.h"

namespace quorvex {

FieldText format_memory_order(const ValueStore& store, int n);
FieldText format_reversed(const ValueStore& store, int n);
// The same texts appended to `out`, written where they stay.
void append_memory_order(FieldText& out, const ValueStore& store, int n);
void append_reversed(FieldText& out, const ValueStore& store, int n);

// The Hex field's text of a memory image in any byte order: its bytes by
// significance, most significant first (for LittleEndian what
// format_reversed writes): VAX F's image 80 40 00 00 is "40 80 00 00".
FieldText format_significance_order(const ValueStore& store, int n, ByteOrder order);
void append_significance_order(FieldText& out, const ValueStore& store, int n, ByteOrder order);

bool validate_hex_text(std::string_view text, int n);

// The check and the parse in one pass: for a text that validate_hex_text
// accepts with the same n, they write bytes 0 to n-1, leave the later
// bytes as they were and return true; for any other, false, and the store
// is unchanged.
bool parse_memory_order(std::string_view text, int n, ValueStore& store);
bool parse_reversed(std::string_view text, int n, ValueStore& store);
// The same for a Hex text of a memory image in `order`.
bool parse_significance_order(std::string_view text, int n, ByteOrder order, ValueStore& store);

}  // namespace quorvex
