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

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "field_text.h"
#include "type_mode.h"
#include "value_store.h"

namespace quorvex {

enum class FieldId : int {
  Hex = 101,
  Swapped = 102,
  Value = 103,
  TypeLabel = 117,
};

struct FieldUpdate {
  FieldId field;
  FieldText text;
  friend bool operator==(const FieldUpdate& a, const FieldUpdate& b) {
    return a.field == b.field && a.text.view() == b.text.view();
  }
};

// The field updates of one operation, in order: at most three, inline.
class FieldUpdates {
 public:
  static constexpr std::size_t kCapacity = 3;
  FieldUpdates() = default;
  FieldUpdates(std::initializer_list<FieldUpdate> updates) {
    for (const FieldUpdate& u : updates) push_back(u);
  }
  void push_back(const FieldUpdate& update) {
    if (size_ < kCapacity) items_[size_++] = update;
  }
  // Appends an update of `field` with an empty text and returns that text,
  // to be written in place; past the capacity, a text that is dropped.
  FieldText& add(FieldId field) {
    if (size_ == kCapacity) {
      spare_.clear();
      return spare_;
    }
    FieldUpdate& update = items_[size_++];
    update.field = field;
    update.text.clear();
    return update.text;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const FieldUpdate& operator[](std::size_t i) const { return items_[i]; }
  const FieldUpdate* begin() const { return items_.data(); }
  const FieldUpdate* end() const { return items_.data() + size_; }
  friend bool operator==(const FieldUpdates& a, const FieldUpdates& b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t i = 0; i < a.size_; ++i)
      if (!(a.items_[i] == b.items_[i])) return false;
    return true;
  }

 private:
  std::array<FieldUpdate, kCapacity> items_{};
  std::size_t size_ = 0;
  FieldText spare_;
};

struct TextLimits {
  int hex;
  int swapped;
  int value;
  friend bool operator==(const TextLimits&, const TextLimits&) = default;
};

// Everything an operation hands back, held inline: no operation allocates.
struct Outcome {
  std::optional<TextLimits> limits;       // set first, fields 101, 102, 103 in that order
  FieldUpdates updates;                   // then written in this order
  std::optional<std::string_view> label;  // new text of the type label (static text)
  std::optional<FieldText> error;         // a rejected text, for the error report
  std::optional<FieldId> focus;           // the field to receive the focus
};

// The caption of every error report.
inline constexpr std::string_view kErrorCaption = "You wrongly entered...";

// Which Long Double text the Value field shows: a selection (and start-up)
// shows 20 significant digits, a hex commit the default 6.
enum class LongDoubleText { Selection, HexCommit };

// The Value field's text of the stored value read in `mode`, as a selection
// or a hex commit writes it; the store is not widened or changed.  For the
// store 00 48 bb a2 58 54 f8 ad 00 40 (memory order):
//   Short "18432";  Long Double: Selection "2.7182818284590450908",
//   HexCommit "2.71828";  UInt16 "18432";  Int8 "0";  Binary16 "8.0"
// The Ieee float types show the shortest text that reads back to the same
// bits, as Python's repr lays it out, or "inf", "-inf", "nan" (every NaN);
// the integer types their decimal value.
FieldText value_text(const ValueStore& store, const TypeMode& mode, LongDoubleText which);

// The initial store and type mode: the Double e.
inline constexpr TypeMode kInitialTypeMode = TypeMode::Double;

// Fills Value, Swapped and Hex (in that order) from the Double in the store;
// focus on the Hex field.
Outcome initial_refresh(const ValueStore& store);

// Sets `mode` to `selected` (widening the store first when Long Double is
// selected; every other type reads the same bytes) and rewrites all three
// fields, the limits and the label (a view of mode.label, good while
// `mode` holds that type).
Outcome select_type_mode(ValueStore& store, TypeMode& mode, const TypeMode& selected);

// Checks `text` as typed into `field`, stores the value it denotes in the
// current type mode and rewrites the other fields; or reports it and changes
// nothing.  Only the first kMaxFieldText characters are read (kMaxIeeeText
// for the Ieee types), up to the first NUL.  Focus always returns to `field`.
//
// The five dialog types keep the dialog's rules.  An Ieee type's Value text
// must be one number and nothing else but white space around it, read
// with every digit (parse_number: decimal, hex float, inf, nan; an integer
// type's with parse_integer, decimal or 0x hex, in range):
//   Binary16 "0.1" stores 2e 66;  "65520" stores 7c 00 (infinity);
//   UInt8 "256", "-1", "1x" and "" are rejected.
Outcome commit(ValueStore& store, const TypeMode& mode, FieldId field, std::string_view text);

}  // namespace quorvex
