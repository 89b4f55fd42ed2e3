// Fuzzes what a user can do to the dialog: any sequence of type selections
// and commits of any field with any 8-bit text of up to 34 characters, on
// one value store.  After every step it checks what must always hold and
// aborts when something does not:
//   - every field text fits in 34 characters, and a Value text written by a
//     selection or a hex commit fits the Value text limit of its type mode;
//   - a rejected commit changes no byte, no field and not the type mode;
//   - committing the Hex or Swapped text that the program wrote stores the
//     same bytes again and gives the same texts back;
//   - selecting Short, Long, Float or Double changes no byte; selecting
//     Long Double widens the Double in bytes 0 to 7 exactly;
//   - a commit writes bytes 0 to n-1 only;
//   - stepping to the neighbour above or below (Ctrl+Up, Ctrl+Down) has
//     the outcome of committing the neighbour's Hex text, without a focus;
//     the neighbour is a canonical encoding strictly above or below (for
//     integers: one more or one less, modulo 2^(8 n)); there is no
//     neighbour exactly for the NaN classes, pseudo-infinity, pseudo-NaN
//     and the outward step of an infinity, and then nothing changes;
//   - stepping up then down, and down then up, comes back to the
//     canonical encoding of the same value (a zero of either sign).
// Crashes and out-of-bounds reads are the sanitizers' part.
//
// Input: a stream of steps.  A step starts with a byte b:
//   b % 4 == 0   b < 128: select kTypeModes[(b / 4) % 5];
//                b >= 128: step the value up when b & 4, otherwise down
//   b % 4 == 1   commit the Hex field      } with a text: a length byte L,
//   b % 4 == 2   commit the Swapped field  } then L % 35 bytes (fewer at the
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
  void apply(const Outcome& outcome) {
    for (const FieldUpdate& u : outcome.updates) {
      CHECK(u.field == FieldId::Hex || u.field == FieldId::Swapped || u.field == FieldId::Value);
      CHECK(u.text.size() <= kMaxFieldText);
      field(u.field) = {std::string(u.text.view()), true};
    }
  }
};

const TypeModeInfo& info_of(TypeMode mode) {
  const TypeModeInfo* info = type_mode_info(mode);
  CHECK(info != nullptr);
  return *info;
}

// What a 35-byte field buffer holds of a text: up to the first NUL, at most
// 34 characters.
std::string as_read(const std::string& text) {
  return std::string(text.c_str(), std::min(std::strlen(text.c_str()), kMaxFieldText));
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

void select(Dialog& dialog, TypeMode selected) {
  const ValueStore before = dialog.store;
  const TypeModeInfo& info = info_of(selected);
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
  const TypeModeInfo& info = info_of(dialog.mode);
  dialog.field(field) = {text, false};  // as typed into the field
  const Outcome out = commit(dialog.store, dialog.mode, field, text);
  CHECK(out.focus == field);
  CHECK(!out.limits && !out.label);
  CHECK(dialog.mode == before.mode);
  if (out.error) {
    CHECK(*out.error == as_read(text));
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
  for (const Field* f : {&dialog.hex, &dialog.swapped, &dialog.value}) CHECK(f->text.size() <= kMaxFieldText);
  check_hex_round_trip(dialog, FieldId::Hex);
  check_hex_round_trip(dialog, FieldId::Swapped);
}

// --- stepping ------------------------------------------------------------------

// The value the store holds in `mode`, for comparisons: integers as a
// Finite (or Zero) significand with exponent 0.
BinaryValue value_of(const ValueStore& store, TypeMode mode) {
  const auto integer = [](std::int64_t v) {
    return BinaryValue{v < 0, v == 0 ? ValueClass::Zero : ValueClass::Finite,
                       v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v), 0};
  };
  switch (mode) {
    case TypeMode::Short: return integer(static_cast<std::int16_t>(read_le(store, 2)));
    case TypeMode::Long: return integer(static_cast<std::int32_t>(read_le(store, 4)));
    case TypeMode::Float: return decode_float(static_cast<std::uint32_t>(read_le(store, 4)));
    case TypeMode::Double: return decode_double(read_le(store, 8));
    case TypeMode::LongDouble: break;
  }
  return decode_extended(read_extended(store));
}

// -1, 0 or 1 as a is below, equal to or above b; both not NaN.  Zeros of
// either sign are equal.
int compare_values(BinaryValue a, BinaryValue b) {
  const auto sign_of = [](const BinaryValue& v) { return v.kind == ValueClass::Zero ? 0 : v.negative ? -1 : 1; };
  if (sign_of(a) != sign_of(b)) return sign_of(a) < sign_of(b) ? -1 : 1;
  if (sign_of(a) == 0) return 0;
  const int flip = a.negative ? -1 : 1;
  if (a.kind == ValueClass::Infinity || b.kind == ValueClass::Infinity) {
    if (a.kind == b.kind) return 0;
    return (a.kind == ValueClass::Infinity ? 1 : -1) * flip;
  }
  // Both finite: the leading bit's weight first, then the aligned significands.
  const int lead_a = a.exponent + std::bit_width(a.significand), lead_b = b.exponent + std::bit_width(b.significand);
  if (lead_a != lead_b) return (lead_a < lead_b ? -1 : 1) * flip;
  const std::uint64_t x = a.significand << std::countl_zero(a.significand);
  const std::uint64_t y = b.significand << std::countl_zero(b.significand);
  return x == y ? 0 : (x < y ? -1 : 1) * flip;
}

bool is_canonical(const ValueStore& store, TypeMode mode) {
  const std::optional<EncodingAnatomy> a = encoding_anatomy(store, mode);
  CHECK(a.has_value());
  switch (a->encoding_class) {
    case EncodingClass::PseudoDenormal:
    case EncodingClass::Unnormal:
    case EncodingClass::PseudoZero:
    case EncodingClass::PseudoInfinity:
    case EncodingClass::PseudoNaN: return false;
    default: return true;
  }
}

bool has_no_neighbour(const ValueStore& store, TypeMode mode, StepDirection direction) {
  const std::optional<EncodingAnatomy> a = encoding_anatomy(store, mode);
  CHECK(a.has_value());
  switch (a->encoding_class) {
    case EncodingClass::QuietNaN:
    case EncodingClass::SignallingNaN:
    case EncodingClass::PseudoInfinity:
    case EncodingClass::PseudoNaN: return true;
    case EncodingClass::Infinity: return a->sign == (direction == StepDirection::Down);
    default: return false;
  }
}

StepDirection opposite(StepDirection d) { return d == StepDirection::Up ? StepDirection::Down : StepDirection::Up; }

// Steps a copy of the store there and back and checks it returns to the
// canonical encoding of the value it started from.
void check_step_round_trip(const Dialog& dialog, StepDirection there) {
  ValueStore store = dialog.store;
  if (!step_value(store, dialog.mode, there)) return;
  CHECK(step_value(store, dialog.mode, opposite(there)).has_value());
  CHECK(is_canonical(store, dialog.mode));
  CHECK(compare_values(value_of(store, dialog.mode), value_of(dialog.store, dialog.mode)) == 0);
  // The canonical encoding is the only one of its value, but for the sign
  // of zero; so a canonical start comes back as itself.
  if (is_canonical(dialog.store, dialog.mode) && value_of(store, dialog.mode).kind != ValueClass::Zero)
    CHECK(store.bytes == dialog.store.bytes);
}

void step(Dialog& dialog, StepDirection direction) {
  const Dialog before = dialog;
  const TypeModeInfo& info = info_of(dialog.mode);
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
  if (dialog.mode == TypeMode::Short || dialog.mode == TypeMode::Long) {
    const std::uint64_t mask = n == 2 ? 0xffff : 0xffffffff;
    const std::uint64_t delta = direction == StepDirection::Up ? 1 : mask;
    CHECK(read_le(dialog.store, n) == ((read_le(before.store, n) + delta) & mask));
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
      select(dialog, kTypeModes[(b / 4) % kTypeModes.size()].mode);
    } else {
      const FieldId field = b % 4 == 1 ? FieldId::Hex : b % 4 == 2 ? FieldId::Swapped : FieldId::Value;
      const std::string text =
          (b & 4) ? dialog.field(field).text : input.text(input.byte() % (kMaxFieldText + 1));
      commit_text(dialog, field, text);
    }
    check_state(dialog);
  }
  return 0;
}
