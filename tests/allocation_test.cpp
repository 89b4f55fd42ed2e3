// No core operation allocates: this program replaces the global operator
// new and counts every call while an operation runs, over every operation
// in every type mode, accepted and rejected texts, texts of the full 34
// characters, and the values at the ends of each range, where the exact
// arithmetic takes over from the fast steps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <iterator>
#include <string>
#include <vector>

#include "commit.h"
#include "conversion_error.h"
#include "decimal_format.h"
#include "decimal_parse.h"
#include "encoding_anatomy.h"
#include "hex_text.h"
#include "lossless_texts.h"
#include "number_parse.h"
#include "value_step.h"

namespace {

long g_allocations = 0;

void* counted(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace quorvex {
namespace {

// The allocations `operation` makes; its result is kept out of the
// optimiser's reach.
template <typename Operation>
long allocations_of(Operation operation) {
  const long before = g_allocations;
  auto result = operation();
  const long after = g_allocations;
  asm volatile("" : : "r"(&result) : "memory");
  return after - before;
}

// Stores as Hex field text of 10 bytes: the Double and 80-bit extremes.
const char* const kStores[] = {
    "00 00 40 05 bf 0a 8b 14 57 69",  // the Double e
    "00 00 7f ef ff ff ff ff ff ff",  // the largest Double
    "00 00 00 00 00 00 00 00 00 01",  // the smallest subnormal Double, the smallest 80-bit denormal
    "00 00 ff f0 00 00 00 00 00 01",  // a signalling NaN
    "7f fe ff ff ff ff ff ff ff ff",  // the largest 80-bit value
    "00 01 80 00 00 00 00 00 00 00",  // the smallest normal 80-bit value
    "40 3e ff ff ff ff ff ff ff ff",  // 2^64 - 1: 20 digits
    "3f ff 40 00 00 00 00 00 00 00",  // an unnormal
};

// Value field texts: short and long, 20 and 21 digits, ties that only the
// exact arithmetic settles, the ends of every range, 34 characters.
const char* const kValueTexts[] = {
    "", "0", "0.1", "-2147483648", "70000", "2.718281828459045", "12345678901234567890",
    "123456789012345678901", "9007199254740993.00001", "4503599627370496.5", "9223372036854775808.5",
    "1.7976931348623157e+308", "2.2250738585072011e-308", "4.9406564584124654e-324",
    "1.18973149535723176502e+4932", "3.36210314311209350626e-4932", "3.64519953188247460253e-4951",
    "1e-4950", "1e+4933", "-nan", "Infinity", "0000000000000000000000000000000001",
    "0.000000000000000000000000000001e30", "   +1.2345678901234567890123e-300",
    "1e5e", "1.2.3", "+1-2+3",  // rejected
    // the Ieee types: hex floats, every digit up to the top and bottom of
    // binary128, ties of the narrow formats, integers at and past their ends
    "0x1.fffffffffffffffffffffffffffep+16383", "6.4751751194380251109244389582276465525e-4966",
    "-nan(0x123)", "  65520  ", "464", "2.98023223876953125000001e-8", "18446744073709551616",
    "-9223372036854775808", "0x7fffffffffffffff", "1x",
};

// Stores as Hex field text of 16 bytes: binary128's extremes.
const char* const kWideStores[] = {
    "7f fe ff ff ff ff ff ff ff ff ff ff ff ff ff ff",  // the largest binary128: the longest integer
    "80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01",  // the smallest subnormal: the longest fraction
    "3f ff 80 00 00 00 00 00 00 00 00 00 00 00 00 01",
    "7f ff 40 00 00 00 00 00 00 00 00 00 00 00 00 00",  // a signalling NaN
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 7e ff",  // E4M3FN 448 and its NaN, bfloat16's
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 00",  // a VAX reserved operand (memory 00 80 ...)
    "00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 10",  // a VAX dirty zero, an IBM unnormalized fraction
};

// Hex and Swapped texts for n bytes: canonical, loose, 34 characters,
// rejected.
std::string hex_texts(int n, int which) {
  std::string t;
  switch (which) {
    case 0:
      for (int i = 0; i < n; ++i) t += i == 0 ? "7f" : " ff";
      return t;
    case 1:
      for (int i = 0; i < n; ++i) t += "\t1 ";
      return t.substr(0, 34);
    case 2:
      for (int i = 0; i < n; ++i) t += i == 0 ? "80" : " 0";
      return (t + std::string(34, ' ')).substr(0, 34);
    default: return "0x12 34";
  }
}

// Every row of the type table and formats given by their widths (made
// before any count starts).
const std::vector<TypeMode>& every_type() {
  static const std::vector<TypeMode> types = [] {
    std::vector<TypeMode> all(kAllTypeModes.begin(), kAllTypeModes.end());
    for (const char* name : {"e5m10", "e4m3-b11-fnuz", "e3m2-finite", "e8m0", "e15m112", "e11m40-fnuz", "e2m0", "e1m0-fnuz"})
      all.push_back(*width_type(name));
    return all;
  }();
  return types;
}

// A text that only the Ieee types read in full: 256 characters.
std::string long_value_text() { return "0.000000000000000000000000029802322387695312500" + std::string(208, '0') + "1"; }

TEST(Allocations, NoOperationOfTheNewTypesAllocates) {
  const std::string long_text = long_value_text();
  for (const TypeMode& info : every_type()) {
    for (const char* stored : kWideStores) {
      ValueStore s;
      parse_reversed(stored, 16, s);
      TypeMode mode = TypeMode::Double;
      ASSERT_EQ(allocations_of([&] { return select_type_mode(s, mode, info); }), 0) << stored << " " << info.label.view();
      ASSERT_EQ(allocations_of([&] { return value_text(s, info, LongDoubleText::Selection); }), 0) << stored;
      ASSERT_EQ(allocations_of([&] { return encoding_anatomy(s, info); }), 0) << stored << " " << info.label.view();
      static ExactDecimalBuffer buffer;
      ASSERT_EQ(allocations_of([&] { return exact_decimal(s, info, buffer); }), 0) << stored << " " << info.label.view();
      for (const StepDirection d : {StepDirection::Up, StepDirection::Down}) {
        ASSERT_EQ(allocations_of([&] { return neighbour_hex_text(s, info, d); }), 0) << stored;
        ValueStore stepped = s;
        ASSERT_EQ(allocations_of([&] { return step_value(stepped, info, d); }), 0) << stored;
      }
      for (const FieldId field : {FieldId::Hex, FieldId::Swapped}) {
        ValueStore c = s;
        ASSERT_EQ(allocations_of([&] { return commit(c, info, field, stored); }), 0) << stored;
      }
    }
    for (const char* text : kValueTexts) {
      ValueStore s = initial_store();
      ASSERT_EQ(allocations_of([&] { return commit(s, info, FieldId::Value, text); }), 0)
          << info.label.view() << " \"" << text << "\"";
    }
    ValueStore s = initial_store();
    ASSERT_EQ(allocations_of([&] { return commit(s, info, FieldId::Value, long_text); }), 0) << info.label.view();
  }
}

TEST(Allocations, NoCoreOperationAllocates) {
  ValueStore store = initial_store();
  ASSERT_EQ(allocations_of([&] { return initial_refresh(store); }), 0);

  for (const char* stored : kStores) {
    for (const TypeMode& info : kTypeModes) {
      for (const TypeMode& from : kTypeModes) {
        ValueStore s;
        parse_reversed(stored, 10, s);
        TypeMode mode = from;
        ASSERT_EQ(allocations_of([&] { return select_type_mode(s, mode, info); }), 0)
            << stored << " " << info.label.view();
      }
      ValueStore s;
      parse_reversed(stored, 10, s);
      for (const LongDoubleText which : {LongDoubleText::Selection, LongDoubleText::HexCommit})
        ASSERT_EQ(allocations_of([&] { return value_text(s, info, which); }), 0) << stored;
    }
  }

  for (const TypeMode& info : kTypeModes) {
    for (int which = 0; which < 4; ++which) {
      const std::string text = hex_texts(info.bytes, which);
      for (const FieldId field : {FieldId::Hex, FieldId::Swapped}) {
        ValueStore s = initial_store();
        ASSERT_EQ(allocations_of([&] { return commit(s, info, field, text); }), 0)
            << info.label.view() << " \"" << text << "\"";
      }
    }
    for (const char* text : kValueTexts) {
      ValueStore s = initial_store();
      ASSERT_EQ(allocations_of([&] { return commit(s, info, FieldId::Value, text); }), 0)
          << info.label.view() << " \"" << text << "\"";
    }
  }
}

// The formatters and conversions themselves, at every digit count.
TEST(Allocations, NoConversionAllocates) {
  for (const char* text : kValueTexts) {
    ASSERT_EQ(allocations_of([&] { return double_conversion(text); }), 0) << text;
    ASSERT_EQ(allocations_of([&] { return extended_conversion(text); }), 0) << text;
    ASSERT_EQ(allocations_of([&] { return pre_check(text) + integer_conversion(text); }), 0) << text;
  }
  for (const char* stored : kStores) {
    ValueStore s;
    parse_reversed(stored, 10, s);
    for (int n = 0; n <= kMaxFormatDigits; ++n) {
      ASSERT_EQ(allocations_of([&] { return format_long_double(read_extended(s), n); }), 0) << stored;
      ASSERT_EQ(allocations_of([&] { return format_significant_digits(read_le(s, 8), n); }), 0) << stored;
    }
  }
}

// The readers and the lossless texts of the types only quorvex-cli offers,
// and the Error line: every format on every text, including texts of
// thousands of digits (all of which count) and exponents far past every
// range, and every type mode on the extremes of each store.
TEST(Allocations, NoReaderOrLosslessTextAllocates) {
  const BinaryFormat* const formats[] = {&kFloatFormat,      &kDoubleFormat,     &kExtendedFormat,
                                         &kBinary16Format,   &kBFloat16Format,   &kFloat8E5M2Format,
                                         &kFloat8E4M3FnFormat, &kBinary128Format};
  const std::string long_digits = "0." + std::string(3000, '9') + "e-4940";  // a near-tie only all digits settle
  const std::string long_hex = "0x1." + std::string(600, 'f') + "p-16400";
  std::vector<std::string> texts(std::begin(kValueTexts), std::end(kValueTexts));
  for (const std::string& t : {long_value_text(), long_digits, long_hex, std::string("1e-999999999"),
                               std::string("-1e+999999999"), std::string("  0X.8P-16494"), std::string("nan(abc)")})
    texts.push_back(t);
  for (const std::string& text : texts) {
    for (const BinaryFormat* f : formats)
      ASSERT_EQ(allocations_of([&] { return parse_number(text, *f); }), 0) << "\"" << text << "\"";
    for (const int bits : {8, 16, 32, 64})
      for (const bool is_signed : {true, false})
        ASSERT_EQ(allocations_of([&] { return parse_integer(text, bits, is_signed); }), 0) << text << " " << bits;
  }

  std::vector<ValueStore> stores;
  for (const char* stored : kStores) {
    ValueStore s;
    parse_reversed(stored, 10, s);
    stores.push_back(s);
  }
  for (const char* stored : kWideStores) {
    ValueStore s;
    parse_reversed(stored, 16, s);
    stores.push_back(s);
  }
  for (const TypeMode& info : every_type()) {
    for (const ValueStore& s : stores) {
      ASSERT_EQ(allocations_of([&] { return shortest_text(s, info); }), 0) << info.label.view();
      ASSERT_EQ(allocations_of([&] { return hex_float_text(s, info); }), 0) << info.label.view();
      ASSERT_EQ(allocations_of([&] { return shortest_text_for(info)(s, info); }), 0) << info.label.view();
      ASSERT_EQ(allocations_of([&] { return hex_float_text_for(info)(s, info); }), 0) << info.label.view();
    }
    for (const std::string& text : texts) {
      // The store as the commit left it, then its Error line (none where
      // the commit was rejected or the type is an integer).
      ValueStore s = initial_store();
      commit(s, info, FieldId::Value, text);
      ASSERT_EQ(allocations_of([&] { return conversion_error_text(s, info, text); }), 0)
          << info.label.view() << " \"" << text << "\"";
    }
  }
}

// The counter sees allocations at all: a heap string of 100 characters
// makes one.
TEST(Allocations, TheCounterCounts) {
  EXPECT_EQ(allocations_of([] { return std::string(100, 'x'); }), 1);
}

}  // namespace
}  // namespace quorvex
