// The three operations that turn a user action into new field texts:
// initial refresh, select type mode and commit.  They read and write a value
// store and a type mode that the caller owns, and hand back everything the
// front end must carry out, in order; they never touch a window.
//
// Example, in Double mode from the initial store:
//   commit(store, TypeMode::Double, FieldId::Value, "1.5")
// stores 00 00 00 00 00 00 f8 3f and yields
//   updates {Hex, "3f f8 00 00 00 00 00 00"}, {Swapped, "00 00 00 00 00 00 f8 3f "}
//   focus   Value
// The Value field keeps the typed text; no limits, label or error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "type_mode.h"
#include "value_store.h"

namespace quorvex {

enum class FieldId : int {
  Hex = 101,
  Swapped = 102,
  Value = 103,
  TypeLabel = 117,
};

// Field texts are read into a 35-byte buffer: at most 34 characters.
inline constexpr std::size_t kMaxFieldText = 34;

struct FieldUpdate {
  FieldId field;
  std::string text;
  friend bool operator==(const FieldUpdate&, const FieldUpdate&) = default;
};

struct TextLimits {
  int hex;
  int swapped;
  int value;
  friend bool operator==(const TextLimits&, const TextLimits&) = default;
};

struct Outcome {
  std::optional<TextLimits> limits;   // set first, fields 101, 102, 103 in that order
  std::vector<FieldUpdate> updates;   // then written in this order
  std::optional<std::string> label;   // new text of the type label
  std::optional<std::string> error;   // a rejected text, for the error report
  std::optional<FieldId> focus;       // the field to receive the focus
};

// The caption of every error report.
inline constexpr std::string_view kErrorCaption = "You wrongly entered...";

// The initial store and type mode: the Double e.
inline constexpr TypeMode kInitialTypeMode = TypeMode::Double;

// Fills Value, Swapped and Hex (in that order) from the Double in the store;
// focus on the Hex field.
Outcome initial_refresh(const ValueStore& store);

// Sets `mode` to `selected` (widening the store first when Long Double is
// selected) and rewrites all three fields, the limits and the label.  An
// int that is not one of the five flags changes nothing and yields nothing.
Outcome select_type_mode(ValueStore& store, TypeMode& mode, TypeMode selected);

// Checks `text` as typed into `field`, stores the value it denotes in the
// current type mode and rewrites the other fields; or reports it and changes
// nothing.  Only the first kMaxFieldText characters are read.  Focus always
// returns to `field`.
Outcome commit(ValueStore& store, TypeMode mode, FieldId field, std::string_view text);

}  // namespace quorvex
