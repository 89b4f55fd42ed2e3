#include "encoding_anatomy.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "big_int.h"
#include "binary_formats.h"
#include "format_ranks.h"
#include "hex_text.h"
#include "wide_value.h"

namespace quorvex {

namespace {

// A floating type's fields, from its format descriptor: sign bit on top
// (where there is one), then the biased exponent field, then the stored
// significand field.
struct FloatLayout {
  const BinaryFormat& format;
  bool dialog_type;                // Float, Double, Long Double: the x87 default NaN has its note
  std::string_view zero_exponent;  // the word for exponent field 0; empty where it is a normal exponent

  constexpr int exponent_bits() const { return format.exponent_bits; }
  constexpr int significand_bits() const { return format.stored_bits(); }
  constexpr bool explicit_integer_bit() const { return format.explicit_integer_bit; }
  constexpr int fraction_bits() const { return format.precision - 1; }
  constexpr std::uint32_t max_field() const { return format.max_field(); }
  constexpr bool nan_only() const { return format.specials == Specials::NanOnly; }
  // The exponent of the last significand bit at the bottom of the range
  // (the subnormals and the smallest normals) and at the top.
  constexpr int quantum() const { return format.subnormal_quantum(); }
  constexpr int top_quantum() const { return format.max_exponent - fraction_bits(); }
};

constexpr std::string_view kAllOnesExponent = "infinity or NaN";

// The word for an exponent field 0 that is no plain exponent.
constexpr std::string_view zero_exponent_word(const BinaryFormat& f) {
  if (f.specials == Specials::Vax) return "zero or reserved";
  if (!f.subnormals) return "";
  if (f.explicit_integer_bit) return "zero or denormal";
  return f.specials == Specials::Fnuz ? "zero, subnormal or NaN" : "zero or subnormal";
}

// The layout of a floating type mode (its format lives in `mode`); none
// for the integer types.
std::optional<FloatLayout> float_layout(const TypeMode& mode) {
  if (mode.is_integer()) return std::nullopt;
  return FloatLayout{*mode.format, mode.rules == TextRules::Dialog, zero_exponent_word(*mode.format)};
}

// The layout of the widest format, for the capacity checks below.
constexpr FloatLayout kBinary128Layout{kBinary128Format, false, "zero or subnormal"};
constexpr FloatLayout kExtendedLayout{kExtendedFormat, true, "zero or denormal"};

constexpr uint128 low_bits(int count) { return count >= 128 ? ~uint128{0} : (uint128{1} << count) - 1; }

WideFields raw_fields(const ValueStore& store, const FloatLayout& f) {
  return unpack_wide(read_encoding(store, f.format), f.format);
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
   fraction, its one NaN (E8M0's field ff only that NaN); FNUZ's 80 is its
   NaN; the FP6 and FP4 formats have no specials.  IBM's fraction 0 is a
   zero whatever the exponent, a leading hex digit 0 unnormalized; VAX's
   exponent 0 is a zero (a dirty one with a nonzero fraction) or, with
   the sign set, a reserved operand. */
EncodingClass classify(const WideFields& r, const FloatLayout& f) {
  const BinaryFormat& format = f.format;
  if (format.radix_bits != 1) {
    if (r.significand == 0) return EncodingClass::Zero;
    return r.significand >> (format.precision - format.radix_bits) == 0 ? EncodingClass::Unnormalized
                                                                         : EncodingClass::Normal;
  }
  const uint128 fraction = r.significand & low_bits(f.fraction_bits());
  switch (format.specials) {
    case Specials::Ieee: break;
    case Specials::NanOnly:
      if (r.exponent == f.max_field() && fraction == low_bits(f.fraction_bits())) return EncodingClass::NaN;
      break;
    case Specials::Fnuz:
      if (r.sign && r.exponent == 0 && fraction == 0) return EncodingClass::NaN;
      break;
    case Specials::Finite: break;
    case Specials::Vax:
      if (r.exponent != 0) return EncodingClass::Normal;
      if (r.sign) return EncodingClass::ReservedOperand;
      return fraction == 0 ? EncodingClass::Zero : EncodingClass::DirtyZero;
  }
  if (!format.subnormals) return EncodingClass::Normal;  // E8M0
  const bool integer_bit = f.explicit_integer_bit() ? (r.significand >> f.fraction_bits()) != 0 : r.exponent != 0;
  if (r.exponent == f.max_field() && format.specials == Specials::Ieee) {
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
  uint128 magnitude;
};

IntegerValue integer_value(const ValueStore& store, const TypeMode& info) {
  const int bits = 8 * info.bytes;
  const uint128 raw = read_wide(store, info.bytes);
  if (!info.is_signed || (raw >> (bits - 1) & 1) == 0) return {false, raw};
  const uint128 magnitude = (bits == 128 ? 0 : uint128{1} << bits) - raw;  // modulo 2^128 for 128 bits
  return {true, magnitude};
}

// The value the bits denote, as sign and significand x 2^exponent; the
// integers with exponent 0.
std::optional<WideValue> value_of(const ValueStore& store, const TypeMode& mode) {
  if (mode.is_integer()) {
    const IntegerValue v = integer_value(store, mode);
    return WideValue{v.negative, v.magnitude == 0 ? ValueClass::Zero : ValueClass::Finite, v.magnitude, 0};
  }
  return read_value(store, *mode.format);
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

// IEEE 754 nextUp on ranks (format_ranks.h); a step down is a step up of
// the negated value.  A rank that is not exact (a value between two
// canonical ones) steps to the one above or the one below it.  -0 steps up
// to the least positive value; the least negative one steps up to -0, or
// to +0 where the format has no -0; an unsigned format (E8M0) steps down
// from its least value to nothing.
std::optional<Rank> step(RankOf of, StepDirection direction, const BinaryFormat& f) {
  const bool down = direction == StepDirection::Down;
  const uint128 top = infinity_rank(f).value_or(largest_finite_rank(f));
  Rank r = of.rank;
  if (!f.sign_bit) {
    if (down) {
      if (r.magnitude == 0) return std::nullopt;
      if (of.exact) --r.magnitude;
    } else {
      if (r.magnitude == top) return std::nullopt;
      ++r.magnitude;
    }
    return r;
  }
  r.negative ^= down;
  if (!r.negative) {
    if (r.magnitude == top) return std::nullopt;
    ++r.magnitude;
  } else if (!of.exact) {
    // between magnitudes m and m + 1 on the negative side: up is -m
  } else if (r.magnitude == 0) {
    r = {false, 1};  // -0 steps up to the least positive value
  } else {
    --r.magnitude;  // the least negative value steps up to -0
  }
  r.negative ^= down;
  if (r.magnitude == 0 && !f.has_negative_zero()) r.negative = false;
  return r;
}

// An integer type's neighbour: Short and Long wrap around modulo 2^(8 n),
// the others stop at the ends of their range.
std::optional<ValueStore> integer_neighbour(const ValueStore& store, const TypeMode& info, StepDirection direction) {
  const int bits = 8 * info.bytes;
  const uint128 mask = low_bits(bits);
  const uint128 raw = read_wide(store, info.bytes);
  const bool up = direction == StepDirection::Up;
  if (info.rules == TextRules::Ieee) {
    // The pattern of the largest value (signed 0111..1, unsigned 1111..1)
    // and of the smallest (signed 1000..0, unsigned 0).
    const uint128 largest = info.is_signed ? mask >> 1 : mask;
    const uint128 smallest = info.is_signed ? (mask >> 1) + 1 : 0;
    if (raw == (up ? largest : smallest)) return std::nullopt;
  }
  ValueStore next = store;
  write_wide(next, info.bytes, (raw + (up ? 1 : mask)) & mask);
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
  const BinaryFormat& format = f.format;
  const EncodingClassInfo& class_info = encoding_class_info(encoding_class);
  EncodingAnatomy anatomy{encoding_class, class_info.name, class_info.note, r.sign, {}};
  if (f.dialog_type && encoding_class == EncodingClass::QuietNaN && r.sign &&
      (r.significand & low_bits(f.fraction_bits())) == uint128{1} << (f.fraction_bits() - 1))
    anatomy.note = kIndefiniteNote;

  EncodingFields fields{r.exponent, r.significand, (f.exponent_bits() + 3) / 4, (f.significand_bits() + 3) / 4, {}, {}};
  if (r.exponent == 0 && !f.zero_exponent.empty())
    fields.reserved_exponent = f.zero_exponent;
  else if (r.exponent == f.max_field() && format.specials == Specials::Ieee)
    fields.reserved_exponent = kAllOnesExponent;
  else if (r.exponent == f.max_field() && f.nan_only() && format.precision == 1)
    fields.reserved_exponent = "NaN";  // E8M0's ff holds no finite value
  else
    fields.unbiased_exponent = static_cast<int>(r.exponent) - format.stated_bias();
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
  if (!v || (v->kind != ValueClass::Zero && v->kind != ValueClass::Finite)) return std::nullopt;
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
  const BinaryFormat& f = *mode.format;
  const std::optional<RankOf> rank = rank_of(*value_of(store, mode), f);
  if (!rank) return std::nullopt;
  const std::optional<Rank> stepped = step(*rank, direction, f);
  if (!stepped) return std::nullopt;
  ValueStore next = store;
  write_encoding(next, f, pack_wide(fields_of_rank(*stepped, f), f));
  return next;
}

WideValue stored_value(const ValueStore& store, const TypeMode& mode) { return *value_of(store, mode); }

std::optional<FieldText> neighbour_hex_text(const ValueStore& store, const TypeMode& mode, StepDirection direction) {
  const std::optional<ValueStore> next = neighbour(store, mode, direction);
  if (!next) return std::nullopt;
  return format_significance_order(*next, mode.bytes, mode.byte_order());
}

}  // namespace quorvex
