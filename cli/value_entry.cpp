#include "value_entry.h"

#include <algorithm>
#include <cstdint>

#include "char_classes.h"
#include "decimal_parse.h"
#include "encoding_anatomy.h"
#include "float_texts.h"
#include "hex_text.h"
#include "number_parse.h"
#include "shortest_digits.h"
#include "wide_value.h"

namespace quorvex {

namespace {

bool blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return is_white_space(c); });
}

int bits_of(const TypeMode& info) { return 8 * info.bytes; }

std::string out_of_range(const TypeMode& info) {
  return "out of range for " + std::string(info.label) + " (" + integer_range_text(info) + ")";
}

// Whether the number at the start of `text` (white space, a sign, decimal
// digits: what the dialog's integer conversion reads) lies in the range of
// a signed integer of `bits` bits.
bool dialog_integer_in_range(std::string_view text, int bits) {
  std::size_t i = 0;
  while (i < text.size() && is_white_space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::uint64_t limit = (std::uint64_t{1} << (bits - 1)) - (negative ? 0 : 1);
  std::uint64_t value = 0;
  for (; i < text.size() && is_decimal_digit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > limit) return false;  // checked at every digit: no overflow of value
  }
  return true;
}

// What a decimal text the dialog read says of its value: whether it is a
// number (not inf or nan) and whether any digit before its exponent is
// nonzero.
struct DecimalShape {
  bool finite = false;
  bool nonzero = false;
};
DecimalShape decimal_shape(std::string_view number) {
  DecimalShape shape;
  for (const char c : number) {
    if (c == 'e' || c == 'E') break;
    if (!is_decimal_digit(static_cast<unsigned char>(c))) continue;
    shape.finite = true;
    shape.nonzero = shape.nonzero || c != '0';
  }
  return shape;
}

// "-1.7014117e+38 to 1.7014117e+38": a floating type's finite range.
std::string float_range_text(const BinaryFormat& f) {
  const WideValue largest = largest_finite(false, f);
  FieldText text;
  append_repr(text, false, shortest_digits(largest.significand, largest.exponent, f));
  std::string range(1, '-');
  range.append(text.view()).append(" to ").append(text.view());
  return range;
}

// What a number read as C reads it says of the type, when it does not
// hold it as written; none when it does.
std::optional<std::string> value_reason(const NumberParse& p, const TypeMode& info) {
  const BinaryFormat& f = *info.format;
  const std::string label(info.label);
  switch (p.unheld) {
    case NumberParse::Unheld::Range: return "out of range for " + label + " (" + float_range_text(f) + ")";
    case NumberParse::Unheld::Infinity: return label + " has no infinity";
    case NumberParse::Unheld::NaN: return label + " has no NaN";
    case NumberParse::Unheld::None: break;
  }
  // An infinity stored as the NaN or the largest value of a format without one.
  if (p.infinity && !f.has_infinities()) return label + " has no infinity";
  if (p.nan_for == NumberParse::NanFor::Zero) return label + " has no zero";
  if (p.nan_for == NumberParse::NanFor::Negative) return label + " has no negative values";
  if (p.overflow) {
    if (f.has_infinities()) return std::string("overflow to infinity");
    if (f.has_nans()) return std::string("overflow to NaN");
    const WideValue largest = largest_finite(p.value.negative, f);
    FieldText text("overflow, saturated to ");
    append_repr(text, largest.negative, shortest_digits(largest.significand, largest.exponent, f));
    return std::string(text.view());
  }
  if (p.underflow) return std::string("underflow to zero");
  return std::nullopt;
}

// Why --strict refuses `text`, read by the dialog's rules of the five or by
// the C reading (`ieee`), leaving `after` in the store; none if it takes it.
std::optional<std::string> strict_reason(std::string_view text, const TypeMode& info, bool ieee,
                                         const ValueStore& after) {
  const bool integer = info.is_integer();
  std::size_t length = 0;
  std::optional<std::string> beyond;  // a reason about the value, once the text is one number
  if (integer && !ieee) {
    length = integer_number_length(text);
    if (!dialog_integer_in_range(text.substr(0, length), bits_of(info))) beyond = out_of_range(info);
  } else if (integer) {
    const IntegerParse p = parse_integer(text, bits_of(info), info.is_signed);
    length = p.length;
    if (p.out_of_range) beyond = out_of_range(info);
  } else if (!ieee) {
    length = decimal_number_length(text);
    const DecimalShape shape = decimal_shape(text.substr(0, length));
    const std::optional<EncodingAnatomy> anatomy = encoding_anatomy(after, info);
    if (anatomy && anatomy->encoding_class == EncodingClass::Zero && shape.nonzero) beyond = "flushed to zero";
    if (anatomy && anatomy->encoding_class == EncodingClass::Infinity && shape.finite) beyond = "overflow to infinity";
  } else {
    const NumberParse p = parse_number(text, *info.format);
    length = p.length;
    beyond = value_reason(p, info);
  }
  if (length == 0) return "no number";
  if (!blank(text.substr(length))) return "more than a number";
  return beyond;
}

// --ieee for the five: the whole text as one number read as strtod reads
// it (an integer type's: decimal or 0x hex digits, in range), stored in
// the type's encoding.  False, and the store unchanged, for anything else.
bool store_ieee_reading(ValueStore& store, const TypeMode& info, std::string_view text) {
  if (info.is_integer()) {
    const IntegerParse p = parse_integer(text, bits_of(info), info.is_signed);
    if (p.length == 0 || !blank(text.substr(p.length)) || p.out_of_range) return false;
    write_wide(store, info.bytes, p.bits);
    return true;
  }
  const BinaryFormat& f = *info.format;
  const NumberParse p = parse_number(text, f);
  if (p.length == 0 || !blank(text.substr(p.length)) || p.unheld != NumberParse::Unheld::None) return false;
  write_encoding(store, f, pack_wide(encode_wide(p.value, f), f));
  return true;
}

}  // namespace

std::string integer_range_text(const TypeMode& info) {
  const int bits = bits_of(info);
  const auto decimal = [](uint128 v) {
    std::string digits;
    do digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    while ((v /= 10) != 0);
    return digits;
  };
  if (!info.is_signed) {
    const uint128 max = bits == 128 ? ~uint128{0} : (uint128{1} << bits) - 1;
    return "0 to " + decimal(max);
  }
  const uint128 magnitude = uint128{1} << (bits - 1);
  std::string range(1, '-');
  range.append(decimal(magnitude)).append(" to ").append(decimal(magnitude - 1));
  return range;
}

ValueEntry enter_value(ValueStore& store, const TypeMode& mode, std::string_view text, ValueRules rules) {
  const TypeMode& info = mode;
  const bool ieee = rules.ieee || info.rules == TextRules::Ieee;
  ValueStore trial = store;
  ValueEntry entry;
  if (rules.ieee && info.rules == TextRules::Dialog) {
    if (!store_ieee_reading(trial, info, text)) {
      entry.refusal = std::string(kErrorCaption);
      if (rules.strict)
        if (std::optional<std::string> reason = strict_reason(text, info, true, trial)) entry.refusal = std::move(reason);
      return entry;
    }
    entry.outcome.updates.add(FieldId::Hex) = format_reversed(trial, info.bytes);
    entry.outcome.updates.add(FieldId::Swapped) = format_memory_order(trial, info.bytes);
    entry.outcome.focus = FieldId::Value;
  } else {
    entry.outcome = commit(trial, mode, FieldId::Value, text);
    if (entry.outcome.error) {
      // The Value field's own refusal; a text that passes the dialog's
      // pre-check is never refused, so a reason can only be told for the
      // types read as C reads them.
      entry.refusal = std::string(kErrorCaption);
      if (rules.strict && ieee)
        if (std::optional<std::string> reason = strict_reason(text, info, true, trial)) entry.refusal = std::move(reason);
      return entry;
    }
  }
  if (rules.strict)
    if (std::optional<std::string> reason = strict_reason(text, info, ieee, trial)) {
      entry.refusal = std::move(reason);
      return entry;
    }
  store = trial;
  return entry;
}

std::optional<std::string> store_value(ValueStore& store, const TypeMode& mode, std::string_view text,
                                       ValueRules rules) {
  // --ieee for the five without --strict stores what it reads and nothing
  // else; a refused text goes the whole way, which tells why.
  if (rules.ieee && mode.rules == TextRules::Dialog && !rules.strict && store_ieee_reading(store, mode, text))
    return std::nullopt;
  return enter_value(store, mode, text, rules).refusal;
}

std::optional<ValueStore> read_ieee_value(const TypeMode& mode, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(kMaxIeeeText)) return std::nullopt;
  ValueStore store;
  if (enter_value(store, mode, text, ValueRules{.ieee = true}).refusal) return std::nullopt;
  return store;
}

}  // namespace quorvex
