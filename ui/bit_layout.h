// The bits of the stored encoding as a type mode reads them, for the Bits
// window and the copy texts: the encoding's fields from its format
// descriptor, single bits read and flipped, and the C initializer text.
//
// Bit N counts from the least significant bit of the encoding (bit 0 of
// store byte 0, for VAX of byte 0 of encoding_image()).  For a Double: bit 63 sign, bits 62 to 52 exponent, 51 to
// 0 fraction; for the 80-bit Long Double: bit 79 sign, 78 to 64 exponent,
// 63 integer, 62 to 0 fraction; Short and Long are one field, value.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "type_mode.h"
#include "value_store.h"

namespace quorvex::ui {

enum class BitFieldKind { Value, Sign, Exponent, Integer, Fraction };

struct BitField {
  BitFieldKind kind;
  std::string_view name;  // "value", "sign", "exponent", "integer", "fraction"
  int high;               // its most significant bit
  int low;                // its least significant bit
  constexpr int width() const { return high - low + 1; }
};

// The fields of an encoding, most significant first; at most four.
struct BitLayout {
  std::array<BitField, 4> storage{};
  std::size_t count = 0;
  int bits = 0;  // the encoding's width: its fields' widths together
  std::span<const BitField> fields() const { return {storage.data(), count}; }
};

// The layout of `mode`: a floating type's from its format (sign, exponent,
// the stored integer bit where there is one, fraction), an integer type's
// one value field.  No fields for an int that is not a type mode.
BitLayout bit_layout(const TypeMode& mode);

// The field bit `bit` belongs to; nullptr outside the encoding.
const BitField* field_of_bit(const BitLayout& layout, int bit);

// The store's leading bytes rearranged so that byte i holds the
// encoding's byte of significance i: the bit numbers above count in it.
// The memory image itself for every type but VAX's, whose memory holds
// 16-bit words the other way round.
ValueStore encoding_image(const ValueStore& store, const TypeMode& mode);

bool bit_value(const ValueStore& store, int bit);
// The store with bit `bit` flipped; every other bit as it was.
ValueStore with_bit_flipped(const ValueStore& store, int bit);

// The bits high..low of the store as an unsigned number in lower-case hex,
// padded to the digits that many bits take: (51, 0) of the Double 0.1 is
// "999999999999a", (62, 0) of the 80-bit 1.5 is "4000000000000000".
std::string field_hex(const ValueStore& store, int high, int low);

// The leading `n` store bytes in memory order as a C initializer of
// unsigned char: "{ 0x69, 0x57, 0x14, 0x8b, 0x0a, 0xbf, 0x05, 0x40 }".
std::string c_initializer(const ValueStore& store, int n);

// The suffix that makes a C literal of a value of `format` denote that
// value on this platform: none where a double holds every value of the
// format (Float, Double, the 16- and 8-bit floats), "L" where the x87 long
// double does (Long Double), "Q", GCC's __float128, beyond (binary128).
std::string_view c_literal_suffix(const BinaryFormat& format);

}  // namespace quorvex::ui
