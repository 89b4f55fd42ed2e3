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
FieldText integer_text(const ValueStore& store, const TypeMode& info) {
  const int bits = 8 * info.bytes;
  char digits[39];
  int count = 0;
  const auto put = [&](auto magnitude) {
    do {
      digits[count++] = static_cast<char>('0' + static_cast<int>(magnitude % 10));
      magnitude /= 10;
    } while (magnitude != 0);
  };
  bool negative;
  if (bits <= 64) {
    std::uint64_t magnitude = read_le(store, info.bytes);
    negative = info.is_signed && (magnitude >> (bits - 1) & 1) != 0;
    if (negative) magnitude = (bits == 64 ? 0 : std::uint64_t{1} << bits) - magnitude;  // modulo 2^64 for 64 bits
    put(magnitude);
  } else {  // 128 bits
    uint128 magnitude = read_wide(store, info.bytes);
    negative = info.is_signed && (magnitude >> 127) != 0;
    if (negative) magnitude = 0 - magnitude;
    put(magnitude);
  }
  FieldText out;
  if (negative) out.push_back('-');
  while (count > 0) out.push_back(digits[--count]);
  return out;
}

// The Value text of an Ieee floating type: the shortest decimal that
// reads back to the same bits, in the layout of Python's repr; "inf",
// "-inf", and "nan" for every NaN; "reserved" for a VAX reserved operand.
template <typename Shortest>
inline FieldText float_text(const WideValue& v, Shortest shortest) {
  FieldText out;
  if (v.kind == ValueClass::NaN)
    out.append("nan");
  else if (v.kind == ValueClass::Reserved)
    out.append("reserved");
  else if (v.kind == ValueClass::Infinity)
    out.append(v.negative ? "-inf" : "inf");
  else if (v.kind == ValueClass::Zero)
    append_zero_repr(out, v.negative);
  else  // what shortest_text() writes, from the value decoded once, into the text returned
    assign_repr(out, v.negative, shortest(v.significand, v.exponent));
  return out;
}
inline FieldText float_text(const ValueStore& store, const BinaryFormat& f) {
  return float_text(read_value(store, f), [&f](uint128 significand, int exponent) {
    return shortest_decimal(significand, exponent, f);
  });
}

// The same compiled for the constants of one format, for the built-in ones
// of two bytes and more, whose texts come in bulk (a dump of a binary16
// file; a dump of a 1-byte type makes each of its 256 texts once).
template <const BinaryFormat& f>
FieldText float_text_of(const ValueStore& store) {
  return float_text(read_value_of<f>(store), shortest_decimal_of<f>);
}

struct FormatText {
  const BinaryFormat& format;
  FieldText (*text)(const ValueStore&);
};
constexpr FormatText kFormatTexts[] = {
    {kBinary16Format, float_text_of<kBinary16Format>},     {kBFloat16Format, float_text_of<kBFloat16Format>},
    {kFloat8E5M2Format, float_text_of<kFloat8E5M2Format>}, {kFloat8E4M3FnFormat, float_text_of<kFloat8E4M3FnFormat>},
    {kBinary128Format, float_text_of<kBinary128Format>},
    {kIbm32Format, float_text_of<kIbm32Format>},
    {kIbm64Format, float_text_of<kIbm64Format>},
    {kVaxFFormat, float_text_of<kVaxFFormat>},
    {kVaxDFormat, float_text_of<kVaxDFormat>},
    {kVaxGFormat, float_text_of<kVaxGFormat>},
};

}  // namespace

FieldText value_text(const ValueStore& store, const TypeMode& mode, LongDoubleText which) {
  if (mode.rules == TextRules::Dialog) {
    switch (mode.flag) {
      case TypeMode::Short.flag:
        return format_integer(static_cast<std::int16_t>(read_le(store, 2)), 10);
      case TypeMode::Long.flag:
        return format_integer(static_cast<std::int32_t>(read_le(store, 4)), 10);
      case TypeMode::Float.flag:
        return format_significant_digits(widen_float(static_cast<std::uint32_t>(read_le(store, 4))), 9);
      case TypeMode::Double.flag:
        return format_significant_digits(read_le(store, 8), 16);
      case TypeMode::LongDouble.flag:
        return format_long_double(read_extended(store), which == LongDoubleText::Selection ? 20 : 6);
      default:
        return {};
    }
  }
  if (mode.is_integer()) return integer_text(store, mode);
  const BinaryFormat& f = *mode.format;
  for (const FormatText& row : kFormatTexts)  // (the precision first: most rows differ in it)
    if (row.format.precision == f.precision && row.format == f) return row.text(store);
  return float_text(store, f);
}

namespace {

// A Value commit of one of the five dialog types, after the pre-check.
void store_value_text(ValueStore& store, const TypeMode& mode, std::string_view text) {
  switch (mode.flag) {
    case TypeMode::Short.flag:
      write_le(store, 2, static_cast<std::uint32_t>(integer_conversion(text)));
      break;
    case TypeMode::Long.flag:
      write_le(store, 4, static_cast<std::uint32_t>(integer_conversion(text)));
      break;
    case TypeMode::Float.flag:
      write_le(store, 4, float_narrowing(double_conversion(text)));
      break;
    case TypeMode::Double.flag:
      write_le(store, 8, double_conversion(text));
      break;
    case TypeMode::LongDouble.flag:
      write_extended(store, extended_conversion(text));
      break;
    default:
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
bool store_ieee_value_text(ValueStore& store, const TypeMode& info, std::string_view text) {
  const int n = info.bytes;
  if (info.is_integer()) {
    const IntegerParse r = parse_integer(text, 8 * n, info.is_signed);
    if (r.length == 0 || r.out_of_range || !only_white_space_from(text, r.length)) return false;
    write_wide(store, n, r.bits);
    return true;
  }
  const BinaryFormat& f = *info.format;
  const NumberParse r = parse_number(text, f);
  if (r.length == 0 || r.unheld != NumberParse::Unheld::None || !only_white_space_from(text, r.length)) return false;
  write_encoding(store, f, pack_wide(encode_wide(r.value, f), f));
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

// The Hex field's text: the encoding most significant byte first.
void append_hex_field(FieldText& out, const ValueStore& store, const TypeMode& mode, int n) {
  if (mode.byte_order() == ByteOrder::LittleEndian) [[likely]]
    append_reversed(out, store, n);
  else
    append_significance_order(out, store, n, mode.byte_order());
}

// The three fields rewritten from the store, Value first.
void rewrite_all(Outcome& out, const ValueStore& store, const TypeMode& mode, int n, LongDoubleText which) {
  out.updates.push_back({FieldId::Value, value_text(store, mode, which)});
  append_memory_order(out.updates.add(FieldId::Swapped), store, n);
  append_hex_field(out.updates.add(FieldId::Hex), store, mode, n);
}

}  // namespace

Outcome initial_refresh(const ValueStore& store) {
  Outcome out;
  rewrite_all(out, store, TypeMode::Double, 8, LongDoubleText::Selection);
  out.focus = FieldId::Hex;
  return out;
}

Outcome select_type_mode(ValueStore& store, TypeMode& mode, const TypeMode& selected) {
  Outcome out;
  out.limits = TextLimits{selected.hex_limit, selected.hex_limit, selected.value_limit};
  if (selected == TypeMode::LongDouble) widen_store_to_long_double(store);
  mode = selected;
  rewrite_all(out, store, mode, mode.bytes, LongDoubleText::Selection);
  out.label = mode.label.view();
  return out;
}

Outcome commit(ValueStore& store, const TypeMode& mode, FieldId field, std::string_view raw_text) {
  Outcome out;
  out.focus = field;
  const bool ieee = mode.rules == TextRules::Ieee;
  const std::string_view text = as_read(raw_text, ieee ? static_cast<std::size_t>(kMaxIeeeText) : kMaxFieldText);
  const int n = mode.bytes;

  if (field == FieldId::Hex || field == FieldId::Swapped) {
    const bool valid = field == FieldId::Hex ? parse_significance_order(text, n, mode.byte_order(), store)
                                             : parse_memory_order(text, n, store);
    if (!valid) {
      out.error = FieldText(text);
      return out;
    }
    rewrite_all(out, store, mode, n, LongDoubleText::HexCommit);
    return out;
  }
  if (field != FieldId::Value) return out;

  if (ieee ? !store_ieee_value_text(store, mode, text) : !pre_check(text)) {
    out.error = FieldText(text);
    return out;
  }
  if (!ieee) store_value_text(store, mode, text);
  if (mode == TypeMode::Double) {  // the one mode that writes the Hex field first
    append_reversed(out.updates.add(FieldId::Hex), store, n);
    append_memory_order(out.updates.add(FieldId::Swapped), store, n);
  } else {
    append_memory_order(out.updates.add(FieldId::Swapped), store, n);
    append_hex_field(out.updates.add(FieldId::Hex), store, mode, n);
  }
  return out;
}

}  // namespace quorvex
