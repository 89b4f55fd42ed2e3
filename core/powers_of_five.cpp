#include "powers_of_five.h"

namespace quorvex {

namespace {

// The estimate against 30 digits of log10(2) = 0.301029995663981195213738894724...:
// for each e, e x L / 10^30 with L the 30 digits lies at least 10^-20 from
// an integer, far more than the 30 digits can be off by (|e| x 10^-30), so
// its floor is floor(e x log10(2)).
consteval bool log10_pow2_estimate_holds() {
  constexpr int128 kLog10Of2 = static_cast<int128>(301029995663981195ull) * 1000000000000ll + 213738894724ll;
  constexpr int128 kOne = static_cast<int128>(1000000000000000000ll) * 1000000000000ll;  // 10^30
  constexpr int128 kMargin = 10000000000ll;                                                  // 10^-20
  for (int e = -kMaxLog10Pow2Argument; e <= kMaxLog10Pow2Argument; ++e) {
    const int128 x = kLog10Of2 * e;
    int128 floor = x / kOne;
    if (x % kOne < 0) --floor;
    const int128 fraction = x - floor * kOne;
    if (e != 0 && (fraction < kMargin || fraction > kOne - kMargin)) return false;
    if (floor != floor_log10_pow2(e)) return false;
  }
  return true;
}
static_assert(log10_pow2_estimate_holds());

// The same for n x 2^e, n = 3 and 17, with 30 digits of log10(n).
consteval bool log10_small_pow2_estimate_holds(int128 log10_of_n, int (*estimate)(int)) {
  constexpr int128 kLog10Of2 = static_cast<int128>(301029995663981195ull) * 1000000000000ll + 213738894724ll;
  constexpr int128 kOne = static_cast<int128>(1000000000000000000ll) * 1000000000000ll;  // 10^30
  constexpr int128 kMargin = 10000000000ll;                                                  // 10^-20
  for (int e = -kMaxLog10Pow2Argument; e <= kMaxLog10Pow2Argument; ++e) {
    const int128 x = kLog10Of2 * e + log10_of_n;
    int128 floor = x / kOne;
    if (x % kOne < 0) --floor;
    const int128 fraction = x - floor * kOne;
    if (fraction < kMargin || fraction > kOne - kMargin) return false;
    if (floor != estimate(e)) return false;
  }
  return true;
}
static_assert(log10_small_pow2_estimate_holds(  // log10(3) = 0.477121254719662437295027903255...
    static_cast<int128>(477121254719662437ull) * 1000000000000ll + 295027903255ll, floor_log10_three_pow2));
static_assert(log10_small_pow2_estimate_holds(  // log10(17) = 1.230448921378273928540169894328...
    static_cast<int128>(1230448921378273928ull) * 1000000000000ll + 540169894328ll, floor_log10_seventeen_pow2));

/* The general table holds 5^(28 k) for the k that reach kMinPow5 to kMaxPow5, each
   as the 128 leading bits of its exact value (rounded down, less than one
   unit off), computed at compile time with BigInt.  5^q for q = 28 k + r
   is then entry k times 5^r (r < 28, so 5^r < 2^64) cut back to 128 bits:
   with the entry less than one unit low and the cut less than one more,
   times 5^r / 2^(cut) < 2, the result is less than 3 units low.

   Positive powers: 5^n itself, cut to its top 128 bits.  Negative powers:
   floor(2^S / 5^n) for one large S, by dividing by 5^28 step by step
   (floor(floor(x / a) / b) == floor(x / (a b))), each then cut to its top
   128 bits the same way. */
constexpr int kStep = 28;
constexpr std::uint64_t kPow5_27 = 7450580596923828125;
constexpr int floor_div(int a, int b) { return a / b - (a % b < 0 ? 1 : 0); }
constexpr int kMinEntry = floor_div(kMinPow5, kStep);
constexpr int kMaxEntry = floor_div(kMaxPow5, kStep);
constexpr int kEntries = kMaxEntry - kMinEntry + 1;

using Entry = Pow5Approximation;

// The top 128 bits of x (x >= 2^127) and how far they were shifted down.
constexpr Entry top_bits(BigInt x, int binary_exponent) {
  const int cut = x.bit_length() - 128;
  if (cut <= 0) {
    x.shift_left(-cut);
    return {x.divide_by_power_of_two(0), binary_exponent + cut, true};
  }
  const uint128 top = x.divide_by_power_of_two(cut);
  return {top, binary_exponent + cut, x.is_zero()};
}

constexpr void multiply_by_step(BigInt& x) {
  x.multiply_small(kPow5_27);
  x.multiply_small(5);
}
constexpr void divide_by_step(BigInt& x) {
  x.divide_small(kPow5_27);
  x.divide_small(5);
}

consteval std::array<Entry, kEntries> make_table() {
  std::array<Entry, kEntries> table{};
  BigInt power(1);
  for (int k = 0; k <= kMaxEntry; ++k) {
    table[static_cast<std::size_t>(k - kMinEntry)] = top_bits(power, 0);
    multiply_by_step(power);
  }
  // 2^S with S such that 2^S / 5^(28 |kMinEntry|) still has 128 bits.
  BigInt smallest(1);
  for (int k = 0; k > kMinEntry; --k) multiply_by_step(smallest);
  const int s = smallest.bit_length() + 128;
  BigInt quotient(1);
  quotient.shift_left(s);
  for (int k = -1; k >= kMinEntry; --k) {
    divide_by_step(quotient);
    Entry e = top_bits(quotient, -s);
    e.exact = false;  // 5^-n is no binary fraction
    table[static_cast<std::size_t>(k - kMinEntry)] = e;
  }
  return table;
}

constexpr std::array<Entry, kEntries> kTable = make_table();
static_assert(kTable[static_cast<std::size_t>(-kMinEntry)].significand == uint128{1} << 127);  // 5^0
static_assert(kTable[static_cast<std::size_t>(1 - kMinEntry)].exact);                           // 5^28 < 2^65

// The near table: each power on its own from the exact value (less than
// one unit low).
constexpr int kNear = kNearPow5;

consteval std::array<Entry, 2 * kNear + 1> make_near_table() {
  std::array<Entry, 2 * kNear + 1> table{};
  BigInt power(1);
  for (int q = 0; q <= kNear; ++q) {
    table[static_cast<std::size_t>(q + kNear)] = top_bits(power, 0);
    power.multiply_small(5);
  }
  BigInt quotient(1);
  const int s = power.bit_length() + 128;  // 5^(kNear + 1) has more bits than any divisor below
  quotient.shift_left(s);
  for (int q = -1; q >= -kNear; --q) {
    quotient.divide_small(5);
    Entry e = top_bits(quotient, -s);
    e.exact = false;
    table[static_cast<std::size_t>(q + kNear)] = e;
  }
  return table;
}


constexpr std::array<std::uint64_t, kStep> make_small_powers() {
  std::array<std::uint64_t, kStep> p{};
  p[0] = 1;
  for (int i = 1; i < kStep; ++i) p[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i - 1)] * 5;
  return p;
}
constexpr std::array<std::uint64_t, kStep> kSmallPowers = make_small_powers();
static_assert(kSmallPowers[kStep - 1] == kPow5_27);

}  // namespace

constexpr std::array<Pow5Approximation, 2 * kNearPow5 + 1> kNearPowersOfFive = make_near_table();
// The shortest digits' steps round the entries up by adding one to all 128
// bits or to the leading 64: neither may carry out of its word.
static_assert([] {
  for (const Pow5Approximation& p : kNearPowersOfFive)
    if (static_cast<std::uint64_t>(p.significand >> 64) == ~std::uint64_t{0}) return false;
  return true;
}());

Pow5Approximation approximate_far_pow5(int q) {
  assert(q >= kMinPow5 && q <= kMaxPow5);
  const int k = floor_div(q, kStep);
  const Entry& e = kTable[static_cast<std::size_t>(k - kMinEntry)];
  const int r = q - k * kStep;
  if (r == 0) return {e.significand, e.exponent, e.exact};
  // (hi x 2^64 + lo) = entry x 5^r, 192 bits, hi >= 2^64.
  const std::uint64_t factor = kSmallPowers[static_cast<std::size_t>(r)];
  const uint128 low = uint128{static_cast<std::uint64_t>(e.significand)} * factor;
  const uint128 hi = uint128{static_cast<std::uint64_t>(e.significand >> 64)} * factor + (low >> 64);
  const auto lo = static_cast<std::uint64_t>(low);
  const int cut = bit_length(hi) - 64;  // 1 to 63
  const uint128 significand = hi << (64 - cut) | lo >> cut;
  const bool exact = e.exact && (lo & ((std::uint64_t{1} << cut) - 1)) == 0;
  return {significand, e.exponent + cut, exact};
}

}  // namespace quorvex
