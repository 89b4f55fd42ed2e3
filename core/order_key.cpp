#include "order_key.h"

#include "format_ranks.h"
#include "wide_value.h"

namespace quorvex {

namespace {

constexpr uint128 low_bits(int count) { return count >= 128 ? ~uint128{0} : (uint128{1} << count) - 1; }

// The rank of the largest value of a format.
uint128 top_rank(const BinaryFormat& f) { return infinity_rank(f).value_or(largest_finite_rank(f)); }

}  // namespace

/* The keys are the ranks moved up by the rank of the largest value, so
   that the most negative value has key 0.  Where every encoding is
   canonical (an implied integer bit, radix 2, subnormals, and above the
   largest value's magnitude only NaNs), the rank of a value is its
   encoding without the sign bit, so the key comes from the bits alone, as
   an integer's does; every other format goes through the value its bits
   denote and its rank. */
std::optional<KeyBits> key_bits(const TypeMode& mode) {
  if (mode.is_integer()) {
    const int width = 8 * mode.bytes;
    if (mode.is_signed) return KeyBits{KeyBits::Rule::TwosComplement, width, 0};
    return KeyBits{KeyBits::Rule::Unsigned, width, low_bits(width)};
  }
  const BinaryFormat& f = *mode.format;
  if (f.radix_bits != 1 || f.explicit_integer_bit || f.specials == Specials::Vax) return std::nullopt;
  if (!f.sign_bit)  // E8M0: the exponent field is the rank
    return f.subnormals ? std::nullopt
                        : std::optional<KeyBits>(KeyBits{KeyBits::Rule::Unsigned, f.value_bits(), top_rank(f)});
  if (!f.subnormals) return std::nullopt;
  return KeyBits{KeyBits::Rule::SignMagnitude, f.value_bits(), top_rank(f), f.specials == Specials::Fnuz};
}

std::optional<uint128> order_key(const ValueStore& store, const TypeMode& mode) {
  if (const std::optional<KeyBits> k = key_bits(mode))
    return key_of_bits(mode.is_integer() ? read_wide(store, mode.bytes) : read_encoding(store, *mode.format), *k);
  const BinaryFormat& f = *mode.format;
  const std::optional<RankOf> of = rank_of(read_value(store, f), f);
  if (!of) return std::nullopt;
  const Rank& r = of->rank;
  if (!f.sign_bit) return r.magnitude;
  const uint128 top = top_rank(f);
  if (!r.negative) return top + r.magnitude;
  // Between -(m + 1) and -m the value below is -(m + 1).
  return top - r.magnitude - (of->exact ? 0 : 1);
}

bool key_is_exact(const ValueStore& store, const TypeMode& mode) {
  if (key_bits(mode)) return true;
  const std::optional<RankOf> of = rank_of(read_value(store, *mode.format), *mode.format);
  return !of || of->exact;
}

uint128 largest_order_key(const TypeMode& mode) {
  if (mode.is_integer()) return low_bits(8 * mode.bytes);
  const BinaryFormat& f = *mode.format;
  return f.sign_bit ? 2 * top_rank(f) : top_rank(f);
}

ValueStore store_of_order_key(uint128 key, const TypeMode& mode) {
  ValueStore store;
  if (mode.is_integer()) {
    const int width = 8 * mode.bytes;
    write_wide(store, mode.bytes, mode.is_signed ? key ^ uint128{1} << (width - 1) : key);
    return store;
  }
  const BinaryFormat& f = *mode.format;
  const uint128 top = top_rank(f);
  const Rank r = !f.sign_bit ? Rank{false, key} : key >= top ? Rank{false, key - top} : Rank{true, top - key};
  write_encoding(store, f, pack_wide(fields_of_rank(r, f), f));
  return store;
}

}  // namespace quorvex
