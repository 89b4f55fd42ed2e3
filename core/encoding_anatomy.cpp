#include "encoding_anatomy.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "big_int.h"
#include "binary_formats.h"
#include "hex_text.h"

namespace quorvex {

namespace {

// A floating type's fields, from its format descriptor: sign bit on top,
// then the biased exponent field, then the stored significand field.
struct FloatLayout {
  TypeMode mode;
  BinaryFormat format;
  std::string_view zero_exponent;  // the word for exponent field 0

  constexpr int exponent_bits() const { return format.exponent_bits; }
  constexpr int significand_bits() const { return format.stored_bits(); }
  constexpr bool explicit_integer_bit() const { return format.explicit_integer_bit; }
  constexpr int fraction_bits() const { return format.precision - 1; }
  constexpr std::uint32_t max_field() const { return format.max_field(); }
  constexpr int bias() const { return format.bias(); }
  // The exponent of the last significand bit at the bottom of the range
  // (the subnormals and the smallest normals) and at the top.
  constexpr int quantum() const { return format.subnormal_quantum(); }
  constexpr int top_quantum() const { return format.max_exponent - fraction_bits(); }
};

constexpr std::array<FloatLayout, 3> kFloatLayouts{{
    // mode                 format           exponent field 0
    {TypeMode::Float,       kFloatFormat,    "zero or subnormal"},
    {TypeMode::Double,      kDoubleFormat,   "zero or subnormal"},
    {TypeMode::LongDouble,  kExtendedFormat, "zero or denormal"},
}};
constexpr std::string_view kAllOnesExponent = "infinity or NaN";

const FloatLayout* float_layout(TypeMode mode) {
  for (const FloatLayout& f : kFloatLayouts)
    if (f.mode == mode) return &f;
  return nullptr;
}

std::uint64_t low_bits(int count) { return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1; }

struct RawFields {
  bool sign;
  std::uint32_t exponent;
  std::uint64_t significand;
};

RawFields raw_fields(const ValueStore& store, const FloatLayout& f) {
  if (f.mode == TypeMode::LongDouble) {
    const Extended x = read_extended(store);
    return {x.sign, x.exponent, x.significand};
  }
  const int bytes = (1 + f.exponent_bits() + f.significand_bits()) / 8;
  const std::uint64_t bits = read_le(store, bytes);
  return {(bits >> (f.exponent_bits() + f.significand_bits())) != 0,
          static_cast<std::uint32_t>(bits >> f.significand_bits()) & f.max_field(),
          bits & low_bits(f.significand_bits())};
}

/* The classes by their fields.  With the integer bit implied (Float,
   Double) the exponent field alone tells zero and subnormal (0) from
   normal and from infinity and NaN (all ones).  The 80-bit format stores
   it, and each exponent range splits by the integer bit:

     exponent field   integer bit 1                 integer bit 0
     0                pseudo-denormal               zero (fraction 0), denormal
     1 to 7ffe        normal                        pseudo-zero (fraction 0), unnormal
     7fff             infinity (fraction 0),        pseudo-infinity (fraction 0),
                      quiet NaN (bit 62 set),       pseudo-NaN
                      signalling NaN                                             */
EncodingClass classify(const RawFields& r, const FloatLayout& f) {
  const std::uint64_t fraction = r.significand & low_bits(f.fraction_bits());
  const bool integer_bit = f.explicit_integer_bit() ? (r.significand >> f.fraction_bits()) != 0 : r.exponent != 0;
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

// The value the bits denote, as sign and significand x 2^exponent; the
// integers with exponent 0.
std::optional<BinaryValue> value_of(const ValueStore& store, TypeMode mode) {
  const auto integer = [](std::int64_t v) {
    const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    return BinaryValue{v < 0, v == 0 ? ValueClass::Zero : ValueClass::Finite, magnitude, 0};
  };
  switch (mode) {
    case TypeMode::Short: return integer(static_cast<std::int16_t>(read_le(store, 2)));
    case TypeMode::Long: return integer(static_cast<std::int32_t>(read_le(store, 4)));
    case TypeMode::Float: return decode_float(static_cast<std::uint32_t>(read_le(store, 4)));
    case TypeMode::Double: return decode_double(read_le(store, 8));
    case TypeMode::LongDouble: return decode_extended(read_extended(store));
  }
  return std::nullopt;
}

void put_hex(FieldText& out, std::uint64_t value, int digits) {
  for (int i = digits - 1; i >= 0; --i) out.push_back("0123456789abcdef"[value >> (4 * i) & 15]);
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
// bits of a 64-bit significand: g starts below 2^64, grows by at most the
// bit length of 5^c with each multiplication and falls below 2^(k - c).
consteval int fraction_bits_needed(int k) {
  int bits = 64, most = 0;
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
// The smallest 80-bit denormal has the most fraction bits, 16445 (about
// 11,600 bits are needed), the largest finite value the largest integer,
// a 64-bit significand times 2^16320: exactly 16,384 bits.
static_assert(fraction_bits_needed(-kFloatLayouts[2].quantum()) <= kBigIntBits);
static_assert(64 + kFloatLayouts[2].top_quantum() <= kBigIntBits);
// The longest text: "-0." and one digit for each fraction bit.
static_assert(kMaxExactDecimal == 3 - static_cast<std::size_t>(kFloatLayouts[2].quantum()));

// --- neighbours ---------------------------------------------------------------

/* A non-NaN value of a floating type by its place among the canonical
   encodings: the sign and the rank of the magnitude, which is the encoding
   with the sign bit cleared and the 80-bit integer bit dropped,
   exponent field x 2^fraction_bits + fraction.  Ranks 0, 1, 2, ... are
   zero, the smallest subnormal and upwards through every finite value, and
   the rank after the largest finite value is infinity's. */
struct Rank {
  bool negative;
  uint128 magnitude;
};

uint128 infinity_rank(const FloatLayout& f) { return uint128{f.max_field()} << f.fraction_bits(); }

std::optional<Rank> rank_of(const BinaryValue& v, const FloatLayout& f) {
  switch (v.kind) {
    case ValueClass::NaN: return std::nullopt;
    case ValueClass::Zero: return Rank{v.negative, 0};
    case ValueClass::Infinity: return Rank{v.negative, infinity_rank(f)};
    case ValueClass::Finite: break;
  }
  // Move the leading bit to the integer bit's place, but not below the
  // quantum: what stays below it is a subnormal (denormal).  An unnormal's
  // or pseudo-denormal's value is representable, so nothing is lost.
  const int lead = 63 - std::countl_zero(v.significand);
  const int shift = std::min(f.fraction_bits() - lead, v.exponent - f.quantum());
  const std::uint64_t significand = shift >= 0 ? v.significand << shift : v.significand >> -shift;
  const int exponent = v.exponent - shift;
  const bool normal = (significand >> f.fraction_bits()) != 0;
  const std::uint64_t field = normal ? static_cast<std::uint64_t>(exponent - f.quantum() + 1) : 0;
  return Rank{v.negative, uint128{field} << f.fraction_bits() | (significand & low_bits(f.fraction_bits()))};
}

// IEEE 754 nextUp on ranks; a step down is a step up of the negated value.
std::optional<Rank> step(Rank r, StepDirection direction, const FloatLayout& f) {
  const bool down = direction == StepDirection::Down;
  r.negative ^= down;
  if (!r.negative) {
    if (r.magnitude == infinity_rank(f)) return std::nullopt;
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
  const auto field = static_cast<std::uint64_t>(r.magnitude >> f.fraction_bits());
  const std::uint64_t fraction = static_cast<std::uint64_t>(r.magnitude) & low_bits(f.fraction_bits());
  if (f.mode == TypeMode::LongDouble) {
    const std::uint64_t integer_bit = field != 0 ? std::uint64_t{1} << 63 : 0;
    write_extended(store, {r.negative, static_cast<std::uint16_t>(field), integer_bit | fraction});
    return;
  }
  const int bytes = (1 + f.exponent_bits() + f.significand_bits()) / 8;
  const std::uint64_t sign = r.negative ? std::uint64_t{1} << (f.exponent_bits() + f.significand_bits()) : 0;
  write_le(store, bytes, sign | field << f.significand_bits() | fraction);
}

}  // namespace

const EncodingClassInfo& encoding_class_info(EncodingClass encoding_class) {
  for (const EncodingClassInfo& info : kEncodingClasses)
    if (info.encoding_class == encoding_class) return info;
  return kEncodingClasses[0];  // not reached: the table lists every class
}

std::optional<EncodingAnatomy> encoding_anatomy(const ValueStore& store, TypeMode mode) {
  if (mode == TypeMode::Short || mode == TypeMode::Long) {
    const int bytes = mode == TypeMode::Short ? 2 : 4;
    const bool sign = (read_le(store, bytes) >> (8 * bytes - 1)) != 0;
    return EncodingAnatomy{EncodingClass::Integer, encoding_class_info(EncodingClass::Integer).name, "", sign, {}};
  }
  const FloatLayout* f = float_layout(mode);
  if (f == nullptr) return std::nullopt;
  const RawFields r = raw_fields(store, *f);
  const EncodingClass encoding_class = classify(r, *f);
  const EncodingClassInfo& info = encoding_class_info(encoding_class);
  EncodingAnatomy anatomy{encoding_class, info.name, info.note, r.sign, {}};
  const std::uint64_t quiet_bit = std::uint64_t{1} << (f->fraction_bits() - 1);
  if (encoding_class == EncodingClass::QuietNaN && r.sign &&
      (r.significand & low_bits(f->fraction_bits())) == quiet_bit)
    anatomy.note = kIndefiniteNote;

  EncodingFields fields{r.exponent, r.significand, (f->exponent_bits() + 3) / 4, (f->significand_bits() + 3) / 4, {}, {}};
  if (r.exponent == 0)
    fields.reserved_exponent = f->zero_exponent;
  else if (r.exponent == f->max_field())
    fields.reserved_exponent = kAllOnesExponent;
  else
    fields.unbiased_exponent = static_cast<int>(r.exponent) - f->bias();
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

std::optional<std::string_view> exact_decimal(const ValueStore& store, TypeMode mode, ExactDecimalBuffer& buffer) {
  const std::optional<BinaryValue> v = value_of(store, mode);
  if (!v || v->kind == ValueClass::Infinity || v->kind == ValueClass::NaN) return std::nullopt;
  char* const begin = buffer.data();
  char* const end = begin + buffer.size();
  char* p = begin;
  if (v->negative) *p++ = '-';
  if (v->kind == ValueClass::Zero) {
    *p++ = '0';
  } else if (v->exponent >= 0) {
    BigInt n(v->significand);
    n.shift_left(v->exponent);
    p = put_integer(n, p, end);
  } else {
    const int k = -v->exponent;
    BigInt integer(k < 64 ? v->significand >> k : 0);
    p = put_integer(integer, p, end);
    BigInt fraction(v->significand & low_bits(k));
    if (!fraction.is_zero()) {
      *p++ = '.';
      p = put_fraction(fraction, k, p);
    }
  }
  return std::string_view(begin, static_cast<std::size_t>(p - begin));
}

std::optional<ValueStore> neighbour(const ValueStore& store, TypeMode mode, StepDirection direction) {
  ValueStore next = store;
  const int delta = direction == StepDirection::Up ? 1 : -1;
  if (mode == TypeMode::Short || mode == TypeMode::Long) {
    const int bytes = mode == TypeMode::Short ? 2 : 4;
    write_le(next, bytes, read_le(store, bytes) + static_cast<std::uint64_t>(delta));  // wraps modulo 2^(8 n)
    return next;
  }
  const FloatLayout* f = float_layout(mode);
  if (f == nullptr) return std::nullopt;
  const std::optional<Rank> rank = rank_of(*value_of(store, mode), *f);
  if (!rank) return std::nullopt;
  const std::optional<Rank> stepped = step(*rank, direction, *f);
  if (!stepped) return std::nullopt;
  write_rank(next, *stepped, *f);
  return next;
}

std::optional<FieldText> neighbour_hex_text(const ValueStore& store, TypeMode mode, StepDirection direction) {
  const std::optional<ValueStore> next = neighbour(store, mode, direction);
  if (!next) return std::nullopt;
  return format_reversed(*next, type_mode_info(mode)->bytes);
}

}  // namespace quorvex
