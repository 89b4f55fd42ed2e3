// The order of a type's values: each value that is not a NaN has a key,
// its place among the values of the type counted from the most negative
// one, so that keys compare as the values do and consecutive values have
// consecutive keys.  For the floating types it is the rank of the value
// among the canonical encodings (format_ranks.h), signed, plus the rank of
// the largest value (infinity, or the largest finite one); an unsigned
// format's (E8M0's) is its rank.  +0 and -0 share the key of zero, the
// least subnormals lie one either side of it, an unnormal or a dirty zero
// has its value's key.  An integer's key is its value plus 2^(bits - 1)
// when signed, its value when unsigned.
//   Double: -inf 0, -0 and +0 0x7ff0000000000000, 1.0 0xbfe0000000000000,
//           +inf 0xffe0000000000000;  Short -32768 0, 0 0x8000, 32767 0xffff
// None for a NaN (and the x87 pseudo-infinities and pseudo-NaNs, which the
// 387 reads as NaNs) and for a VAX reserved operand.  A value between two
// canonical ones (an IBM unnormalized value below the least normalized
// one) has the key of the one below it and is not exact.
#pragma once

#include <optional>

#include "big_int.h"  // uint128
#include "type_mode.h"
#include "value_store.h"

namespace quorvex {

std::optional<uint128> order_key(const ValueStore& store, const TypeMode& mode);
// Whether the value in the store is the canonical value of its key (every
// value but one between two canonical ones, and every NaN).
bool key_is_exact(const ValueStore& store, const TypeMode& mode);

// The key of the type's largest value (+inf, or its largest finite value).
uint128 largest_order_key(const TypeMode& mode);
// The canonical encoding of the value with that key (0 to
// largest_order_key), in the store's memory image, the other bytes zero;
// the key of zero gives +0.
ValueStore store_of_order_key(uint128 key, const TypeMode& mode);

// Where a type's keys follow from the bits of its encodings alone (the
// integers and the radix-2 formats with an implied integer bit and
// subnormals, whose encodings are all canonical; not the 80-bit format,
// IBM or VAX, whose non-canonical encodings take their value's key): how,
// for the encoding as one number, its sign bit on top.
//   Double: SignMagnitude, width 64, top 0x7ff0000000000000 (+inf), so
//   1.0 (0x3ff0000000000000) has the key 0xbfe0000000000000 and every
//   magnitude above top is a NaN.  FNUZ: the sign bit alone (0x80) is its
//   NaN too.  E8M0: Unsigned with top 254, 0xff its NaN.  Short:
//   TwosComplement, width 16.
struct KeyBits {
  enum class Rule { Unsigned, TwosComplement, SignMagnitude };
  Rule rule;
  int width;     // the value's bits (the encoding's low bits)
  uint128 top;   // the key of the largest value (SignMagnitude: of zero); above it NaNs
  bool sign_alone_is_nan = false;  // SignMagnitude: no -0, that encoding is a NaN
};
std::optional<KeyBits> key_bits(const TypeMode& mode);

// The key of an encoding by its type's KeyBits, in a word that holds
// `width` bits (std::uint64_t up to 8 bytes, for scans); none for a NaN.
template <class Word>
constexpr std::optional<Word> key_of_bits(Word bits, const KeyBits& k) {
  const Word sign = Word{1} << (k.width - 1);
  const Word value = bits & (sign | (sign - 1));  // bits above the value's are not read
  const auto top = static_cast<Word>(k.top);
  switch (k.rule) {
    case KeyBits::Rule::Unsigned:
      if (value > top) return std::nullopt;
      return value;
    case KeyBits::Rule::TwosComplement: return value ^ sign;
    case KeyBits::Rule::SignMagnitude: break;
  }
  const Word magnitude = value & (sign - 1);
  if (magnitude > top || (k.sign_alone_is_nan && value == sign)) return std::nullopt;
  return (value & sign) != 0 ? top - magnitude : top + magnitude;
}

}  // namespace quorvex
