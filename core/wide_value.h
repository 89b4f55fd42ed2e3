// Every binary format's encodings in 128-bit words, binary128's 112-bit
// fraction included: the fields of an encoding, the exact value it
// denotes, and the store's leading bytes as one little-endian word.
//
// The five dialog types keep their 64-bit codecs (binary_formats.h); these
// are the same rules for any BinaryFormat:
//   unpack_wide(0x3c00, kBinary16Format) == {false, 0x0f, 0}
//   decode_wide({false, 0x0f, 0}, kBinary16Format) == 1 (0x400 x 2^-10)
//   E4M3FN 0x7e: {false, 0xf, 0x6} is finite, 1.110b x 2^8 = 448;
//         0x7f: {false, 0xf, 0x7} is its NaN
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "big_int.h"  // uint128
#include "binary_formats.h"
#include "value_store.h"

namespace quorvex {

// A value as sign and class; a Finite one is significand x 2^exponent
// exactly, with significand != 0.
struct WideValue {
  bool negative = false;
  ValueClass kind = ValueClass::Zero;
  uint128 significand = 0;
  int exponent = 0;
  friend bool operator==(const WideValue&, const WideValue&) = default;
};

// An encoding's three fields as stored.
struct WideFields {
  bool sign = false;
  std::uint32_t exponent = 0;  // the biased exponent field
  uint128 significand = 0;     // the stored significand field (with the integer bit where it is stored)
  friend bool operator==(const WideFields&, const WideFields&) = default;
};

constexpr uint128 wide_stored_mask(const BinaryFormat& f) {
  return f.stored_bits() == 128 ? ~uint128{0} : (uint128{1} << f.stored_bits()) - 1;
}
constexpr uint128 wide_integer_bit(const BinaryFormat& f) { return uint128{1} << (f.precision - 1); }
constexpr uint128 wide_quiet_bit(const BinaryFormat& f) { return uint128{1} << (f.precision - 2); }
// Bits in the whole encoding: 8, 16, 32, 64, 80 or 128; 6 and 4 for FP6 and FP4.
constexpr int encoding_bits(const BinaryFormat& f) { return f.value_bits(); }

// The fields of the encoding in the low value_bits() bits; bits above them
// are ignored (a float6's top two, a float4's top four).
constexpr WideFields unpack_wide(uint128 bits, const BinaryFormat& f) {
  const int stored = f.stored_bits();
  return {f.sign_bit && (bits >> (stored + f.exponent_bits) & 1) != 0,
          static_cast<std::uint32_t>(bits >> stored) & f.max_field(), bits & wide_stored_mask(f)};
}

constexpr uint128 pack_wide(const WideFields& x, const BinaryFormat& f) {
  const int stored = f.stored_bits();
  return uint128{x.sign && f.sign_bit} << (stored + f.exponent_bits) | uint128{x.exponent} << stored |
         (x.significand & wide_stored_mask(f));
}

// Whether the fields are a NaN (every NaN, whatever its payload) or an
// infinity of the format.
constexpr bool is_nan_fields(const WideFields& x, const BinaryFormat& f) {
  switch (f.specials) {
    case Specials::Ieee: break;
    case Specials::NanOnly:
      return x.exponent == f.max_field() && (x.significand & (wide_integer_bit(f) - 1)) == wide_integer_bit(f) - 1;
    case Specials::Fnuz: return x.sign && x.exponent == 0 && x.significand == 0;
    case Specials::Finite:
    case Specials::Vax: return false;
  }
  return x.exponent == f.max_field() && x.significand != (f.explicit_integer_bit ? wide_integer_bit(f) : 0);
}
constexpr bool is_infinity_fields(const WideFields& x, const BinaryFormat& f) {
  return f.specials == Specials::Ieee && x.exponent == f.max_field() &&
         x.significand == (f.explicit_integer_bit ? wide_integer_bit(f) : 0);
}

// The value of an encoding, as decode() reads the 64-bit formats: a zero
// exponent field reads as the field 1 without the implied integer bit
// (where it holds subnormals; E8M0's is the normal 2^-127, VAX's a zero or
// a reserved operand); unnormals denote m x 2^(e - bias - precision + 1);
// a pseudo-zero is a zero.  IBM's fraction F denotes F x 16^(E - 65) x
// 16 / 2^precision, normalized or not; a fraction of 0 is a zero whatever
// the exponent.
constexpr WideValue decode_wide(const WideFields& x, const BinaryFormat& f) {
  WideValue v;
  v.negative = x.sign;
  if (is_nan_fields(x, f)) {
    v.kind = ValueClass::NaN;
    return v;
  }
  if (is_infinity_fields(x, f)) {
    v.kind = ValueClass::Infinity;
    return v;
  }
  if (f.specials == Specials::Ieee && x.exponent == f.max_field()) {  // 80-bit pseudo-NaN, pseudo-infinity
    v.kind = ValueClass::NaN;
    return v;
  }
  if (f.specials == Specials::Vax && x.exponent == 0) {
    v.kind = x.sign ? ValueClass::Reserved : ValueClass::Zero;
    v.negative = false;
    return v;
  }
  const bool implied = !f.explicit_integer_bit && (x.exponent != 0 || !f.subnormals);
  const uint128 significand = x.significand | (implied ? wide_integer_bit(f) : 0);
  if (significand == 0) return v;
  const int field = x.exponent == 0 && f.subnormals ? 1 : static_cast<int>(x.exponent);
  return {x.sign, ValueClass::Finite, significand,
          f.radix_bits * (field - f.bias()) - (f.precision - f.radix_bits)};
}

// The largest finite value of the format, with the sign given.
constexpr WideValue largest_finite(bool negative, const BinaryFormat& f) {
  const bool nan_below = f.specials == Specials::NanOnly;  // the all-ones fraction is the NaN
  const uint128 all_ones = (uint128{1} << (f.precision - 1) << 1) - 1;
  uint128 significand = all_ones - (nan_below ? 1 : 0);
  int exponent = f.max_exponent - (f.precision - 1);
  if (nan_below && f.precision == 1) {  // E8M0: the binade below the NaN's
    significand = 1;
    exponent -= 1;
  }
  if (f.radix_bits != 1) exponent = f.quantum_at(f.max_exponent);
  return {negative && f.sign_bit, ValueClass::Finite, significand, exponent};
}

// The encoding of a value already rounded to the format: a Finite
// significand below 2^(precision - 1) is a subnormal at the subnormal
// quantum (IBM: any representable value, normalized here).  A NaN encodes
// as the quiet NaN with an empty payload (NanOnly: its one NaN S.1..1.1..1,
// Fnuz: 1.0..0.0..0); an Infinity of a format without infinities as its
// NaN, or, without NaNs either, as its largest finite value; a Zero of
// FNUZ and VAX without a sign; a Reserved value as VAX's 1.0..0.0..0.
constexpr WideFields encode_wide(const WideValue& v, const BinaryFormat& f) {
  const std::uint32_t max_field = f.max_field();
  const uint128 infinity_significand = f.explicit_integer_bit ? wide_integer_bit(f) : 0;
  switch (v.kind) {
    case ValueClass::Zero:
      return {v.negative && f.has_negative_zero(), 0, 0};
    case ValueClass::Reserved: return {true, 0, 0};
    case ValueClass::Infinity:
      if (f.specials == Specials::Ieee) return {v.negative, max_field, infinity_significand};
      if (!f.has_nans()) return encode_wide(largest_finite(v.negative, f), f);
      [[fallthrough]];
    case ValueClass::NaN:
      if (f.specials == Specials::NanOnly) return {v.negative, max_field, wide_integer_bit(f) - 1};
      if (f.specials == Specials::Fnuz) return {true, 0, 0};
      if (!f.has_nans()) return {false, 0, 0};  // not reached: no text gives a NaN there
      return {v.negative, max_field, infinity_significand | wide_quiet_bit(f)};
    case ValueClass::Finite: break;
  }
  if (f.radix_bits != 1) {
    // IBM: the significand at the quantum of its leading bit, whose hex
    // digit is then nonzero.
    const int leading = bit_length(v.significand) - 1 + v.exponent;
    const int quantum = f.quantum_at(leading);
    const uint128 m = quantum >= v.exponent ? v.significand >> (quantum - v.exponent)
                                            : v.significand << (v.exponent - quantum);
    const int field = (quantum + f.precision - f.radix_bits) / f.radix_bits + f.bias();
    return {v.negative, static_cast<std::uint32_t>(field), m};
  }
  const bool normal = (v.significand & wide_integer_bit(f)) != 0;
  const int field = normal ? v.exponent + (f.precision - 1) + f.bias() : 0;
  return {v.negative, static_cast<std::uint32_t>(field), v.significand & wide_stored_mask(f)};
}

// The store's leading `count` bytes (count <= 16) as a little-endian word,
// and the write back; later bytes unchanged.
inline uint128 read_wide(const ValueStore& store, int count) {
  uint128 value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | store.bytes[static_cast<std::size_t>(i)];
  return value;
}
inline void write_wide(ValueStore& store, int count, uint128 value) {
  for (int i = 0; i < count; ++i) store.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The encoding in the store's memory image of format f: its bytes() bytes
// in the format's byte order, as one word (bits above the value's are
// whatever the store holds; unpack_wide ignores them); and the write of an
// encoding, the bits above the value's written as 0.
inline uint128 read_encoding(const ValueStore& store, const BinaryFormat& f) {
  const int n = f.bytes();
  if (f.byte_order == ByteOrder::LittleEndian) return read_wide(store, n);
  uint128 value = 0;
  for (int i = 0; i < n; ++i)
    value |= uint128{store.bytes[static_cast<std::size_t>(i)]} << (8 * byte_significance(f.byte_order, i, n));
  return value;
}
inline void write_encoding(ValueStore& store, const BinaryFormat& f, uint128 bits) {
  const int n = f.bytes();
  if (f.byte_order == ByteOrder::LittleEndian) {
    write_wide(store, n, bits);
    return;
  }
  for (int i = 0; i < n; ++i)
    store.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * byte_significance(f.byte_order, i, n)));
}

// The value of the encoding in the store.
inline WideValue read_value(const ValueStore& store, const BinaryFormat& f) {
  return decode_wide(unpack_wide(read_encoding(store, f), f), f);
}

// The same two for a format known when compiled, for the texts that come
// in bulk, in word loads: a little-endian image on a little-endian host in
// loads of its own bytes, eight at a time (8 and 2 for the 80-bit format:
// a load wider than the stores that wrote the bytes would wait for them);
// VAX's 4 or 8 bytes as one word whose 16-bit halves or quarters then
// change places.
template <const BinaryFormat& F>
inline uint128 read_encoding_of(const ValueStore& store) {
  constexpr int n = F.bytes();
  if constexpr (F.byte_order == ByteOrder::LittleEndian && std::endian::native == std::endian::little) {
    std::uint64_t low = 0, high = 0;
    std::memcpy(&low, store.bytes.data(), n < 8 ? n : 8);
    if constexpr (n > 8) std::memcpy(&high, store.bytes.data() + 8, n - 8);
    return uint128{high} << 64 | low;
  } else if constexpr (F.byte_order == ByteOrder::VaxWords && (n == 4 || n == 8)) {
    if constexpr (n == 4) {
      std::uint32_t x;
      std::memcpy(&x, store.bytes.data(), sizeof x);
      if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap32(x);
      return static_cast<std::uint32_t>(x << 16 | x >> 16);
    } else {
      std::uint64_t x;
      std::memcpy(&x, store.bytes.data(), sizeof x);
      if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
      x = x << 32 | x >> 32;
      return (x & 0x0000ffff0000ffff) << 16 | (x >> 16 & 0x0000ffff0000ffff);
    }
  } else {
    return read_encoding(store, F);
  }
}
template <const BinaryFormat& F>
inline WideValue read_value_of(const ValueStore& store) {
  return decode_wide(unpack_wide(read_encoding_of<F>(store), F), F);
}

}  // namespace quorvex
