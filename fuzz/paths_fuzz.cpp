// Differential fuzzing of the conversions' fast steps against the exact
// steps behind them, on the same input, for every format: wherever a fast
// step gives a result, it must be the exact step's, bit for bit.  (Where it
// declines, the exact step is the result.)  Runs on any host: no host
// floating point is involved.
//
// Input: a selector byte, then
//   selector % 2 == 0   decimal -> binary: a format byte (% 3: Float,
//                       Double, 80-bit), 9 bytes of digits (taken modulo
//                       10^21, the most the parser keeps), 2 bytes of
//                       decimal exponent over the range the parser hands
//                       over for that format, a sign byte
//   selector % 2 == 1   binary -> decimal: 8 bytes of significand, 2 bytes
//                       of binary exponent over the 80-bit range and its
//                       denormals, a digit count byte (% 30 + 1)
// Short inputs are padded with zeros.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "binary_formats.h"
#include "decimal_digits.h"
#include "decimal_to_binary.h"

namespace {

using namespace quorvex;

struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::uint64_t next(int count) {
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i) v = v << 8 | (at < size ? data[at++] : 0);
    return v;
  }
};

[[noreturn]] void mismatch(const char* what) {
  std::fprintf(stderr, "MISMATCH %s\n", what);
  std::abort();
}

void check_decimal(Bytes& in) {
  struct Range { const BinaryFormat* format; int low, high; };
  static constexpr Range kRanges[] = {{&kFloatFormat, -66, 40}, {&kDoubleFormat, -345, 310},
                                      {&kExtendedFormat, -4952, 4932}};
  const Range& r = kRanges[in.next(1) % 3];
  constexpr uint128 k10e21 = uint128{1000000000000000000u} * 1000;
  const uint128 raw = uint128{in.next(1)} << 64 | in.next(8);
  const uint128 digits = raw % k10e21 == 0 ? 1 : raw % k10e21;
  const int exponent10 = r.low + static_cast<int>(in.next(2) % static_cast<unsigned>(r.high - r.low + 1));
  const bool negative = (in.next(1) & 1) != 0;
  const std::optional<BinaryValue> fast = decimal_to_binary_fast(negative, digits, exponent10, *r.format);
  if (!fast) return;
  const BinaryValue exact = decimal_to_binary_exact(negative, digits, exponent10, *r.format);
  if (!(*fast == exact)) {
    std::fprintf(stderr, "digits %016llx%016llx x 10^%d, precision %d: fast %llx x 2^%d kind %d, exact %llx x 2^%d kind %d\n",
                 static_cast<unsigned long long>(digits >> 64), static_cast<unsigned long long>(digits), exponent10,
                 r.format->precision, static_cast<unsigned long long>(fast->significand), fast->exponent,
                 static_cast<int>(fast->kind), static_cast<unsigned long long>(exact.significand), exact.exponent,
                 static_cast<int>(exact.kind));
    mismatch("decimal_to_binary_fast != decimal_to_binary_exact");
  }
}

void check_digits(Bytes& in) {
  const std::uint64_t significand = in.next(8) | 1;
  const int exponent = -16445 + static_cast<int>(in.next(2) % (16384 + 16445 - 63));
  const int n = 1 + static_cast<int>(in.next(1) % kMaxLeadingDigits);
  const std::optional<LeadingDigits> fast = leading_digits_fast(significand, exponent, n);
  if (!fast) return;
  const LeadingDigits exact = leading_digits_exact(significand, exponent, n);
  if (!(*fast == exact)) {
    std::fprintf(stderr, "%llx x 2^%d to %d digits: fast 0.%.*se%d, exact 0.%.*se%d\n",
                 static_cast<unsigned long long>(significand), exponent, n, fast->count, fast->chars.data(),
                 fast->point, exact.count, exact.chars.data(), exact.point);
    mismatch("leading_digits_fast != leading_digits_exact");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Bytes in{data + 1, size - 1};
  if (data[0] % 2 == 0) check_decimal(in); else check_digits(in);
  return 0;
}
