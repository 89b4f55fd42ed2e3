// The lossless texts of Float, Double, Long Double and binary128 against
// the host's own conversions: the shortest text reads back (strtof,
// strtod, strtold, libquadmath's strtoflt128) to the same bits; where the
// host's correctly rounded printf("%.*e") of as many digits reads back too,
// it gives the same digits (the closest of the shortest); no decimal of one
// digit fewer reads back; the hex float is printf's %a / %La and
// quadmath_snprintf's %Qa.  Random and boundary encodings of each.
#include <gtest/gtest.h>

#include <quadmath.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host_reference.h"
#include "lossless_texts.h"
#include "shortest_digits.h"
#include "store_hex.h"
#include "type_mode.h"
#include "wide_value.h"

namespace quorvex {
namespace {

using testing_support::random_double_bits;

// What the host does with one of its types, T.
template <typename T>
struct Host;
// The C varargs that printf reads cannot carry a float, so both printers widen it to double. The
// widening is exact, so the digits are still those of the float.
template <>
struct Host<float> {
  static constexpr TypeMode mode = TypeMode::Float;
  static float parse(const char* s) { return std::strtof(s, nullptr); }
  static void print_e(char* out, int precision, float v) { std::snprintf(out, 128, "%.*e", precision, static_cast<double>(v)); }
  // A denormal float is a normal double, so %a shows it with a leading 1: the encoding 0x00000001
  // prints as 0x1p-149, and hex_float_text has to give that form too.
  static void print_a(char* out, float v) { std::snprintf(out, 128, "%a", static_cast<double>(v)); }
};
template <>
struct Host<double> {
  static constexpr TypeMode mode = TypeMode::Double;
  static double parse(const char* s) { return std::strtod(s, nullptr); }
  static void print_e(char* out, int precision, double v) { std::snprintf(out, 128, "%.*e", precision, v); }
  static void print_a(char* out, double v) { std::snprintf(out, 128, "%a", v); }
};
#ifdef QUORVEX_HOST_X87
template <>
struct Host<long double> {
  static constexpr TypeMode mode = TypeMode::LongDouble;
  static long double parse(const char* s) { return std::strtold(s, nullptr); }
  static void print_e(char* out, int precision, long double v) { std::snprintf(out, 128, "%.*Le", precision, v); }
  static void print_a(char* out, long double v) { std::snprintf(out, 128, "%La", v); }
};
#endif
// The standard printf family has no length modifier for __float128, so the printing goes through
// libquadmath with its Q modifier.
template <>
struct Host<__float128> {
  static constexpr TypeMode mode = TypeMode::Binary128;
  static __float128 parse(const char* s) { return strtoflt128(s, nullptr); }
  static void print_e(char* out, int precision, __float128 v) { quadmath_snprintf(out, 128, "%.*Qe", precision, v); }
  static void print_a(char* out, __float128 v) { quadmath_snprintf(out, 128, "%Qa", v); }
};

template <typename T>
int value_bytes() {
  return Host<T>::mode.bytes;
}
template <typename T>
ValueStore store_of_value(T v) {
  ValueStore store;
  std::memcpy(store.bytes.data(), &v, static_cast<std::size_t>(value_bytes<T>()));
  return store;
}
template <typename T>
bool same_bits(T a, T b) {
  return std::memcmp(&a, &b, static_cast<std::size_t>(value_bytes<T>())) == 0;
}

// "d.ddde±x" as its digits without trailing zeros, and the exponent of the
// first digit.
std::pair<std::string, int> digits_of_e_text(const std::string& text) {
  // The text must hold an 'e', as %e output of a finite value does. The sign and the point are
  // skipped: "-1.250e-03" gives {"125", -3}.
  const std::size_t e = text.find('e');
  std::string digits;
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] >= '0' && text[i] <= '9') digits += text[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return {digits, std::atoi(text.c_str() + e + 1)};
}

template <typename T>
void check_value(T v) {
  const ValueStore store = store_of_value(v);
  const TypeMode mode = Host<T>::mode;
  const std::optional<FieldText> text = shortest_text(store, mode);
  const std::optional<FieldText> hex = hex_float_text(store, mode);
  char buffer[128];
  const std::string where = testing_support::hex_of(store, mode);
  if (v != v || v - v != v - v) {  // NaN or infinity
    EXPECT_FALSE(text || hex) << where;
    return;
  }
  ASSERT_TRUE(text && hex) << where;
  Host<T>::print_a(buffer, v);
  EXPECT_EQ(hex->view(), buffer) << where;
  EXPECT_TRUE(same_bits(Host<T>::parse(text->c_str()), v)) << where << " " << text->view();
  if (v == 0) return;

  const WideValue w = decode_wide(unpack_wide(read_wide(store, value_bytes<T>()), *mode.format),
                                  *mode.format);
  const DecimalDigits d = shortest_digits(w.significand, w.exponent, *mode.format);
  // The nearest decimal of as many digits, where it reads back, is ours.
  Host<T>::print_e(buffer, d.count - 1, v);
  if (same_bits(Host<T>::parse(buffer), v)) {
    const auto [digits, exponent] = digits_of_e_text(buffer);
    EXPECT_EQ(d.digits(), digits) << where << " " << buffer;
    EXPECT_EQ(d.point - 1, exponent) << where << " " << buffer;
  }
  if (d.count < 2) return;
  // The decimals of one digit fewer on either side of the value: the
  // nearest and its neighbours.
  Host<T>::print_e(buffer, d.count - 2, v < 0 ? -v : v);
  auto [digits, exponent] = digits_of_e_text(buffer);
  digits.resize(static_cast<std::size_t>(d.count - 1), '0');
  uint128 t = 0;
  for (char c : digits) t = t * 10 + static_cast<unsigned>(c - '0');
  for (int step = -1; step <= 1; ++step) {
    uint128 candidate = t + static_cast<uint128>(static_cast<int128>(step));
    std::string s;
    for (; candidate != 0; candidate /= 10) s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(candidate % 10)));
    s += "e" + std::to_string(exponent - (d.count - 2));
    T back = Host<T>::parse(s.c_str());
    if (v < 0) back = -back;
    EXPECT_FALSE(same_bits(back, v)) << where << " reads back from " << s << ", shorter than " << text->view();
  }
}

template <typename T, typename Bits>
T value_of_bits(Bits bits) {
  T v{};
  std::memcpy(&v, &bits, static_cast<std::size_t>(value_bytes<T>()));
  return v;
}

TEST(LosslessTexts, FloatAgainstHost) {
  std::mt19937_64 rng(1);
  // The smallest and largest denormals, the smallest normal, the largest finite value, 1, -0,
  // infinity, a NaN, 2^24 and the float nearest 0.1.
  for (std::uint32_t bits : {0x00000001u, 0x007fffffu, 0x00800000u, 0x7f7fffffu, 0x3f800000u, 0x80000000u,
                             0x7f800000u, 0x7fc00000u, 0x4b800000u, 0x3dcccccdu})
    check_value(value_of_bits<float>(bits));
  // Each exponent field below the infinities' gives its power of two, where the spacing changes,
  // and the encoding just after it. Field 0 gives zero and the smallest denormal.
  for (std::uint32_t e = 0; e < 255; ++e) {
    check_value(value_of_bits<float>(e << 23));
    check_value(value_of_bits<float>(e << 23 | 1));
  }
  for (int i = 0; i < 20000; ++i) {
    const auto bits = static_cast<std::uint32_t>(rng());
    // Clearing the exponent field in every fourth sample makes it a denormal or a zero of either
    // sign; plain random bits would give one in only about 1 of 256.
    check_value(value_of_bits<float>(i % 4 == 0 ? bits & 0x807fffff : bits));
  }
}

TEST(LosslessTexts, DoubleAgainstHost) {
  std::mt19937_64 rng(2);
  for (int i = 0; i < 20000; ++i) check_value(value_of_bits<double>(random_double_bits(rng)));
}

#ifdef QUORVEX_HOST_X87
// An 80-bit encoding of a zero, denormal, normal, infinity or NaN (the
// others are below): the integer bit set exactly under a nonzero field.
std::pair<std::uint64_t, std::uint16_t> extended_bits(std::uint16_t field, std::uint64_t fraction, bool sign) {
  // Field 0x3fff with fraction 2^62 gives the significand 0xc000000000000000, which is 1.5. The
  // fraction's own top bit is masked off below, so all ones under field 0 stays a denormal.
  const std::uint64_t integer = field != 0 ? std::uint64_t{1} << 63 : 0;
  return {integer | (fraction & ~(std::uint64_t{1} << 63)), static_cast<std::uint16_t>(field | (sign ? 0x8000 : 0))};
}

TEST(LosslessTexts, LongDoubleAgainstHost) {
  std::mt19937_64 rng(3);
  const auto check = [](std::pair<std::uint64_t, std::uint16_t> b) {
    long double v{};
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&v);
    // In memory the x87 format has its 64-bit significand first, then the 16 bits of sign and
    // exponent.
    std::memcpy(bytes, &b.first, 8);
    std::memcpy(bytes + 8, &b.second, 2);
    check_value(v);
  };
  for (std::uint16_t field : {0, 1, 2, 0x3ffe, 0x3fff, 0x4000, 0x7ffd, 0x7ffe, 0x7fff})
    for (std::uint64_t fraction : {std::uint64_t{0}, std::uint64_t{1}, ~std::uint64_t{0}, std::uint64_t{1} << 62})
      check(extended_bits(field, fraction, fraction == 1));
  for (int i = 0; i < 10000; ++i) {
    const int kind = static_cast<int>(rng() % 4);
    // The four kinds are denormals and zeros, the 60 lowest nonzero fields, the 60 highest
    // (0x7fff, of infinities and NaNs, among them), and any field.
    const auto field = static_cast<std::uint16_t>(kind == 0 ? 0 : kind == 1 ? 1 + rng() % 60 : kind == 2 ? 0x7fff - rng() % 60 : rng() % 0x8000);
    const std::uint64_t fraction = rng() >> (rng() % 4 == 0 ? rng() % 64 : 0);
    check(extended_bits(field, fraction, (rng() & 1) != 0));
  }
}
#endif

template <typename T>
T value_of_bytes(const unsigned char* bytes) {
  T v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

TEST(LosslessTexts, Binary128AgainstHost) {
  std::mt19937_64 rng(4);
  const auto check = [](std::uint32_t field, uint128 fraction, bool sign) {
    // Binary128 stores no integer bit: the sign is bit 127, the field starts at bit 112 and the
    // fraction fills the rest. The mask keeps wider fractions, such as all ones, out of the field.
    const uint128 bits = uint128{sign} << 127 | uint128{field} << 112 | (fraction & ((uint128{1} << 112) - 1));
    check_value(value_of_bits<__float128>(bits));
  };
  const uint128 all = ~uint128{0};
  for (std::uint32_t field : {0u, 1u, 2u, 0x3ffeu, 0x3fffu, 0x4000u, 0x7ffdu, 0x7ffeu, 0x7fffu})
    for (uint128 fraction : {uint128{0}, uint128{1}, all, uint128{1} << 111, all >> 20})
      check(field, fraction, fraction == 1);
  for (int i = 0; i < 4000; ++i) {
    const int kind = static_cast<int>(rng() % 4);
    const auto field = static_cast<std::uint32_t>(kind == 0 ? 0 : kind == 1 ? 1 + rng() % 60 : kind == 2 ? 0x7fff - rng() % 60 : rng() % 0x8000);
    // A quarter of the fractions are shifted right by up to 112 bits, which under field 0 yields
    // denormals with few significant bits.
    const uint128 fraction = (uint128{rng()} << 64 | rng()) >> (rng() % 4 == 0 ? rng() % 113 : 0);
    check(field, fraction, (rng() & 1) != 0);
  }
}

// The encodings with no lossless text, and the Long Double classes that
// have one.
TEST(LosslessTexts, WhichEncodingsHaveTexts) {
  struct Case {
    TypeMode mode;
    const char* hex;
    bool has_text;
  };
  const Case cases[] = {
      {TypeMode::Short, "00 01", false},
      {TypeMode::Long, "00 00 00 01", false},
      {TypeMode::UInt64, "00 00 00 00 00 00 00 01", false},
      {TypeMode::Int8, "01", false},
      {TypeMode::LongDouble, "00 00 80 00 00 00 00 00 00 00", false},  // pseudo-denormal
      {TypeMode::LongDouble, "00 01 00 00 00 00 00 00 00 01", false},  // unnormal
      {TypeMode::LongDouble, "3f ff 00 00 00 00 00 00 00 00", false},  // pseudo-zero
      {TypeMode::LongDouble, "7f ff 00 00 00 00 00 00 00 00", false},  // pseudo-infinity
      {TypeMode::LongDouble, "7f ff 40 00 00 00 00 00 00 00", false},  // pseudo-NaN
      {TypeMode::LongDouble, "7f ff 80 00 00 00 00 00 00 00", false},  // infinity
      {TypeMode::LongDouble, "00 00 00 00 00 00 00 00 00 01", true},   // denormal
      {TypeMode::LongDouble, "80 00 00 00 00 00 00 00 00 00", true},   // -0
      {TypeMode::Float8E4M3Fn, "7f", false},
      {TypeMode::Float8E4M3Fn, "7e", true},
      {TypeMode::Float8E5M2, "7c", false},
      {TypeMode::Binary128, "7f ff 00 00 00 00 00 00 00 00 00 00 00 00 00 00", false},
  };
  for (const Case& c : cases) {
    const ValueStore store = testing_support::store_of(c.mode, c.hex);
    EXPECT_EQ(shortest_text(store, c.mode).has_value(), c.has_text) << c.hex;
    EXPECT_EQ(hex_float_text(store, c.mode).has_value(), c.has_text) << c.hex;
  }
}

// The texts with the type's tests made once are the texts, for every type
// of the table and some given by their widths (among them Double's,
// Float's and binary16's formats under other names, and a Double's format
// over other bytes), on random stores and the boundary encodings above.
TEST(LosslessTexts, FoundOnceForATypeAreTheTexts) {
  std::vector<TypeMode> modes(kAllTypeModes.begin(), kAllTypeModes.end());
  for (const char* name : {"e11m52", "e8m23", "e5m10", "e4m3-fnuz", "e8m55-finite", "e15m112"})
    modes.push_back(*type_mode_named(name));
  TypeMode wide_double = TypeMode::Double;
  wide_double.bytes = 10;
  modes.push_back(wide_double);
  std::mt19937_64 rng(61);
  for (const TypeMode& mode : modes) {
    const LosslessText shortest = shortest_text_for(mode), hex = hex_float_text_for(mode);
    ASSERT_NE(shortest, nullptr);
    ASSERT_NE(hex, nullptr);
    const auto check = [&](const ValueStore& store) {
      ASSERT_EQ(shortest(store, mode), shortest_text(store, mode)) << mode.label.view() << " " << testing_support::hex_of(store, mode);
      ASSERT_EQ(hex(store, mode), hex_float_text(store, mode)) << mode.label.view() << " " << testing_support::hex_of(store, mode);
    };
    for (int i = 0; i < 2000; ++i) {
      ValueStore store{};
      for (std::uint8_t& b : store.bytes) b = static_cast<std::uint8_t>(rng());
      check(store);
    }
    for (const std::uint8_t b : {0x00, 0x01, 0x7f, 0x80, 0xff}) {
      ValueStore store{};
      store.bytes.fill(b);
      check(store);
    }
  }
}

}  // namespace
}  // namespace quorvex
