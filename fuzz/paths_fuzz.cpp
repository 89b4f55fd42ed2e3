// Differential fuzzing of the conversions' fast steps against the exact
// steps behind them, on the same input, for every format: wherever a fast
// step gives a result, it must be the exact step's, bit for bit.  (Where it
// declines, the exact step is the result.)  Runs on any host: no host
// floating point is involved.
//
// Input: a selector byte, then
//   selector % 4 == 0   decimal -> binary, the dialog's parser: a format
//                       byte (% 3: Float, Double, 80-bit), 9 bytes of
//                       digits (taken modulo 10^21, the most the parser
//                       keeps), 2 bytes of decimal exponent over the range
//                       the parser hands over for that format, a sign byte
//   selector % 4 == 1   binary -> decimal: 8 bytes of significand, 2 bytes
//                       of binary exponent over the 80-bit range and its
//                       denormals, a digit count byte (% 30 + 1)
//   selector % 4 == 2   decimal -> binary, parse_number's steps: a format
//                       byte (% 25, kFormats below), 16 bytes of digits
//                       (taken modulo 10^38, the most it keeps; 0 read as
//                       1), 2 bytes of decimal point over the range it
//                       hands over for that format (the value is 0.d1d2...
//                       x 10^point), a byte: bit 0 the sign, bit 1 digits
//                       beyond the 38 (with 38 digits only), bits 2 to 4
//                       where a point goes among the digits (that many
//                       digits from the last, 0: none), bits 5 to 7 how
//                       many zeros follow the digits (times 6); the text
//                       of the same number through parse_number's
//                       one-pass reading and its general steps
//   selector % 4 == 3   shortest digits: a format byte (% 25, kFormats
//                       below), 15 bytes of stored significand (the
//                       format's bits of it), 2 bytes of exponent field (%
//                       the number of finite binades), a shift byte (the
//                       value's significand scaled up by that many bits,
//                       as far as it fits 128); for every type of the
//                       format also the shortest text of that encoding
//                       (the shift byte's bit 0 its sign)
// Short inputs are padded with zeros.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "binary_formats.h"
#include "decimal_digits.h"
#include "decimal_to_binary.h"
#include "float_texts.h"
#include "lossless_texts.h"
#include "number_parse.h"
#include "powers_of_five.h"
#include "shortest_digits.h"
#include "shortest_fast.h"
#include "type_mode.h"
#include "value_store.h"
#include "wide_value.h"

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

// Every binary format of the core, and a few given by their widths.
constexpr BinaryFormat kE11M40Fnuz = ieee_like_format(11, 40, Specials::Fnuz);
constexpr BinaryFormat kE7M0 = ieee_like_format(7, 0);
constexpr BinaryFormat kE15M100Finite = ieee_like_format(15, 100, Specials::Finite, 16390);
constexpr const BinaryFormat* kFormats[] = {
    &kFloatFormat,          &kDoubleFormat,          &kExtendedFormat,          &kBinary16Format,
    &kBFloat16Format,       &kFloat8E5M2Format,      &kFloat8E4M3FnFormat,      &kBinary128Format,
    &kFloat8E4M3Format,     &kFloat8E3M4Format,      &kFloat8E4M3FnuzFormat,    &kFloat8E5M2FnuzFormat,
    &kFloat8E4M3B11FnuzFormat, &kFloat8E8M0FnuFormat, &kFloat6E2M3FnFormat,     &kFloat6E3M2FnFormat,
    &kFloat4E2M1FnFormat,   &kIbm32Format,           &kIbm64Format,             &kVaxFFormat,
    &kVaxDFormat,           &kVaxGFormat,            &kE11M40Fnuz,              &kE7M0,
    &kE15M100Finite};
constexpr std::size_t kFormatCount = sizeof kFormats / sizeof kFormats[0];
static_assert(kFormatCount == 25);

void print_wide(const char* name, const WideValue& v, bool exact) {
  std::fprintf(stderr, " %s %016llx%016llx x 2^%d kind %d exact %d", name,
               static_cast<unsigned long long>(v.significand >> 64), static_cast<unsigned long long>(v.significand),
               v.exponent, static_cast<int>(v.kind), exact ? 1 : 0);
}

// parse_number's one-pass reading against its general steps, on the
// text of the same number: the digits (a point `point_at` digits from the
// last of them, zeros after them, a 7 after those for more digits than
// 38) and the exponent.
void check_reading(bool negative, uint128 digits, int exponent10, bool truncated, int point_at, int zeros,
                   const BinaryFormat& f) {
  char text[128];
  char* at = text + sizeof text;
  *--at = '\0';
  // (The zeros and the 7 stand after the point where there is one.)
  const int tail = zeros + (truncated ? 1 : 0);
  for (int e = exponent10 - tail + (point_at > 0 ? point_at + tail : 0), magnitude = e < 0 ? -e : e;; magnitude /= 10) {
    *--at = static_cast<char>('0' + magnitude % 10);
    if (magnitude < 10) {
      if (e < 0) *--at = '-';
      break;
    }
  }
  *--at = 'e';
  if (truncated) *--at = '7';
  for (int z = 0; z < zeros; ++z) *--at = '0';
  int written = 0;  // digits, then those before the point ("0.00123")
  for (uint128 t = digits; t != 0 || written < point_at + (point_at > 0 ? 1 : 0); t /= 10) {
    if (written == point_at && point_at > 0) *--at = '.';
    *--at = static_cast<char>('0' + static_cast<int>(t % 10));
    ++written;
  }
  if (negative) *--at = '-';
  if (!(parse_number(at, f) == parse_number_general(at, f))) {
    std::fprintf(stderr, "text %s, precision %d\n", at, f.precision);
    mismatch("parse_number != parse_number_general");
  }
}

void check_wide_decimal(Bytes& in) {
  const BinaryFormat& f = *kFormats[in.next(1) % kFormatCount];
  uint128 k10e38 = 1;
  for (int i = 0; i < 38; ++i) k10e38 *= 10;
  const uint128 raw = uint128{in.next(8)} << 64 | in.next(8);
  const uint128 digits = raw % k10e38 == 0 ? 1 : raw % k10e38;
  int count = 1;
  for (uint128 t = digits / 10; t != 0; t /= 10) ++count;
  // parse_number hands over the points strictly between these: below the
  // first everything is zero, from the second on everything overflows.
  const int low = floor_log10_pow2(f.subnormal_quantum() - 1) + 1;
  const int high = floor_log10_pow2(f.max_exponent + 1) + 1;
  const int point = low + static_cast<int>(in.next(2) % static_cast<unsigned>(high - low + 1));
  const std::uint64_t flags = in.next(1);
  const bool negative = (flags & 1) != 0;
  const bool truncated = (flags & 2) != 0 && count == 38;
  const int exponent10 = point - count;
  check_reading(negative, digits, exponent10, truncated, static_cast<int>(flags >> 2 & 7),
                6 * static_cast<int>(flags >> 5), f);
  const std::optional<WideRounding> fast = decimal_to_wide_fast(negative, digits, exponent10, truncated, f);
  if (!fast) return;
  const WideRounding exact = decimal_to_wide_exact(negative, digits, exponent10, truncated, f);
  if (!(*fast == exact)) {
    std::fprintf(stderr, "digits %016llx%016llx x 10^%d%s, precision %d:", static_cast<unsigned long long>(digits >> 64),
                 static_cast<unsigned long long>(digits), exponent10, truncated ? " and more" : "", f.precision);
    print_wide("fast", fast->value, fast->exact);
    print_wide("exact", exact.value, exact.exact);
    std::fprintf(stderr, "\n");
    mismatch("decimal_to_wide_fast != decimal_to_wide_exact");
  }
}

void check_shortest(Bytes& in) {
  const BinaryFormat& f = *kFormats[in.next(1) % kFormatCount];
  const uint128 stored = (uint128{in.next(7)} << 64 | in.next(8)) & wide_stored_mask(f);
  // The finite binades' fields: 0 (subnormals) to max_field - 1, and where
  // there are no infinities max_field too (E4M3FN's all-ones fraction, the
  // NaN, is skipped below, as are FNUZ's NaN and VAX's zeros).
  const unsigned finite_fields = f.has_infinities() ? f.max_field() : f.max_field() + 1;
  const auto field = static_cast<std::uint32_t>(in.next(2) % finite_fields);
  const WideValue v = decode_wide({false, field, stored}, f);
  const int shift = static_cast<int>(in.next(1));
  if (v.kind != ValueClass::Finite) return;
  const int room = 128 - bit_length(v.significand);
  const int up = room == 0 ? 0 : shift % (room + 1);
  const uint128 significand = v.significand << up;
  const int exponent = v.exponent - up;
  const DecimalDigits fast = shortest_digits(significand, exponent, f);
  const DecimalDigits exact = shortest_digits_exact(significand, exponent, f);
  if (!(fast == exact)) {
    std::fprintf(stderr, "%016llx%016llx x 2^%d, precision %d: fast 0.%.*se%d, exact 0.%.*se%d\n",
                 static_cast<unsigned long long>(significand >> 64), static_cast<unsigned long long>(significand),
                 exponent, f.precision, fast.count, fast.chars.data(), fast.point, exact.count, exact.chars.data(),
                 exact.point);
    mismatch("shortest_digits != shortest_digits_exact");
  }
  // The shortest text of the same encoding in every type of the format
  // (the sign from the shift byte's bit 0), against append_repr of the
  // exact digits: the word steps' texts (Double, Float, binary16,
  // bfloat16), the copies compiled for one format and the rest.  The
  // encodings that have no shortest text (the 80-bit pseudo-denormals and
  // unnormals, IBM's unnormalized values) are left out.
  const bool negative = f.sign_bit && (shift & 1) != 0;
  const WideValue signed_value = decode_wide({negative, field, stored}, f);
  for (const TypeMode& mode : kAllTypeModes) {
    if (mode.format != f || signed_value.kind != ValueClass::Finite) continue;
    ValueStore store{};
    write_encoding(store, f, pack_wide({negative, field, stored}, f));
    FieldText expected;
    append_repr(expected, negative, shortest_digits_exact(v.significand, v.exponent, f));
    const std::optional<FieldText> text = shortest_text(store, mode);
    const bool none_expected = (f.explicit_integer_bit && f.radix_bits == 1 &&
                                ((stored & wide_integer_bit(f)) != 0) != (field != 0)) ||
                               (f.radix_bits != 1 && bit_length(v.significand) - 1 + v.exponent < f.min_exponent);
    if (none_expected ? text.has_value() : !text || !(*text == expected.view())) {
      std::fprintf(stderr, "%s field %u, stored %016llx%016llx: text %s, expected %s\n", mode.label.data(), field,
                   static_cast<unsigned long long>(stored >> 64), static_cast<unsigned long long>(stored),
                   text ? text->c_str() : "(none)", none_expected ? "(none)" : expected.c_str());
      mismatch("shortest_text != append_repr(shortest_digits_exact)");
    }
    const std::optional<FieldText> once = shortest_text_for(mode)(store, mode);
    if (once.has_value() != text.has_value() || (once && !(*once == text->view())))
      mismatch("shortest_text_for(mode) != shortest_text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Bytes in{data + 1, size - 1};
  switch (data[0] % 4) {
    case 0: check_decimal(in); break;
    case 1: check_digits(in); break;
    case 2: check_wide_decimal(in); break;
    default: check_shortest(in); break;
  }
  return 0;
}
