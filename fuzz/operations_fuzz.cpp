// Fuzzes what a user can do to the dialog and quorvex-cli's actions: any
// sequence of type selections (the dialog's five and the types only
// quorvex-cli offers) and commits of any field with any 8-bit text of up
// to 34 characters (63 in the types that read longer texts), on one value
// store.  After every step it checks what must always hold and aborts when
// something does not:
//   - every field text fits in 34 characters (the five) or a FieldText
//     (the others), and a Value text written by a selection or a hex
//     commit fits the Value text limit of its type mode;
//   - a rejected commit changes no byte, no field and not the type mode;
//   - committing the Hex or Swapped text that the program wrote stores the
//     same bytes again and gives the same texts back;
//   - selecting Short, Long, Float or Double changes no byte; selecting
//     Long Double widens the Double in bytes 0 to 7 exactly;
//   - a commit writes bytes 0 to n-1 only;
//   - stepping to the neighbour above or below (Ctrl+Up, Ctrl+Down) has
//     the outcome of committing the neighbour's Hex text, without a focus;
//     the neighbour is a canonical encoding strictly above or below (for
//     integers: one more or one less, modulo 2^(8 n) for Short and Long);
//     there is no neighbour exactly for the NaN classes, pseudo-infinity,
//     pseudo-NaN, VAX's reserved operands, the outward step of an
//     infinity, the outward step from the largest finite value of a format
//     without infinities (and E8M0's step down from its least value), and
//     the other integer types' steps past their ends, and then nothing
//     changes;
//   - stepping up then down, and down then up, comes back to the
//     canonical encoding of the same value (a zero of either sign).
// Crashes and out-of-bounds reads are the sanitizers' part.
//
// Input: a stream of steps.  A step starts with a byte b:
//   b % 4 == 0   b < 128: select kAllTypeModes[b / 4] (32 rows);
//                b >= 128: step the value up when b & 4, otherwise down
//   b % 4 == 1   commit the Hex field      } with a text: a length byte L,
//   b % 4 == 2   commit the Swapped field  } then L % 35 bytes (L % 64 in
//                                          } the Ieee types; fewer at the
//   b % 4 == 3   commit the Value field    } end of the input); but when
//                b & 4, the field's current text is committed again.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "binary_formats.h"
#include "commit.h"
#include "encoding_anatomy.h"
#include "hex_text.h"
#include "type_mode.h"
#include "value_step.h"
#include "value_store.h"
#include "wide_value.h"

namespace {

using namespace quorvex;

[[noreturn]] void broken(const char* what, int line) {
  std::fprintf(stderr, "operations_fuzz.cpp:%d: invariant broken: %s\n", line, what);
  std::abort();
}
#define CHECK(condition) \
  do {                   \
    if (!(condition)) broken(#condition, __LINE__); \
  } while (false)

struct Field {
  std::string text;
  bool written_by_program = false;
};

// The front end's state: the store, the type mode and the three fields.
struct Dialog {
  ValueStore store = initial_store();
  TypeMode mode = kInitialTypeMode;
  Field hex, swapped, value;

  Field& field(FieldId id) {
    switch (id) {
      case FieldId::Hex: return hex;
      case FieldId::Swapped: return swapped;
      default: return value;
    }
  }
  void apply(const Outcome& outcome);
};


// The most characters a field reads in the mode, and the most a typed text has.
std::size_t read_limit(const TypeMode& mode) {
  return mode.rules == TextRules::Ieee ? static_cast<std::size_t>(kMaxIeeeText) : kMaxFieldText;
}
std::size_t typed_limit(const TypeMode& mode) { return mode.rules == TextRules::Ieee ? 63 : kMaxFieldText; }
// The most characters the program writes into a field in the mode.
std::size_t written_limit(const TypeMode& mode) {
  return mode.rules == TextRules::Ieee ? FieldText::kCapacity : kMaxFieldText;
}

void Dialog::apply(const Outcome& outcome) {
    for (const FieldUpdate& u : outcome.updates) {
      CHECK(u.field == FieldId::Hex || u.field == FieldId::Swapped || u.field == FieldId::Value);
      CHECK(u.text.size() <= written_limit(mode));
      field(u.field) = {std::string(u.text.view()), true};
    }
}

// What a field holds of a text: up to the first NUL, at most 34 characters
// (the dialog's 35-byte buffer) or kMaxIeeeText.
std::string as_read(const std::string& text, const TypeMode& mode) {
  return std::string(text.c_str(), std::min(std::strlen(text.c_str()), read_limit(mode)));
}

// The field order of the updates, e.g. "VSH" for Value, Swapped, Hex.
std::string update_order(const Outcome& outcome) {
  std::string order;
  for (const FieldUpdate& u : outcome.updates)
    order += u.field == FieldId::Hex ? 'H' : u.field == FieldId::Swapped ? 'S' : 'V';
  return order;
}

const FieldText* update_text(const Outcome& outcome, FieldId field) {
  for (const FieldUpdate& u : outcome.updates)
    if (u.field == field) return &u.text;
  return nullptr;
}

// The Hex and Swapped texts always come in their canonical lengths.
void check_hex_lengths(const Outcome& outcome, int n) {
  if (const FieldText* hex = update_text(outcome, FieldId::Hex))
    CHECK(hex->size() == static_cast<std::size_t>(3 * n - 1));
  if (const FieldText* swapped = update_text(outcome, FieldId::Swapped))
    CHECK(swapped->size() == static_cast<std::size_t>(3 * n));
}

// The exact widening of the Double in bytes 0 to 7, done by the host's
// x87 conversion (which quiets a signalling NaN and keeps its payload).
#if defined(__x86_64__)
void check_widening(const ValueStore& before, const ValueStore& after) {
  double d;
  std::memcpy(&d, before.bytes.data(), 8);
  const long double widened = d;
  CHECK(std::memcmp(&widened, after.bytes.data(), 10) == 0);
}
#else
void check_widening(const ValueStore&, const ValueStore&) {}
#endif

void select(Dialog& dialog, const TypeMode& selected) {
  const ValueStore before = dialog.store;
  const TypeMode& info = selected;
  const Outcome out = select_type_mode(dialog.store, dialog.mode, selected);
  CHECK(dialog.mode == selected);
  CHECK(out.limits && *out.limits == (TextLimits{info.hex_limit, info.hex_limit, info.value_limit}));
  CHECK(out.label && *out.label == info.label);
  CHECK(!out.error && !out.focus);
  CHECK(update_order(out) == "VSH");
  CHECK(update_text(out, FieldId::Value)->size() <= static_cast<std::size_t>(info.value_limit));
  check_hex_lengths(out, info.bytes);
  if (selected == TypeMode::LongDouble)
    check_widening(before, dialog.store);
  else
    CHECK(dialog.store.bytes == before.bytes);
  dialog.apply(out);
}

void commit_text(Dialog& dialog, FieldId field, const std::string& text) {
  const Dialog before = dialog;
  const TypeMode& info = dialog.mode;
  dialog.field(field) = {text, false};  // as typed into the field
  const Outcome out = commit(dialog.store, dialog.mode, field, text);
  CHECK(out.focus == field);
  CHECK(!out.limits && !out.label);
  CHECK(dialog.mode == before.mode);
  if (out.error) {
    CHECK(*out.error == as_read(text, dialog.mode).substr(0, FieldText::kCapacity));
    CHECK(out.updates.empty());
    CHECK(dialog.store.bytes == before.store.bytes);
    return;
  }
  // Bytes n and later keep their contents.
  for (std::size_t i = static_cast<std::size_t>(info.bytes); i < dialog.store.bytes.size(); ++i)
    CHECK(dialog.store.bytes[i] == before.store.bytes[i]);
  check_hex_lengths(out, info.bytes);
  if (field == FieldId::Value) {
    CHECK(update_order(out) == (dialog.mode == TypeMode::Double ? "HS" : "SH"));
  } else {
    CHECK(update_order(out) == "VSH");
    CHECK(update_text(out, FieldId::Value)->size() <= static_cast<std::size_t>(info.value_limit));
  }
  dialog.apply(out);
}

// Committing a hex text that the program wrote must store the bytes it came
// from and give back the same texts.  Run on a copy of the state.
void check_hex_round_trip(const Dialog& dialog, FieldId field) {
  const Field& written = field == FieldId::Hex ? dialog.hex : dialog.swapped;
  if (!written.written_by_program) return;
  Dialog copy = dialog;
  const Outcome out = commit(copy.store, copy.mode, field, written.text);
  CHECK(!out.error);
  CHECK(update_order(out) == "VSH");
  CHECK(copy.store.bytes == dialog.store.bytes);
  CHECK(*update_text(out, FieldId::Hex) == dialog.hex.text || !dialog.hex.written_by_program);
  CHECK(*update_text(out, FieldId::Swapped) == dialog.swapped.text || !dialog.swapped.written_by_program);
}

void check_state(const Dialog& dialog) {
  for (const Field* f : {&dialog.hex, &dialog.swapped, &dialog.value})
    CHECK(f->text.size() <= std::max(typed_limit(dialog.mode), written_limit(dialog.mode)));
  check_hex_round_trip(dialog, FieldId::Hex);
  check_hex_round_trip(dialog, FieldId::Swapped);
}

// --- stepping ------------------------------------------------------------------

// The value the store holds in `mode`, for comparisons: integers as a
// Finite (or Zero) significand with exponent 0.
WideValue value_of(const ValueStore& store, const TypeMode& mode) {
  const TypeMode& info = mode;
  if (info.is_integer()) {
    const int bits = 8 * info.bytes;
    const uint128 raw = read_wide(store, info.bytes);
    const bool negative = info.is_signed && (raw >> (bits - 1) & 1) != 0;
    const uint128 magnitude = negative ? (bits == 128 ? 0 : uint128{1} << bits) - raw : raw;
    return WideValue{negative, magnitude == 0 ? ValueClass::Zero : ValueClass::Finite, magnitude, 0};
  }
  return read_value(store, *info.format);
}

// -1, 0 or 1 as a is below, equal to or above b; both not NaN.  Zeros of
// either sign are equal.
int compare_values(WideValue a, WideValue b) {
  const auto sign_of = [](const WideValue& v) { return v.kind == ValueClass::Zero ? 0 : v.negative ? -1 : 1; };
  if (sign_of(a) != sign_of(b)) return sign_of(a) < sign_of(b) ? -1 : 1;
  if (sign_of(a) == 0) return 0;
  const int flip = a.negative ? -1 : 1;
  if (a.kind == ValueClass::Infinity || b.kind == ValueClass::Infinity) {
    if (a.kind == b.kind) return 0;
    return (a.kind == ValueClass::Infinity ? 1 : -1) * flip;
  }
  // Both finite: the leading bit's weight first, then the aligned significands.
  const int lead_a = a.exponent + bit_length(a.significand), lead_b = b.exponent + bit_length(b.significand);
  if (lead_a != lead_b) return (lead_a < lead_b ? -1 : 1) * flip;
  const uint128 x = a.significand << (128 - bit_length(a.significand));
  const uint128 y = b.significand << (128 - bit_length(b.significand));
  return x == y ? 0 : (x < y ? -1 : 1) * flip;
}

// Whether the encoding is the one a step writes for its value: none of the
// x87's, IBM's or VAX's other encodings of a value, and no bit set above a
// float6's or float4's value in its byte.
bool is_canonical(const ValueStore& store, const TypeMode& mode) {
  const std::optional<EncodingAnatomy> a = encoding_anatomy(store, mode);
  CHECK(a.has_value());
  switch (a->encoding_class) {
    case EncodingClass::PseudoDenormal:
    case EncodingClass::Unnormal:
    case EncodingClass::PseudoZero:
    case EncodingClass::PseudoInfinity:
    case EncodingClass::PseudoNaN:
    case EncodingClass::Unnormalized:
    case EncodingClass::DirtyZero:
    case EncodingClass::ReservedOperand: return false;
    default: break;
  }
  if (mode.is_integer()) return true;
  const int bits = mode.format->value_bits();
  return bits % 8 == 0 || (store.bytes[static_cast<std::size_t>(bits / 8)] >> (bits % 8)) == 0;
}

bool has_no_neighbour(const ValueStore& store, const TypeMode& mode, StepDirection direction) {
  const std::optional<EncodingAnatomy> a = encoding_anatomy(store, mode);
  CHECK(a.has_value());
  switch (a->encoding_class) {
    case EncodingClass::QuietNaN:
    case EncodingClass::SignallingNaN:
    case EncodingClass::NaN:
    case EncodingClass::PseudoInfinity:
    case EncodingClass::PseudoNaN:
    case EncodingClass::ReservedOperand: return true;
    case EncodingClass::Infinity: return a->sign == (direction == StepDirection::Down);
    default: break;
  }
  const TypeMode& info = mode;
  const bool up = direction == StepDirection::Up;
  if (info.is_integer()) {
    // The integer types but Short and Long stop at their ends.
    if (info.rules == TextRules::Dialog) return false;
    const int bits = 8 * info.bytes;
    const uint128 mask = bits == 128 ? ~uint128{0} : (uint128{1} << bits) - 1;
    const uint128 largest = info.is_signed ? mask >> 1 : mask, smallest = info.is_signed ? (mask >> 1) + 1 : 0;
    return read_wide(store, info.bytes) == (up ? largest : smallest);
  }
  // A format without infinities: nothing beyond its largest finite value;
  // without a sign bit (E8M0, which has no zero either), nothing below its
  // least value.
  const BinaryFormat& f = *info.format;
  if (f.has_infinities()) return false;
  const WideValue v = value_of(store, mode);
  if ((up || f.sign_bit) && compare_values(v, largest_finite(!up, f)) == 0) return true;
  return !up && !f.sign_bit && compare_values(v, WideValue{false, ValueClass::Finite, 1, f.least_exponent()}) == 0;
}

StepDirection opposite(StepDirection d) { return d == StepDirection::Up ? StepDirection::Down : StepDirection::Up; }

// Steps a copy of the store there and back and checks it returns to the
// canonical encoding of the value it started from.
void check_step_round_trip(const Dialog& dialog, StepDirection there) {
  ValueStore store = dialog.store;
  if (!step_value(store, dialog.mode, there)) return;
  CHECK(step_value(store, dialog.mode, opposite(there)).has_value());
  CHECK(is_canonical(store, dialog.mode));
  // An IBM unnormalized fraction below the least normalized value has no
  // canonical encoding of its own: its steps go to zero and to that value.
  const WideValue start = value_of(dialog.store, dialog.mode);
  if (!dialog.mode.is_integer() && start.kind == ValueClass::Finite) {
    const WideValue least{start.negative, ValueClass::Finite, 1, dialog.mode.format->least_exponent()};
    if (compare_values(start, least) == (start.negative ? 1 : -1)) return;
  }
  CHECK(compare_values(value_of(store, dialog.mode), start) == 0);
  // The canonical encoding is the only one of its value, but for the sign
  // of zero; so a canonical start comes back as itself.
  if (is_canonical(dialog.store, dialog.mode) && value_of(store, dialog.mode).kind != ValueClass::Zero)
    CHECK(store.bytes == dialog.store.bytes);
}

void step(Dialog& dialog, StepDirection direction) {
  const Dialog before = dialog;
  const TypeMode& info = dialog.mode;
  const std::optional<FieldText> hex = neighbour_hex_text(dialog.store, dialog.mode, direction);
  check_step_round_trip(before, StepDirection::Up);
  check_step_round_trip(before, StepDirection::Down);
  const std::optional<Outcome> out = step_value(dialog.store, dialog.mode, direction);
  CHECK(out.has_value() == hex.has_value());
  CHECK(!out.has_value() == has_no_neighbour(before.store, dialog.mode, direction));
  if (!out) {
    CHECK(dialog.store.bytes == before.store.bytes);
    return;
  }
  // The outcome of committing the neighbour's Hex text, but for the focus.
  ValueStore committed = before.store;
  Outcome expected = commit(committed, dialog.mode, FieldId::Hex, hex->view());
  CHECK(!expected.error && expected.focus == FieldId::Hex);
  expected.focus.reset();
  CHECK(out->updates == expected.updates);
  CHECK(!out->focus && !out->error && !out->limits && !out->label);
  CHECK(dialog.store.bytes == committed.bytes);
  CHECK(*update_text(*out, FieldId::Hex) == hex->view());
  check_hex_lengths(*out, info.bytes);
  CHECK(update_text(*out, FieldId::Value)->size() <= static_cast<std::size_t>(info.value_limit));
  for (std::size_t i = static_cast<std::size_t>(info.bytes); i < dialog.store.bytes.size(); ++i)
    CHECK(dialog.store.bytes[i] == before.store.bytes[i]);

  // The neighbour: canonical, and on the right side.
  CHECK(is_canonical(dialog.store, dialog.mode));
  const int n = info.bytes;
  if (info.is_integer()) {
    // One more or one less: modulo 2^(8 n), and for the types that do not
    // wrap the ends have no neighbour (checked above).
    const uint128 mask = n == 16 ? ~uint128{0} : (uint128{1} << (8 * n)) - 1;
    const uint128 delta = direction == StepDirection::Up ? 1 : mask;
    CHECK(read_wide(dialog.store, n) == ((read_wide(before.store, n) + delta) & mask));
    CHECK(compare_values(value_of(dialog.store, dialog.mode), value_of(before.store, dialog.mode)) ==
              (direction == StepDirection::Up ? 1 : -1) ||
          info.rules == TextRules::Dialog);
  } else {
    const int order = compare_values(value_of(dialog.store, dialog.mode), value_of(before.store, dialog.mode));
    CHECK(order == (direction == StepDirection::Up ? 1 : -1));
  }
  dialog.apply(*out);
}

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ == size_; }
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string text(std::size_t length) {
    length = std::min(length, size_ - pos_);
    std::string t(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    return t;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Dialog dialog;
  const Outcome start = initial_refresh(dialog.store);
  CHECK(update_order(start) == "VSH" && start.focus == FieldId::Hex);
  dialog.apply(start);
  check_state(dialog);

  Input input(data, size);
  while (!input.empty()) {
    const std::uint8_t b = input.byte();
    if (b % 4 == 0 && b >= 128) {
      step(dialog, (b & 4) ? StepDirection::Up : StepDirection::Down);
    } else if (b % 4 == 0) {
      select(dialog, kAllTypeModes[(b / 4) % kAllTypeModes.size()]);
    } else {
      const FieldId field = b % 4 == 1 ? FieldId::Hex : b % 4 == 2 ? FieldId::Swapped : FieldId::Value;
      const std::string text =
          (b & 4) ? dialog.field(field).text : input.text(input.byte() % (typed_limit(dialog.mode) + 1));
      commit_text(dialog, field, text);
    }
    check_state(dialog);
  }
  return 0;
}
