#include "bit_layout.h"

#include <algorithm>

namespace quorvex::ui {

BitLayout bit_layout(const TypeMode& mode) {
  BitLayout layout;
  const auto add = [&layout](BitFieldKind kind, std::string_view name, int high, int low) {
    layout.storage[layout.count++] = {kind, name, high, low};
  };
  const std::optional<BinaryFormat>& format = mode.format;
  if (!format) {
    layout.bits = 8 * mode.bytes;
    add(BitFieldKind::Value, "value", layout.bits - 1, 0);
    return layout;
  }
  layout.bits = format->value_bits();
  const int top = layout.bits - 1;
  // The fraction is the stored significand without a stored integer bit
  // (the x87's; IBM's leading hex digit is part of its fraction).
  const bool integer_bit = format->explicit_integer_bit && format->radix_bits == 1;
  const int fraction_bits = integer_bit ? format->precision - 1 : format->stored_bits();
  const int exponent_low = format->stored_bits();
  if (format->sign_bit) add(BitFieldKind::Sign, "sign", top, top);
  add(BitFieldKind::Exponent, "exponent", exponent_low + format->exponent_bits - 1, exponent_low);
  if (integer_bit) add(BitFieldKind::Integer, "integer", fraction_bits, fraction_bits);
  if (fraction_bits > 0) add(BitFieldKind::Fraction, "fraction", fraction_bits - 1, 0);  // E8M0 has none
  return layout;
}

const BitField* field_of_bit(const BitLayout& layout, int bit) {
  // The result points into layout's own storage, so it is valid no longer than layout.
  for (const BitField& field : layout.fields())
    if (bit <= field.high && bit >= field.low) return &field;
  return nullptr;
}

ValueStore encoding_image(const ValueStore& store, const TypeMode& mode) {
  const ByteOrder order = mode.byte_order();
  if (order == ByteOrder::LittleEndian) return store;
  ValueStore image = store;
  for (int i = 0; i < mode.bytes; ++i)
    image.bytes[static_cast<std::size_t>(byte_significance(order, i, mode.bytes))] = store.bytes[static_cast<std::size_t>(i)];
  return image;
}

bool bit_value(const ValueStore& store, int bit) {
  return (store.bytes[static_cast<std::size_t>(bit / 8)] >> (bit % 8) & 1) != 0;
}

ValueStore with_bit_flipped(const ValueStore& store, int bit) {
  ValueStore flipped = store;
  flipped.bytes[static_cast<std::size_t>(bit / 8)] ^= static_cast<std::uint8_t>(1u << (bit % 8));
  return flipped;
}

std::string field_hex(const ValueStore& store, int high, int low) {
  std::string digits;
  // For (62, 0) the width is 63, so digit_low starts at 60 and the first of 16 digits reads just
  // bits 62 to 60.
  const int width = high - low + 1;
  // From the top digit, which may hold fewer than four bits.
  for (int digit_low = low + (width - 1) / 4 * 4; digit_low >= low; digit_low -= 4) {
    int digit = 0;
    for (int bit = std::min(digit_low + 3, high); bit >= digit_low; --bit) digit = digit << 1 | bit_value(store, bit);
    digits += "0123456789abcdef"[digit];
  }
  return digits;
}

std::string c_initializer(const ValueStore& store, int n) {
  std::string text = "{";
  for (int i = 0; i < n; ++i) {
    const unsigned byte = store.bytes[static_cast<std::size_t>(i)];
    text += i == 0 ? " 0x" : ", 0x";
    text += "0123456789abcdef"[byte >> 4];
    text += "0123456789abcdef"[byte & 15];
  }
  text += " }";
  return text;
}

std::string_view c_literal_suffix(const BinaryFormat& format) {
  const auto holds = [&format](const BinaryFormat& wider) {
    return format.precision <= wider.precision && format.max_exponent <= wider.max_exponent &&
           format.subnormal_quantum() >= wider.subnormal_quantum();
  };
  if (holds(kDoubleFormat)) return "";
  if (holds(kExtendedFormat)) return "L";
  return "Q";
}

}  // namespace quorvex::ui
