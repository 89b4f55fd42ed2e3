// Committing a Value text the way quorvex-cli's options ask: as the dialog
// does, or with --ieee as C's strtod reads it, and with --strict refusing
// what the conversion would not take whole:
//
//   Short "70000"   strict: "out of range for Short (-32768 to 32767)"
//   Double "12abc"  strict: "more than a number"      Double "abc": "no number"
//   Double "1e-310" strict: "flushed to zero" (the dialog keeps no subnormals)
//   Float "1e39"    strict: "overflow to infinity"
//   Float8 E4M3FN "inf"  strict: "Float8 E4M3FN has no infinity"
//
// Nothing is stored for a refused text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commit.h"
#include "type_mode.h"
#include "value_store.h"

namespace quorvex {

struct ValueRules {
  bool ieee = false;    // read as strtod reads it (the types beyond the five always are)
  bool strict = false;  // refuse partial reads, wrap-around, flushing, overflow
};

struct ValueEntry {
  // Why the text was refused: kErrorCaption (the Value field does not take
  // it) or a --strict reason; none when it was stored.
  std::optional<std::string> refusal;
  // The commit's outcome; for --ieee with one of the five, only the Hex
  // and Swapped updates.
  Outcome outcome;
};

// Commits `text` into the Value field of `store` in `mode` by `rules`; the
// store is unchanged when the text is refused.
ValueEntry enter_value(ValueStore& store, const TypeMode& mode, std::string_view text, ValueRules rules);

// As enter_value, for output that takes only the stored bytes (encode
// --raw): the refusal, or none and the value stored; no field text is made.
std::optional<std::string> store_value(ValueStore& store, const TypeMode& mode, std::string_view text,
                                       ValueRules rules);

// The value of `text` read as encode --ieee reads a line of `mode`: one
// number and white space around it, at most kMaxIeeeText characters, as
// C's strtod reads it (an integer type's: decimal or 0x hex, in range), in
// a store of its own; none for a text that is refused.
//   Double " 0.1 " -> 3f b9 99 99 99 99 99 9a;  Int8 "200" -> none
std::optional<ValueStore> read_ieee_value(const TypeMode& mode, std::string_view text);

// "-32768 to 32767": an integer type's range.
std::string integer_range_text(const TypeMode& info);

}  // namespace quorvex
