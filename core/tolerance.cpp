#include "tolerance.h"

#include <algorithm>
#include <cstdint>

#include "char_classes.h"
#include "encoding_anatomy.h"
#include "order_key.h"
#include "number_scan.h"

namespace quorvex {

namespace {

using number_scan::ScannedNumber;

// Decimal texts below 10^kZeroPoint are below binary128's smallest
// subnormal 2^-16494 (1.6e-4966), the smallest difference of any type; at
// 10^(kHugePoint - 1) and above they are beyond twice binary128's largest
// value (1.2e4932), the largest finite difference.
constexpr std::int64_t kZeroPoint = -4966;
constexpr std::int64_t kHugePoint = 5001;
// The same bounds for hex texts, as powers of two: the value lies below
// 2^lead.  A Relative hex E needs no upper bound (its arithmetic carries
// no powers of five), but one of 2^kHugeLead is beyond every finite
// difference all the same, from any value of any type.
constexpr std::int64_t kZeroLead = -16500;
constexpr std::int64_t kHugeLead = 100000;

// A number mantissa x 2^two x 5^five, mantissa >= 0.
struct Exact {
  BigInt mantissa;
  int two = 0;
  int five = 0;
};

Exact exact_of(uint128 significand, int exponent) { return {big_of(significand), exponent, 0}; }

// mantissa x= factor.
void multiply(BigInt& mantissa, uint128 factor) {
  const auto high = static_cast<std::uint64_t>(factor >> 64);
  BigInt upper = mantissa;
  mantissa.multiply_small(static_cast<std::uint64_t>(factor));
  if (high != 0) {
    upper.multiply_small(high);
    upper.shift_left(64);
    mantissa.add(upper);
  }
}

/* Comparisons and differences of two such numbers: first both to the
   smaller power of five (the other mantissa takes the rest), then, where
   the leading bits do not already decide, the mantissa with the larger
   power of two shifted to the other's.  That shift only happens when both
   lie in the same binade, so it never makes a mantissa longer than the
   other's: every number stays as long as the longest operand, a few
   thousand bits at most here (a 256-digit E times 5^5222 and a 113-bit
   significand). */
void to_common_five(Exact& a, Exact& b) {
  if (a.five > b.five) {
    a.mantissa.multiply_pow5(a.five - b.five);
    a.five = b.five;
  } else if (b.five > a.five) {
    b.mantissa.multiply_pow5(b.five - a.five);
    b.five = a.five;
  }
}

// The number is below 2^lead x 5^five and at least half that.
int lead(const Exact& a) { return a.mantissa.bit_length() + a.two; }

void to_common_two(Exact& a, Exact& b) {
  if (a.two > b.two) {
    a.mantissa.shift_left(a.two - b.two);
    a.two = b.two;
  } else if (b.two > a.two) {
    b.mantissa.shift_left(b.two - a.two);
    b.two = a.two;
  }
}

int compare_exact(Exact a, Exact b) {
  if (a.mantissa.is_zero() || b.mantissa.is_zero()) return (a.mantissa.is_zero() ? 0 : 1) - (b.mantissa.is_zero() ? 0 : 1);
  to_common_five(a, b);
  if (lead(a) != lead(b)) return lead(a) < lead(b) ? -1 : 1;
  to_common_two(a, b);
  return compare(a.mantissa, b.mantissa);
}

// a - b for b < a < 4 b (so that the shift to a common power of two stays
// short).
Exact difference(Exact a, Exact b) {
  to_common_five(a, b);
  to_common_two(a, b);
  a.mantissa.subtract(b.mantissa);
  return a;
}

/* |x - v| <= T for finite x != v.  The magnitudes a and b of x and v add
   up when their signs differ and are subtracted when they agree.  Within
   256 binades of each other the difference is computed exactly; farther
   apart (binary128 2^16383 and 2^-16494 would take 32,877 bits), the
   smaller one t is less than 2^-128 of the larger one B, and the
   difference B + t or B - t is told from T by B first: B + t <= T needs
   B < T, and then holds at once when T >= 2B (T - B >= B > t), else when
   t <= T - B, a difference of two numbers within a factor of two; B - t
   <= T holds when B <= T, fails when T <= B/2 (B - T >= B/2 > t), else
   holds when B - T <= t. */
bool difference_within(const WideValue& v, const WideValue& x, const Exact& t_bound) {
  const bool add = v.negative != x.negative;
  if (v.kind == ValueClass::Zero || x.kind == ValueClass::Zero) {
    const WideValue& other = v.kind == ValueClass::Zero ? x : v;
    return compare_exact(exact_of(other.significand, other.exponent), t_bound) <= 0;
  }
  const bool x_higher = x.exponent >= v.exponent;
  const WideValue& high = x_higher ? x : v;
  const WideValue& low = x_higher ? v : x;
  const int gap = high.exponent - low.exponent;
  if (gap <= 256) {
    Exact a = exact_of(high.significand, high.exponent), b = exact_of(low.significand, low.exponent);
    to_common_two(a, b);
    if (add) {
      a.mantissa.add(b.mantissa);
    } else {
      if (compare(a.mantissa, b.mantissa) < 0) std::swap(a, b);
      a.mantissa.subtract(b.mantissa);
    }
    return compare_exact(a, t_bound) <= 0;
  }
  const Exact big = exact_of(high.significand, high.exponent), small = exact_of(low.significand, low.exponent);
  const int c = compare_exact(big, t_bound);
  if (add) {
    if (c >= 0) return false;
    Exact twice = big;
    ++twice.two;
    if (compare_exact(twice, t_bound) <= 0) return true;
    return compare_exact(small, difference(t_bound, big)) <= 0;
  }
  if (c <= 0) return true;
  Exact half = big;
  --half.two;
  if (compare_exact(t_bound, half) <= 0) return false;
  return compare_exact(difference(big, t_bound), small) <= 0;
}

// Not a number: no value to compare.
bool no_value(const WideValue& v) { return v.kind == ValueClass::NaN || v.kind == ValueClass::Reserved; }

}  // namespace

bool equal_values(const WideValue& v, const WideValue& x) {
  if (no_value(v) || no_value(x)) return false;
  if (v.kind != ValueClass::Finite || x.kind != ValueClass::Finite)
    return v.kind == x.kind && (v.kind == ValueClass::Zero || v.negative == x.negative);
  return v.negative == x.negative &&
         compare_exact(exact_of(v.significand, v.exponent), exact_of(x.significand, x.exponent)) == 0;
}

std::optional<Tolerance> Tolerance::read(std::string_view text, ToleranceKind kind) {
  if (text.size() > static_cast<std::size_t>(kMaxIeeeText)) return std::nullopt;
  const ScannedNumber n = number_scan::scan_number(text);
  if (n.kind == ScannedNumber::None || n.kind == ScannedNumber::NaN) return std::nullopt;
  for (const char c : text.substr(n.length))
    if (!is_white_space(c)) return std::nullopt;
  Tolerance e;
  e.kind_ = kind;
  const bool zero = n.kind != ScannedNumber::Infinity && n.count == 0;
  if (n.negative && !zero) return std::nullopt;
  if (n.kind == ScannedNumber::Infinity) {
    e.size_ = Size::Unbounded;
    return e;
  }
  if (zero) return e;
  if (n.kind == ScannedNumber::Decimal) {
    if (n.point <= kZeroPoint) return e;
    if (n.point >= kHugePoint) {
      if (kind == ToleranceKind::Relative) return std::nullopt;
      e.size_ = Size::Unbounded;
      return e;
    }
  } else {
    const std::int64_t top = 4 * n.point + n.binary_exponent;
    if (top <= kZeroLead) return e;
    if (top >= kHugeLead) {
      e.size_ = Size::Unbounded;
      return e;
    }
  }
  // At most 256 digits: the mantissa, 10 or 16 at a time.
  const bool hex = n.kind == ScannedNumber::Hex;
  number_scan::for_each_digit(n, [&](int d) {
    e.mantissa_.multiply_small(hex ? 16 : 10);
    e.mantissa_.add_small(static_cast<std::uint64_t>(d));
    return true;
  });
  const auto scale = static_cast<int>(n.point - n.count);
  e.two_ = hex ? 4 * scale + static_cast<int>(n.binary_exponent) : scale;
  e.five_ = hex ? 0 : scale;
  e.size_ = Size::Finite;
  return e;
}

bool Tolerance::within(const WideValue& v, const WideValue& x) const {
  if (no_value(v) || no_value(x)) return false;
  if (v.kind == ValueClass::Infinity || x.kind == ValueClass::Infinity)
    return v.kind == x.kind && v.negative == x.negative;
  if (equal_values(v, x)) return true;
  if (size_ != Size::Finite) return size_ == Size::Unbounded;
  Exact bound{mantissa_, two_, five_};
  if (kind_ == ToleranceKind::Relative) {
    if (v.kind == ValueClass::Zero) return false;  // E x 0
    multiply(bound.mantissa, v.significand);
    bound.two += v.exponent;
  }
  return difference_within(v, x, bound);
}

KeyInterval keys_within(const ValueStore& store, const TypeMode& mode, const Tolerance& e) {
  const uint128 key = *order_key(store, mode);
  const WideValue v = stored_value(store, mode);
  const auto within_key = [&](uint128 k) { return e.within(v, stored_value(store_of_order_key(k, mode), mode)); };
  // The farthest key on each side that is within: the tolerance holds at
  // `key` and, on either side, up to some key and no farther.
  uint128 low = 0, high = key;
  while (low < high) {
    const uint128 mid = low + (high - low) / 2;
    if (within_key(mid)) high = mid; else low = mid + 1;
  }
  KeyInterval keys{low, 0};
  low = key;
  high = largest_order_key(mode);
  while (low < high) {
    const uint128 mid = high - (high - low) / 2;
    if (within_key(mid)) low = mid; else high = mid - 1;
  }
  keys.high = low;
  return keys;
}

}  // namespace quorvex
