#include "number_parse.h"

#include <algorithm>
#include <bit>

#include "big_int.h"
#include "binary_rounding.h"
#include "decimal_to_binary.h"  // fast_step_detail::multiply
#include "number_scan.h"
#include "powers_of_five.h"

namespace quorvex {

namespace {

using number_scan::ScannedNumber;

// digits x 10^exponent10 (+ a positive amount far below the last bit when
// `sticky`), exactly rounded.
WideValue decimal_exact(bool negative, uint128 digits, int exponent10, bool sticky, const BinaryFormat& f,
                        bool& exact) {
  BigInt num = big_of(digits);
  BigInt den(1);
  if (exponent10 >= 0) num.multiply_pow5(exponent10); else den.multiply_pow5(-exponent10);
  return round_wide_ratio(negative, num, den, exponent10, sticky, f, exact);
}

// Significant digits kept in one 128-bit word: 10^38 < 2^127.
constexpr int kWordDigits = 38;

/* The bracket of digits x 10^e between 128-bit bounds (as the 64-bit
   formats' fast step does): W = digits x 2^a normalised to its top bit,
   5^e in [P, P + 3) x 2^pe, so digits x 10^e lies in [W P, W (P + 3)) x
   2^(e + pe - a); with `truncated` digits standing for any value below
   digits + 1, up to (W + 2^a)(P + 3).  The top 128 bits t of W P carry 126
   or more bits, at least 13 beyond binary128's 113 and its round bit, and
   the span above W P is below 4 + 2^a + 1 units of t's last place.  Where
   both ends round alike, every value between does; otherwise nothing. */
bool decimal_bracket(bool negative, uint128 digits, int e, bool truncated, const BinaryFormat& f,
                     WideValue& out, bool& exact) {
  if (e < kMinPow5 || e > kMaxPow5) return false;
  Pow5Approximation far;
  const Pow5Approximation& p = approximate_pow5(e, far);
  const int a = 128 - bit_length(digits);
  const fast_step_detail::Product256 x = fast_step_detail::multiply(digits << a, p.significand);
  const int q = 128 + e + p.exponent - a;
  if (p.exact && !truncated) {  // the product is the value
    out = round_wide(negative, x.high, q, x.low != 0, f, exact);
    return true;
  }
  const uint128 span = 4 + (truncated ? (uint128{1} << a) + 1 : 0);
  if (x.high > ~uint128{0} - span) return false;
  bool unused;
  out = round_wide(negative, x.high, q, false, f, unused);
  const WideValue high = round_wide(negative, x.high + span, q, true, f, unused);
  exact = false;  // an inexact power of five: not a binary fraction (those are settled before)
  return out == high;
}

// The fast steps: a binary fraction digits / 5^-e x 2^e (every tie below
// the point is one) rounds exactly in one word; otherwise the bracket.
// Only a multiple of 5 can be such a fraction: 2^64 = 1 (mod 5), so the
// two halves' residues tell that in 64 bits, before any 128-bit division.
bool decimal_fast(bool negative, uint128 digits, int e, bool truncated, const BinaryFormat& f, WideValue& out,
                  bool& exact) {
  const auto high = static_cast<std::uint64_t>(digits >> 64), low = static_cast<std::uint64_t>(digits);
  if (!truncated && e < 0 && e >= -55 && (high % 5 + low % 5) % 5 == 0) {
    const uint128 power = kExactPowersOfFive[static_cast<std::size_t>(-e)];
    if (digits % power == 0) {
      out = round_wide(negative, digits / power, e, false, f, exact);
      return true;
    }
  }
  return decimal_bracket(negative, digits, e, truncated, f, out, exact);
}

// The rounding boundary above a Zero or Finite rounded result (as
// round_wide gives them), between it and the next value above, as odd x
// 2^exponent, and whether a text exactly there goes up.  Between two values
// it is their midpoint, a tie going to the even encoding; above a zero, the
// midpoint to the least subnormal (IBM: to its least normalized value),
// where the zero wins, or VAX's, below which the unbounded rounding falls
// under its least normal value (a tie there rounds up to that value).
struct Boundary {
  uint128 odd;
  int exponent;
  bool tie_up;
};
Boundary boundary_above(const WideValue& v, const BinaryFormat& f) {
  if (v.kind == ValueClass::Zero) {
    if (f.specials == Specials::Vax)
      return {(uint128{1} << (f.precision + 1)) - 1, f.min_exponent - f.precision - 1, true};
    if (!f.subnormals) return {1, f.min_exponent - 1, false};
    return {1, f.subnormal_quantum() - 1, false};
  }
  // The significand at its quantum (IBM's carry may leave it a bit lower).
  const int quantum = f.quantum_at(bit_length(v.significand) - 1 + v.exponent);
  const uint128 m = quantum >= v.exponent ? v.significand >> (quantum - v.exponent) : v.significand << (v.exponent - quantum);
  const bool odd = f.precision == 1 ? ((quantum + f.bias()) & 1) != 0 : (m & 1) != 0;
  return {m << 1 | 1, quantum - 1, odd};
}

/* Compares the text's number (significant digits d1 d2 ... with point
   `point`: 0.d1d2... x 10^point, count >= 1) with m = odd x 2^s exactly,
   however many digits it has: m's decimal digits are generated one at a
   time as the quotients of G x 10 / Den, where G / Den = m / 10^Z is in
   [0.1, 1) and m in [10^(Z-1), 10^Z), and compared with the text's.  Both
   G and Den stay within BigInt's capacity for every midpoint of the formats
   (the largest, 5^4966 x odd or 2^11564, for binary128's subnormals).
   Returns -1, 0 or 1. */
int compare_with(const ScannedNumber& n, Boundary m) {
  const int bits = bit_length(m.odd) + m.exponent;  // m in [2^(bits-1), 2^bits)
  int z = floor_log10_pow2(bits - 1) + 1;           // 10^(z-1) <= m
  BigInt g, den;
  for (;;) {
    g = big_of(m.odd);
    den = BigInt(1);
    if (z < 0) g.multiply_pow5(-z); else den.multiply_pow5(z);
    if (m.exponent - z >= 0) g.shift_left(m.exponent - z); else den.shift_left(z - m.exponent);
    if (compare(g, den) < 0) break;
    ++z;  // m >= 10^z
  }
  if (n.point != z) return n.point < z ? -1 : 1;
  const int normalise = BigInt::normalising_shift(den.bit_length());
  g.shift_left(normalise);
  den.shift_left(normalise);
  int result = 0;
  bool rest_of_m = true;  // m's expansion not yet ended
  number_scan::for_each_digit(n, [&](int d) {
    if (!rest_of_m) {
      if (d != 0) result = 1;
      return d == 0;
    }
    g.multiply_small(10);
    const int c = static_cast<int>(g.divide(den));
    if (d != c) {
      result = d < c ? -1 : 1;
      return false;
    }
    rest_of_m = !g.is_zero();
    return true;
  });
  if (result == 0 && rest_of_m) result = -1;  // the text ended first
  return result;
}

// Far enough out the result is known without arithmetic: a number below
// 10^point certainly rounds to zero when 10^point <= 2^(subnormal quantum
// - 1), and one of at least 10^(point - 1) certainly overflows when that is
// at least 2^(max_exponent + 1) (E4M3FN: far above its 464).
constexpr std::int64_t zero_point(const BinaryFormat& f) { return floor_log10_pow2(f.subnormal_quantum() - 1); }
// Every text that is not read as a zero has its power of five in the table.
static_assert(zero_point(kBinary128Format) + 1 - kWordDigits >= kMinPow5);
constexpr std::int64_t overflow_point(const BinaryFormat& f) { return floor_log10_pow2(f.max_exponent + 1) + 2; }

WideValue parse_decimal(const ScannedNumber& n, const BinaryFormat& f, bool& exact) {
  exact = false;
  if (n.point <= zero_point(f)) return below_range(n.negative, f);
  if (n.point >= overflow_point(f)) return beyond_range(n.negative, f);

  // The first 38 significant digits, and whether any later one is nonzero;
  // 19 digits at a time in one 64-bit word, then into the 128-bit one.
  uint128 digits = 0;
  std::uint64_t chunk = 0;
  int kept = 0, in_chunk = 0;
  bool truncated = false;
  number_scan::for_each_digit(n, [&](int d) {
    if (kept < kWordDigits) {
      chunk = chunk * 10 + static_cast<unsigned>(d);
      ++kept;
      if (++in_chunk == 19) {
        digits = digits * kExactPowersOfTen[19] + chunk;
        chunk = 0;
        in_chunk = 0;
      }
      return true;
    }
    if (d != 0) truncated = true;
    return !truncated;
  });
  digits = digits * kExactPowersOfTen[static_cast<std::size_t>(in_chunk)] + chunk;
  const int e = static_cast<int>(n.point) - kept;  // value = (digits + rest) x 10^e

  WideValue v;
  if (decimal_fast(n.negative, digits, e, truncated, f, v, exact)) [[likely]]
    return v;
  v = decimal_exact(n.negative, digits, e, truncated, f, exact);
  if (!truncated) return v;

  // Digits beyond the 38th: the value lies in (digits, digits + 1) x 10^e.
  // Where that interval's upper end rounds elsewhere, one midpoint lies
  // within it (the interval is far narrower than any quantum), and all the
  // digits decide on which side of it the value lies.
  bool unused;
  const WideValue upper = decimal_exact(n.negative, digits + 1, e, false, f, unused);
  if (upper == v) return v;
  exact = false;
  const Boundary boundary = boundary_above(v, f);
  const int side = compare_with(n, boundary);
  if (side < 0) return v;
  if (side > 0) return upper;
  return boundary.tie_up ? upper : v;
}

WideValue parse_hex(const ScannedNumber& n, const BinaryFormat& f, bool& exact) {
  // The first 30 significant hex digits (at least 117 bits, more than any
  // precision and its round bit), and whether any later one is nonzero.
  uint128 digits = 0;
  int kept = 0;
  bool sticky = false;
  number_scan::for_each_digit(n, [&](int d) {
    if (kept < 30) {
      digits = digits << 4 | static_cast<unsigned>(d);
      ++kept;
      return true;
    }
    if (d != 0) sticky = true;
    return !sticky;
  });
  // value = (digits + rest) x 2^(4 (point - kept) + binary_exponent); its
  // leading bit, in 64 bits, decides the far ends first.
  const std::int64_t q = 4 * (n.point - kept) + n.binary_exponent;
  const std::int64_t leading = q + bit_length(digits) - 1;
  exact = false;
  if (leading < f.subnormal_quantum() - 2) return below_range(n.negative, f);
  if (leading > f.max_exponent + 1) return beyond_range(n.negative, f);
  return round_wide(n.negative, digits, static_cast<int>(q), sticky, f, exact);
}

// What the format makes of a value it cannot hold as it is: FNUZ and VAX
// have no -0 (a zero is +0), E8M0 no zero and no sign (its NaN); beyond the
// largest finite value the FP6 and FP4 formats saturate, IBM and VAX
// refuse.
void settle(NumberParse& r, const ScannedNumber& n, const BinaryFormat& f) {
  WideValue& v = r.value;
  if (!f.has_zero() && (v.kind == ValueClass::Zero || v.negative) && v.kind != ValueClass::NaN) {
    r.nan_for = v.negative && n.count != 0 ? NumberParse::NanFor::Negative : NumberParse::NanFor::Zero;
    v = {false, ValueClass::NaN, 0, 0};
    r.overflow = r.underflow = false;
    return;
  }
  if (v.kind == ValueClass::Zero && !f.has_negative_zero()) v.negative = false;
  if (v.kind == ValueClass::Infinity && !f.has_infinities()) {
    if (f.refuses_overflow)
      r.unheld = n.kind == ScannedNumber::Infinity ? NumberParse::Unheld::Infinity : NumberParse::Unheld::Range;
    else
      v = largest_finite(v.negative, f);
  }
}

}  // namespace

// (Out of line: parse_number comes here for what number_read.cpp leaves.)
[[gnu::noinline]] NumberParse parse_number_general(std::string_view text, const BinaryFormat& f) {
  const ScannedNumber n = number_scan::scan_number(text);
  NumberParse r;
  r.length = n.length;
  switch (n.kind) {
    case ScannedNumber::None: r.exact = true; return r;
    case ScannedNumber::NaN:
      r.special = true;
      r.exact = true;
      r.value = {n.negative, ValueClass::NaN, 0, 0};
      if (!f.has_nans()) r.unheld = NumberParse::Unheld::NaN;
      return r;
    case ScannedNumber::Infinity:
      r.special = true;
      r.infinity = true;
      r.exact = true;
      r.value = f.has_infinities() ? WideValue{n.negative, ValueClass::Infinity, 0, 0} : beyond_range(n.negative, f);
      settle(r, n, f);
      return r;
    case ScannedNumber::Decimal:
    case ScannedNumber::Hex: break;
  }
  if (n.count == 0) {
    r.value.negative = n.negative;
    r.exact = true;
    settle(r, n, f);
    return r;
  }
  r.value = n.kind == ScannedNumber::Hex ? parse_hex(n, f, r.exact) : parse_decimal(n, f, r.exact);
  r.overflow = r.value.kind == ValueClass::Infinity || r.value.kind == ValueClass::NaN;
  r.underflow = r.value.kind == ValueClass::Zero;
  settle(r, n, f);
  return r;
}

std::optional<WideRounding> decimal_to_wide_fast(bool negative, uint128 digits, int exponent10, bool truncated,
                                                 const BinaryFormat& f) {
  WideRounding r;
  if (!decimal_fast(negative, digits, exponent10, truncated, f, r.value, r.exact)) return std::nullopt;
  return r;
}

WideRounding decimal_to_wide_exact(bool negative, uint128 digits, int exponent10, bool truncated,
                                   const BinaryFormat& f) {
  WideRounding r;
  r.value = decimal_exact(negative, digits, exponent10, truncated, f, r.exact);
  return r;
}

IntegerParse parse_integer(std::string_view text, int bits, bool is_signed) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  bool negative = false;
  const char* p = number_scan::skip_space_and_sign(begin, end, negative);
  IntegerParse r;
  if (p == end || !is_decimal_digit(static_cast<unsigned char>(*p))) return r;
  unsigned base = 10;
  if (*p == '0' && end - p >= 3 && (p[1] | 0x20) == 'x' && is_hex_digit(static_cast<unsigned char>(p[2]))) {
    base = 16;
    p += 2;
  }
  // The magnitude, saturated: past 2^128 it fits no type.
  uint128 magnitude = 0;
  bool too_large = false;
  for (; p != end && (base == 16 ? is_hex_digit(static_cast<unsigned char>(*p)) : is_decimal_digit(static_cast<unsigned char>(*p)));
       ++p) {
    const auto d = static_cast<unsigned>(hex_digit_value(static_cast<unsigned char>(*p)));
    if (magnitude > (~uint128{0} - d) / base) too_large = true;
    else magnitude = magnitude * base + d;
  }
  r.length = static_cast<std::size_t>(p - begin);
  const uint128 mask = bits == 128 ? ~uint128{0} : (uint128{1} << bits) - 1;
  // The largest magnitude of the value's sign: 2^bits - 1 unsigned; 2^(bits-1) - 1
  // or 2^(bits-1) signed; 0 for a negative unsigned value.
  const uint128 limit = !is_signed ? (negative ? 0 : mask) : (mask >> 1) + (negative ? 1 : 0);
  if (too_large || magnitude > limit) {
    r.out_of_range = true;
    return r;
  }
  r.bits = (negative ? 0 - magnitude : magnitude) & mask;
  return r;
}

}  // namespace quorvex
