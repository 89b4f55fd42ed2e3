#include "format_ranks.h"

#include <algorithm>

namespace quorvex {

namespace {

constexpr uint128 low_bits(int count) { return count >= 128 ? ~uint128{0} : (uint128{1} << count) - 1; }

// Radix 2: the fraction bits below the integer bit.
int fraction_bits(const BinaryFormat& f) { return f.precision - 1; }
// IBM: the normalized fractions of one exponent field (leading hex digit
// 1 to f), and the least of them.
uint128 ibm_fractions(const BinaryFormat& f) { return uint128{15} << (f.precision - 4); }
uint128 ibm_least_fraction(const BinaryFormat& f) { return uint128{1} << (f.precision - 4); }
// Radix 2 without subnormals: the lowest field of a normal value (VAX 1,
// E8M0 0), and the rank that a zero takes below it (VAX's).
std::uint32_t lowest_normal_field(const BinaryFormat& f) { return f.specials == Specials::Vax ? 1 : 0; }
uint128 zero_ranks(const BinaryFormat& f) { return !f.subnormals && f.has_zero() ? 1 : 0; }

}  // namespace

uint128 largest_finite_rank(const BinaryFormat& f) {
  if (f.radix_bits != 1) return (uint128{f.max_field()} + 1) * ibm_fractions(f);
  const int fb = fraction_bits(f);
  const uint128 top_binade = uint128{f.max_field() - (f.subnormals ? 0 : lowest_normal_field(f))} << fb;
  switch (f.specials) {
    case Specials::Ieee: return top_binade - 1;
    case Specials::NanOnly: return top_binade + low_bits(fb) - 1;
    case Specials::Fnuz:
    case Specials::Finite:
    case Specials::Vax: break;
  }
  return top_binade + low_bits(fb) + zero_ranks(f);
}

std::optional<uint128> infinity_rank(const BinaryFormat& f) {
  if (!f.has_infinities()) return std::nullopt;
  return largest_finite_rank(f) + 1;
}

std::optional<RankOf> rank_of(const WideValue& v, const BinaryFormat& f) {
  switch (v.kind) {
    case ValueClass::NaN:
    case ValueClass::Reserved: return std::nullopt;
    case ValueClass::Zero: return RankOf{{v.negative, 0}, true};
    case ValueClass::Infinity:
      if (const std::optional<uint128> infinity = infinity_rank(f)) return RankOf{{v.negative, *infinity}, true};
      return std::nullopt;
    case ValueClass::Finite: break;
  }
  if (f.radix_bits != 1) {
    // IBM: below the least normalized value lies only the zero; above it
    // every value of an encoding is a normalized fraction at its quantum.
    const int leading = bit_length(v.significand) - 1 + v.exponent;
    if (leading < f.min_exponent) return RankOf{{v.negative, 0}, false};
    const int quantum = f.quantum_at(leading);
    const uint128 m = quantum >= v.exponent ? v.significand >> (quantum - v.exponent)
                                            : v.significand << (v.exponent - quantum);
    const int field = (quantum + f.precision - f.radix_bits) / f.radix_bits + f.bias();
    return RankOf{{v.negative, static_cast<uint128>(field) * ibm_fractions(f) + (m - ibm_least_fraction(f)) + 1}, true};
  }
  // Move the leading bit to the integer bit's place, but not below the
  // subnormal quantum: what stays below it is a subnormal (denormal).  An
  // unnormal's or pseudo-denormal's value is representable, so nothing is
  // lost.
  const int fb = fraction_bits(f);
  const int lead = bit_length(v.significand) - 1;
  const int shift = std::min(fb - lead, v.exponent - f.subnormal_quantum());
  const uint128 significand = shift >= 0 ? v.significand << shift : v.significand >> -shift;
  const int exponent = v.exponent - shift;
  const bool normal = (significand >> fb) != 0;
  const std::uint32_t field = normal ? static_cast<std::uint32_t>(exponent + fb + f.bias()) : 0;
  const uint128 rank = uint128{field - (f.subnormals ? 0 : lowest_normal_field(f))} << fb |
                       (significand & low_bits(fb));
  return RankOf{{v.negative, rank + zero_ranks(f)}, true};
}

WideFields fields_of_rank(const Rank& r, const BinaryFormat& f) {
  if (f.radix_bits != 1) {
    if (r.magnitude == 0) return {r.negative, 0, 0};
    const uint128 m = r.magnitude - 1;
    return {r.negative, static_cast<std::uint32_t>(m / ibm_fractions(f)),
            m % ibm_fractions(f) + ibm_least_fraction(f)};
  }
  if (r.magnitude < zero_ranks(f)) return {r.negative, 0, 0};
  const int fb = fraction_bits(f);
  const uint128 m = r.magnitude - zero_ranks(f);
  const auto field = static_cast<std::uint32_t>(m >> fb) + (f.subnormals ? 0 : lowest_normal_field(f));
  uint128 significand = m & low_bits(fb);
  if (f.explicit_integer_bit && field != 0) significand |= uint128{1} << fb;
  return {r.negative, field, significand};
}

WideValue value_of_rank(const Rank& r, const BinaryFormat& f) { return decode_wide(fields_of_rank(r, f), f); }

uint128 finite_value_count(const BinaryFormat& f) {
  const uint128 magnitudes = largest_finite_rank(f) + 1;
  if (!f.sign_bit) return magnitudes;
  return 2 * magnitudes - (f.has_zero() && !f.has_negative_zero() ? 1 : 0);
}

}  // namespace quorvex
