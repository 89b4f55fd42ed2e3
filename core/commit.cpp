#include "commit.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "binary_formats.h"
#include "decimal_format.h"
#include "decimal_parse.h"
#include "char_classes.h"
#include "hex_text.h"
#include "float_texts.h"
#include "number_parse.h"
#include "wide_value.h"

namespace quorvex {

namespace {

// The decimal text of an integer type's n bytes: two's complement when
// signed, with "-" only for a negative value.
FieldText integer_text(const ValueStore& store, const TypeModeInfo& info) {
  const int bits = 8 * info.bytes;
  std::uint64_t magnitude = read_le(store, info.bytes);
  const bool negative = info.is_signed && (magnitude >> (bits - 1) & 1) != 0;
  if (negative) magnitude = (bits == 64 ? 0 : std::uint64_t{1} << bits) - magnitude;  // modulo 2^64 for 64 bits
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  FieldText out;
  if (negative) out.push_back('-');
  while (count > 0) out.push_back(digits[--count]);
  return out;
}

// The Value text of an Ieee floating type: the shortest decimal that
// reads back to the same bits, in the layout of Python's repr; "inf",
// "-inf", and "nan" for every NaN.  One function for each format, so that
// the decoding is compiled for its constants.
template <const BinaryFormat& f>
FieldText ieee_float_text(const ValueStore& store) {
  const WideValue v = decode_wide(unpack_wide(read_wide(store, encoding_bits(f) / 8), f), f);
  FieldText out;
  if (v.kind == ValueClass::NaN)
    out.append("nan");
  else if (v.kind == ValueClass::Infinity)
    out.append(v.negative ? "-inf" : "inf");
  else if (v.kind == ValueClass::Zero)
    append_zero_repr(out, v.negative);
  else  // what shortest_text() writes, from the value decoded once, into the text returned
    append_repr(out, v.negative, shortest_digits(v.significand, v.exponent, f));
  return out;
}

}  // namespace

FieldText value_text(const ValueStore& store, TypeMode mode, LongDoubleText which) {
  switch (mode) {
    case TypeMode::Short:
      return format_integer(static_cast<std::int16_t>(read_le(store, 2)), 10);
    case TypeMode::Long:
      return format_integer(static_cast<std::int32_t>(read_le(store, 4)), 10);
    case TypeMode::Float:
      return format_significant_digits(widen_float(static_cast<std::uint32_t>(read_le(store, 4))), 9);
    case TypeMode::Double:
      return format_significant_digits(read_le(store, 8), 16);
    case TypeMode::LongDouble:
      return format_long_double(read_extended(store), which == LongDoubleText::Selection ? 20 : 6);
    case TypeMode::Binary16: return ieee_float_text<kBinary16Format>(store);
    case TypeMode::BFloat16: return ieee_float_text<kBFloat16Format>(store);
    case TypeMode::Float8E5M2: return ieee_float_text<kFloat8E5M2Format>(store);
    case TypeMode::Float8E4M3Fn: return ieee_float_text<kFloat8E4M3FnFormat>(store);
    case TypeMode::Binary128: return ieee_float_text<kBinary128Format>(store);
    default:
      break;
  }
  const TypeModeInfo* info = type_mode_info(mode);
  if (info == nullptr || info->format != nullptr) return {};  // every floating type is above
  return integer_text(store, *info);
}

namespace {

void store_value_text(ValueStore& store, TypeMode mode, std::string_view text) {
  switch (mode) {
    case TypeMode::Short:
      write_le(store, 2, static_cast<std::uint32_t>(integer_conversion(text)));
      break;
    case TypeMode::Long:
      write_le(store, 4, static_cast<std::uint32_t>(integer_conversion(text)));
      break;
    case TypeMode::Float:
      write_le(store, 4, float_narrowing(double_conversion(text)));
      break;
    case TypeMode::Double:
      write_le(store, 8, double_conversion(text));
      break;
    case TypeMode::LongDouble:
      write_extended(store, extended_conversion(text));
      break;
    default:  // the Ieee types: store_ieee_value_text
      break;
  }
}

// Whether `text` from `length` on is white space only.
bool only_white_space_from(std::string_view text, std::size_t length) {
  for (std::size_t i = length; i < text.size(); ++i)
    if (!is_white_space(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// A Value commit of an Ieee type: the whole text must be one number, with
// optional white space around it; every digit counts.  False, and nothing
// stored, for any other text and for an integer out of the type's range.
bool store_ieee_value_text(ValueStore& store, const TypeModeInfo& info, std::string_view text) {
  const int n = info.bytes;
  if (info.format == nullptr) {
    const IntegerParse r = parse_integer(text, 8 * n, info.is_signed);
    if (r.length == 0 || r.out_of_range || !only_white_space_from(text, r.length)) return false;
    write_le(store, n, r.bits);
    return true;
  }
  const NumberParse r = parse_number(text, *info.format);
  if (r.length == 0 || !only_white_space_from(text, r.length)) return false;
  write_wide(store, n, pack_wide(encode_wide(r.value, *info.format), *info.format));
  return true;
}

// The field text as a 35-byte buffer would hold it: up to the first NUL,
// at most `limit` characters (the dialog's kMaxFieldText; kMaxIeeeText
// for the Ieee types).  Eight characters are looked at to a
// word: ((w & 0x7f..7f) + 0x7f..7f | w) has the high bit of a byte clear
// exactly where w's byte is zero, as no carry crosses a byte.
std::string_view as_read(std::string_view text, std::size_t limit) {
  constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7f;
  const std::size_t size = text.size() < limit ? text.size() : limit;
  std::size_t length = 0;
  for (; size - length >= 8; length += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + length, 8);
    const std::uint64_t zeros = ~(((word & kLow7) + kLow7) | word | kLow7);
    if (zeros != 0) {
      // The first byte in memory order: the lowest on a little-endian host.
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(zeros) : std::countl_zero(zeros);
      return text.substr(0, length + static_cast<std::size_t>(bit) / 8);
    }
  }
  while (length != size && text[length] != '\0') ++length;
  return text.substr(0, length);
}

// The three fields rewritten from the store, Value first.
void rewrite_all(Outcome& out, const ValueStore& store, TypeMode mode, int n, LongDoubleText which) {
  out.updates.push_back({FieldId::Value, value_text(store, mode, which)});
  append_memory_order(out.updates.add(FieldId::Swapped), store, n);
  append_reversed(out.updates.add(FieldId::Hex), store, n);
}

}  // namespace

Outcome initial_refresh(const ValueStore& store) {
  Outcome out;
  rewrite_all(out, store, TypeMode::Double, 8, LongDoubleText::Selection);
  out.focus = FieldId::Hex;
  return out;
}

Outcome select_type_mode(ValueStore& store, TypeMode& mode, TypeMode selected) {
  Outcome out;
  const TypeModeInfo* info = type_mode_info(selected);
  if (info == nullptr) return out;
  out.limits = TextLimits{info->hex_limit, info->hex_limit, info->value_limit};
  if (selected == TypeMode::LongDouble) widen_store_to_long_double(store);
  rewrite_all(out, store, selected, info->bytes, LongDoubleText::Selection);
  out.label = info->label;
  mode = selected;
  return out;
}

Outcome commit(ValueStore& store, TypeMode mode, FieldId field, std::string_view raw_text) {
  Outcome out;
  out.focus = field;
  const TypeModeInfo* info = type_mode_info(mode);
  if (info == nullptr) return out;
  const bool ieee = info->rules == TextRules::Ieee;
  const std::string_view text = as_read(raw_text, ieee ? static_cast<std::size_t>(kMaxIeeeText) : kMaxFieldText);
  const int n = info->bytes;

  if (field == FieldId::Hex || field == FieldId::Swapped) {
    const bool valid = field == FieldId::Hex ? parse_reversed(text, n, store) : parse_memory_order(text, n, store);
    if (!valid) {
      out.error = FieldText(text);
      return out;
    }
    rewrite_all(out, store, mode, n, LongDoubleText::HexCommit);
    return out;
  }
  if (field != FieldId::Value) return out;

  if (ieee ? !store_ieee_value_text(store, *info, text) : !pre_check(text)) {
    out.error = FieldText(text);
    return out;
  }
  if (!ieee) store_value_text(store, mode, text);
  if (mode == TypeMode::Double) {  // the one mode that writes the Hex field first
    append_reversed(out.updates.add(FieldId::Hex), store, n);
    append_memory_order(out.updates.add(FieldId::Swapped), store, n);
  } else {
    append_memory_order(out.updates.add(FieldId::Swapped), store, n);
    append_reversed(out.updates.add(FieldId::Hex), store, n);
  }
  return out;
}

}  // namespace quorvex
