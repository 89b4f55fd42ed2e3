#include "encoding_anatomy.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "big_int.h"
#include "binary_formats.h"
#include "hex_text.h"
#include "wide_value.h"

namespace quorvex {

namespace {

// A floating type's fields, from its format descriptor: sign bit on top,
// then the biased exponent field, then the stored significand field.
struct FloatLayout {
  const BinaryFormat& format;
  int bytes;                 // n: the store bytes of the encoding
  bool dialog_type;          // Float, Double, Long Double: the x87 default NaN has its note
  std::string_view zero_exponent;  // the word for exponent field 0

  constexpr int exponent_bits() const { return format.exponent_bits; }
  constexpr int significand_bits() const { return format.stored_bits(); }
  constexpr bool explicit_integer_bit() const { return format.explicit_integer_bit; }
  constexpr int fraction_bits() const { return format.precision - 1; }
  constexpr std::uint32_t max_field() const { return format.max_field(); }
  constexpr int bias() const { return format.bias(); }
  constexpr bool nan_only() const { return format.specials == Specials::NanOnly; }
  // The exponent of the last significand bit at the bottom of the range
  // (the subnormals and the smallest normals) and at the top.
  constexpr int quantum() const { return format.subnormal_quantum(); }
  constexpr int top_quantum() const { return format.max_exponent - fraction_bits(); }
};

constexpr std::string_view kAllOnesExponent = "infinity or NaN";

// The layout of a floating type mode (its format lives in `mode`); none
// for the integer types.
std::optional<FloatLayout> float_layout(const TypeMode& mode) {
  if (mode.is_integer()) return std::nullopt;
  const bool extended = *mode.format == kExtendedFormat;
  return FloatLayout{*mode.format, mode.bytes, mode.rules == TextRules::Dialog,
                     extended ? "zero or denormal" : "zero or subnormal"};
}

// The layout of the widest format, for the capacity checks below.
constexpr FloatLayout kBinary128Layout{kBinary128Format, 16, false, "zero or subnormal"};
constexpr FloatLayout kExtendedLayout{kExtendedFormat, 10, true, "zero or denormal"};

constexpr uint128 low_bits(int count) { return count >= 128 ? ~uint128{0} : (uint128{1} << count) - 1; }

WideFields raw_fields(const ValueStore& store, const FloatLayout& f) {
  return unpack_wide(read_wide(store, f.bytes), f.format);
}

/* The classes by their fields.  With the integer bit implied (Float,
   Double and the IEEE formats) the exponent field alone tells zero and
   subnormal (0) from normal and from infinity and NaN (all ones).  The
   80-bit format stores it, and each exponent range splits by the integer
   bit:

     exponent field   integer bit 1                 integer bit 0
     0                pseudo-denormal               zero (fraction 0), denormal
     1 to 7ffe        normal                        pseudo-zero (fraction 0), unnormal
     7fff             infinity (fraction 0),        pseudo-infinity (fraction 0),
                      quiet NaN (bit 62 set),       pseudo-NaN
                      signalling NaN

   E4M3FN's all-ones field holds normal values but for the all-ones
   fraction, its one NaN. */
EncodingClass classify(const WideFields& r, const FloatLayout& f) {
  const uint128 fraction = r.significand & low_bits(f.fraction_bits());
  const bool integer_bit = f.explicit_integer_bit() ? (r.significand >> f.fraction_bits()) != 0 : r.exponent != 0;
  if (r.exponent == f.max_field() && f.nan_only())
    return fraction == low_bits(f.fraction_bits()) ? EncodingClass::NaN : EncodingClass::Normal;
  if (r.exponent == f.max_field()) {
    if (!integer_bit) return fraction == 0 ? EncodingClass::PseudoInfinity : EncodingClass::PseudoNaN;
    if (fraction == 0) return EncodingClass::Infinity;
    return (fraction >> (f.fraction_bits() - 1)) != 0 ? EncodingClass::QuietNaN : EncodingClass::SignallingNaN;
  }
  if (r.exponent == 0) {
    if (integer_bit) return EncodingClass::PseudoDenormal;
    if (fraction == 0) return EncodingClass::Zero;
    return f.explicit_integer_bit() ? EncodingClass::Denormal : EncodingClass::Subnormal;
  }
  if (integer_bit) return EncodingClass::Normal;
  return fraction == 0 ? EncodingClass::PseudoZero : EncodingClass::Unnormal;
}

// An integer type's value: its n bytes, two's complement when signed.
struct IntegerValue {
  bool negative;
  std::uint64_t magnitude;
};

IntegerValue integer_value(const ValueStore& store, const TypeMode& info) {
  const int bits = 8 * info.bytes;
  const std::uint64_t raw = read_le(store, info.bytes);
  if (!info.is_signed || (raw >> (bits - 1) & 1) == 0) return {false, raw};
  const std::uint64_t magnitude = (bits == 64 ? 0 : std::uint64_t{1} << bits) - raw;  // modulo 2^64 for 64 bits
  return {true, magnitude};
}

// The value the bits denote, as sign and significand x 2^exponent; the
// integers with exponent 0.
std::optional<WideValue> value_of(const ValueStore& store, const TypeMode& mode) {
  if (mode.is_integer()) {
    const IntegerValue v = integer_value(store, mode);
    return WideValue{v.negative, v.magnitude == 0 ? ValueClass::Zero : ValueClass::Finite, v.magnitude, 0};
  }
  const std::optional<FloatLayout> f = float_layout(mode);
  return decode_wide(raw_fields(store, *f), f->format);
}

void put_hex(FieldText& out, uint128 value, int digits) {
  for (int i = digits - 1; i >= 0; --i) out.push_back("0123456789abcdef"[static_cast<unsigned>(value >> (4 * i)) & 15]);
}

void put_decimal(FieldText& out, int value) {
  if (value < 0) out.push_back('-');
  char digits[10];
  int count = 0;
  for (unsigned m = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value); m != 0 || count == 0; m /= 10)
    digits[count++] = static_cast<char>('0' + m % 10);
  while (count > 0) out.push_back(digits[--count]);
}

// --- exact decimal ------------------------------------------------------------

constexpr int kGroupDigits = 19;  // 10^19 < 2^64
constexpr std::uint64_t kGroupBase = 10'000'000'000'000'000'000u;

// The decimal digits of n, most significant first, at `out`; n is used up.
// They come from the least significant end in groups of 19, so they are
// made at the end of the buffer and then moved into place.
char* put_integer(BigInt& n, char* out, char* buffer_end) {
  char* p = buffer_end;
  do {
    std::uint64_t group = n.divide_small(kGroupBase);
    const bool last = n.is_zero();
    for (int i = 0; i < kGroupDigits && (group != 0 || !last); ++i, group /= 10)
      *--p = static_cast<char>('0' + group % 10);
  } while (!n.is_zero());
  if (p == buffer_end) *--p = '0';
  const auto count = static_cast<std::size_t>(buffer_end - p);
  std::memmove(out, p, count);
  return out + count;
}

/* Every fraction digit of g / 2^k, 0 < g < 2^k, at `out`, without trailing
   zeros.  The next c digits of g / 2^k are the integer part of
   g x 10^c / 2^k = g x 5^c / 2^(k - c): one multiplication by 5^c and one
   division by a power of two, whose remainder, below 2^(k - c), carries on
   with k - c.  So k falls by c with each group and the digits end when the
   remainder is zero, at the latest when k reaches 0 (m x 2^-k has exactly
   k fraction digits when m is odd).  Nothing ever exceeds the bound
   checked below. */
char* put_fraction(BigInt& g, int k, char* out) {
  while (!g.is_zero()) {
    const int c = std::min(k, kGroupDigits);
    g.multiply_pow5(c);
    k -= c;
    auto group = static_cast<std::uint64_t>(g.divide_by_power_of_two(k));  // below 10^c
    for (int i = c - 1; i >= 0; --i, group /= 10) out[i] = static_cast<char>('0' + group % 10);
    out += c;
  }
  while (out[-1] == '0') --out;
  return out;
}

// The largest number, in bits, that put_fraction meets for k fraction
// bits of a significand of `significand_bits`: g starts below
// 2^significand_bits, grows by at most the bit length of 5^c with each
// multiplication and falls below 2^(k - c).
consteval int fraction_bits_needed(int k, int significand_bits) {
  int bits = significand_bits, most = 0;
  while (k > 0) {
    const int c = std::min(k, kGroupDigits);
    std::uint64_t pow5 = 1;
    for (int i = 0; i < c; ++i) pow5 *= 5;
    bits += std::bit_width(pow5);
    most = std::max(most, bits);
    k -= c;
    bits = std::min(bits, k);
  }
  return most;
}

constexpr int kBigIntBits = 64 * BigInt::kMaxLimbs;
// The smallest binary128 subnormal has the most fraction bits, 16494, of
// a 113-bit significand (the 80-bit format's denormals: 16445 of 64 bits;
// about 11,600 bits are needed), and the largest finite values the largest
// integers: a 64-bit significand times 2^16320 and a 113-bit one times
// 2^16271, exactly 16,384 bits each.  exact_decimal builds them so that no
// step holds more (see big_integer_of).
static_assert(fraction_bits_needed(-kBinary128Layout.quantum(), kBinary128Format.precision) <= kBigIntBits);
static_assert(fraction_bits_needed(-kExtendedLayout.quantum(), kExtendedFormat.precision) <= kBigIntBits);
static_assert(kBinary128Format.precision + kBinary128Layout.top_quantum() <= kBigIntBits);
static_assert(kExtendedFormat.precision + kExtendedLayout.top_quantum() <= kBigIntBits);
// The longest text: "-0." and one digit for each fraction bit.
static_assert(kMaxExactDecimal == 3 - static_cast<std::size_t>(kBinary128Layout.quantum()));
static_assert(kExtendedLayout.quantum() > kBinary128Layout.quantum());

// m x 2^e, e >= 0, as a BigInt: m is first moved to the top of 128 bits,
// so that every shift's top limb is a full one and the shift never asks
// for a limb more than the result needs.
BigInt big_integer_of(uint128 m, int e) {
  const int room = 128 - bit_length(m);
  if (e <= room) return big_of(m << e);
  BigInt n = big_of(m << room);
  n.shift_left(e - room);
  return n;
}

// --- neighbours ---------------------------------------------------------------

/* A non-NaN value of a floating type by its place among the canonical
   encodings: the sign and the rank of the magnitude, which is the encoding
   with the sign bit cleared and the 80-bit integer bit dropped,
   exponent field x 2^fraction_bits + fraction.  Ranks 0, 1, 2, ... are
   zero, the smallest subnormal and upwards through every finite value, and
   the rank after the largest finite value is infinity's (binary128's
   ranks take 127 bits).  E4M3FN's last rank is its largest finite value,
   448, since the rank after it is its NaN. */
struct Rank {
  bool negative;
  uint128 magnitude;
};

uint128 top_rank(const FloatLayout& f) {
  const uint128 infinity = uint128{f.max_field()} << f.fraction_bits();
  return f.nan_only() ? infinity + low_bits(f.fraction_bits()) - 1 : infinity;
}

std::optional<Rank> rank_of(const WideValue& v, const FloatLayout& f) {
  switch (v.kind) {
    case ValueClass::NaN: return std::nullopt;
    case ValueClass::Zero: return Rank{v.negative, 0};
    case ValueClass::Infinity: return Rank{v.negative, top_rank(f)};
    case ValueClass::Finite: break;
  }
  // Move the leading bit to the integer bit's place, but not below the
  // quantum: what stays below it is a subnormal (denormal).  An unnormal's
  // or pseudo-denormal's value is representable, so nothing is lost.
  const int lead = bit_length(v.significand) - 1;
  const int shift = std::min(f.fraction_bits() - lead, v.exponent - f.quantum());
  const uint128 significand = shift >= 0 ? v.significand << shift : v.significand >> -shift;
  const int exponent = v.exponent - shift;
  const bool normal = (significand >> f.fraction_bits()) != 0;
  const uint128 field = normal ? static_cast<uint128>(exponent - f.quantum() + 1) : 0;
  return Rank{v.negative, field << f.fraction_bits() | (significand & low_bits(f.fraction_bits()))};
}

// Whether an encoding without its sign bit is the rank of its value (or,
// above the top rank, a NaN): every encoding is canonical.
constexpr bool bits_are_ranks(const FloatLayout& f) {
  return !f.explicit_integer_bit() && (f.format.specials == Specials::Ieee || f.format.specials == Specials::NanOnly);
}

// IEEE 754 nextUp on ranks; a step down is a step up of the negated value.
std::optional<Rank> step(Rank r, StepDirection direction, const FloatLayout& f) {
  const bool down = direction == StepDirection::Down;
  r.negative ^= down;
  if (!r.negative) {
    if (r.magnitude == top_rank(f)) return std::nullopt;
    ++r.magnitude;
  } else if (r.magnitude == 0) {
    r = {false, 1};  // -0 steps up to the smallest subnormal
  } else {
    --r.magnitude;  // the smallest negative subnormal steps up to -0
  }
  r.negative ^= down;
  return r;
}

void write_rank(ValueStore& store, const Rank& r, const FloatLayout& f) {
  const auto field = static_cast<std::uint32_t>(r.magnitude >> f.fraction_bits());
  uint128 significand = r.magnitude & low_bits(f.fraction_bits());
  if (f.explicit_integer_bit() && field != 0) significand |= uint128{1} << f.fraction_bits();
  write_wide(store, f.bytes, pack_wide({r.negative, field, significand}, f.format));
}

// An integer type's neighbour: Short and Long wrap around modulo 2^(8 n),
// the others stop at the ends of their range.
std::optional<ValueStore> integer_neighbour(const ValueStore& store, const TypeMode& info, StepDirection direction) {
  const int bits = 8 * info.bytes;
  const std::uint64_t mask = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  const std::uint64_t raw = read_le(store, info.bytes);
  const bool up = direction == StepDirection::Up;
  if (info.rules == TextRules::Ieee) {
    // The pattern of the largest value (signed 0111..1, unsigned 1111..1)
    // and of the smallest (signed 1000..0, unsigned 0).
    const std::uint64_t largest = info.is_signed ? mask >> 1 : mask;
    const std::uint64_t smallest = info.is_signed ? (mask >> 1) + 1 : 0;
    if (raw == (up ? largest : smallest)) return std::nullopt;
  }
  ValueStore next = store;
  write_le(next, info.bytes, (raw + (up ? 1 : mask)) & mask);
  return next;
}

}  // namespace

const EncodingClassInfo& encoding_class_info(EncodingClass encoding_class) {
  for (const EncodingClassInfo& info : kEncodingClasses)
    if (info.encoding_class == encoding_class) return info;
  return kEncodingClasses[0];  // not reached: the table lists every class
}

std::optional<EncodingAnatomy> encoding_anatomy(const ValueStore& store, const TypeMode& mode) {
  if (mode.is_integer()) {
    const bool sign = integer_value(store, mode).negative;
    return EncodingAnatomy{EncodingClass::Integer, encoding_class_info(EncodingClass::Integer).name, "", sign, {}};
  }
  const FloatLayout f = *float_layout(mode);
  const WideFields r = raw_fields(store, f);
  const EncodingClass encoding_class = classify(r, f);
  const EncodingClassInfo& class_info = encoding_class_info(encoding_class);
  EncodingAnatomy anatomy{encoding_class, class_info.name, class_info.note, r.sign, {}};
  const uint128 quiet_bit = uint128{1} << (f.fraction_bits() - 1);
  if (f.dialog_type && encoding_class == EncodingClass::QuietNaN && r.sign &&
      (r.significand & low_bits(f.fraction_bits())) == quiet_bit)
    anatomy.note = kIndefiniteNote;

  EncodingFields fields{r.exponent, r.significand, (f.exponent_bits() + 3) / 4, (f.significand_bits() + 3) / 4, {}, {}};
  if (r.exponent == 0)
    fields.reserved_exponent = f.zero_exponent;
  else if (r.exponent == f.max_field() && !f.nan_only())
    fields.reserved_exponent = kAllOnesExponent;
  else
    fields.unbiased_exponent = static_cast<int>(r.exponent) - f.bias();
  anatomy.fields = fields;
  return anatomy;
}

FieldText exponent_text(const EncodingFields& fields) {
  FieldText out;
  put_hex(out, fields.exponent, fields.exponent_digits);
  out.append(" (");
  if (fields.unbiased_exponent)
    put_decimal(out, *fields.unbiased_exponent);
  else
    out.append(fields.reserved_exponent);
  out.push_back(')');
  return out;
}

FieldText significand_text(const EncodingFields& fields) {
  FieldText out;
  put_hex(out, fields.significand, fields.significand_digits);
  return out;
}

std::optional<std::string_view> exact_decimal(const ValueStore& store, const TypeMode& mode, ExactDecimalBuffer& buffer) {
  const std::optional<WideValue> v = value_of(store, mode);
  if (!v || v->kind == ValueClass::Infinity || v->kind == ValueClass::NaN) return std::nullopt;
  char* const begin = buffer.data();
  char* const end = begin + buffer.size();
  char* p = begin;
  if (v->negative) *p++ = '-';
  if (v->kind == ValueClass::Zero) {
    *p++ = '0';
  } else if (v->exponent >= 0) {
    BigInt n = big_integer_of(v->significand, v->exponent);
    p = put_integer(n, p, end);
  } else {
    const int k = -v->exponent;
    BigInt integer = big_of(k < 128 ? v->significand >> k : 0);
    p = put_integer(integer, p, end);
    BigInt fraction = big_of(v->significand & low_bits(k));
    if (!fraction.is_zero()) {
      *p++ = '.';
      p = put_fraction(fraction, k, p);
    }
  }
  return std::string_view(begin, static_cast<std::size_t>(p - begin));
}

std::optional<ValueStore> neighbour(const ValueStore& store, const TypeMode& mode, StepDirection direction) {
  if (mode.is_integer()) return integer_neighbour(store, mode, direction);
  const FloatLayout f = *float_layout(mode);
  const std::optional<Rank> rank = rank_of(*value_of(store, mode), f);
  if (!rank) return std::nullopt;
  const std::optional<Rank> stepped = step(*rank, direction, f);
  if (!stepped) return std::nullopt;
  ValueStore next = store;
  write_rank(next, *stepped, f);
  return next;
}

std::optional<FieldText> neighbour_hex_text(const ValueStore& store, const TypeMode& mode, StepDirection direction) {
  const std::optional<ValueStore> next = neighbour(store, mode, direction);
  if (!next) return std::nullopt;
  return format_reversed(*next, mode.bytes);
}


WideValue stored_value(const ValueStore& store, const TypeMode& mode) { return *value_of(store, mode); }

/* The keys are the ranks moved up by the rank of the largest value, so
   that the most negative value has key 0.  Where the integer bit is
   implied and every encoding under the all-ones exponent field but the
   NaNs is a value (the IEEE formats, E4M3FN), the rank of a value is its
   encoding without the sign bit, so the key comes from the bits alone, as
   an integer's does; the 80-bit format goes through the value its bits
   denote, which gives the unnormals and pseudo-denormals their canonical
   rank. */
std::optional<KeyBits> key_bits(const TypeMode& mode) {
  const int width = 8 * mode.bytes;
  if (mode.is_integer())
    return KeyBits{mode.is_signed ? KeyBits::Rule::TwosComplement : KeyBits::Rule::Unsigned, width, 0};
  const FloatLayout f = *float_layout(mode);
  if (!bits_are_ranks(f)) return std::nullopt;
  return KeyBits{KeyBits::Rule::SignMagnitude, encoding_bits(f.format), top_rank(f)};
}

std::optional<uint128> order_key(const ValueStore& store, const TypeMode& mode) {
  const uint128 bits = read_wide(store, mode.bytes);
  if (const std::optional<KeyBits> k = key_bits(mode)) return key_of_bits(bits, *k);
  const FloatLayout f = *float_layout(mode);
  const std::optional<Rank> rank = rank_of(decode_wide(unpack_wide(bits, f.format), f.format), f);
  if (!rank) return std::nullopt;
  const uint128 top = top_rank(f);
  return rank->negative ? top - rank->magnitude : top + rank->magnitude;
}

uint128 largest_order_key(const TypeMode& mode) {
  if (mode.is_integer()) return low_bits(8 * mode.bytes);
  return 2 * top_rank(*float_layout(mode));
}

ValueStore store_of_order_key(uint128 key, const TypeMode& mode) {
  ValueStore store;
  if (mode.is_integer()) {
    const int width = 8 * mode.bytes;
    write_wide(store, mode.bytes, mode.is_signed ? key ^ uint128{1} << (width - 1) : key);
    return store;
  }
  const FloatLayout f = *float_layout(mode);
  const uint128 top = top_rank(f);
  write_rank(store, key >= top ? Rank{false, key - top} : Rank{true, top - key}, f);
  return store;
}

}  // namespace quorvex
