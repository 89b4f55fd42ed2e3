#include "encoding_anatomy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "field_text_printer.h"
#include "host_reference.h"
#include "store_hex.h"

namespace quorvex {
namespace {

using namespace testing_support;

// --- classes and fields ---------------------------------------------------------

// The class names of each type, as the front ends show them.
const std::map<std::string_view, std::set<std::string>> kClassNamesOfType{
    {TypeMode::Short.command_name, {"integer"}},
    {TypeMode::Long.command_name, {"integer"}},
    {TypeMode::Float.command_name, {"zero", "subnormal", "normal", "infinity", "quiet NaN", "signalling NaN"}},
    {TypeMode::Double.command_name, {"zero", "subnormal", "normal", "infinity", "quiet NaN", "signalling NaN"}},
    {TypeMode::LongDouble.command_name, {"zero", "denormal", "pseudo-denormal", "normal", "unnormal", "pseudo-zero", "infinity",
                            "pseudo-infinity", "quiet NaN", "signalling NaN", "pseudo-NaN"}},
};
// The classes of the types only quorvex-cli offers (every encoding's class
// is checked in ieee_types_test.cpp); E4M3FN's one NaN has a class of its own.
const std::map<std::string_view, std::set<std::string>> kNewClassNamesOfType{
    {TypeMode::Float8E4M3Fn.command_name, {"zero", "subnormal", "normal", "NaN"}},
    {TypeMode::Ibm32.command_name, {"zero", "normal", "unnormalized"}},
    {TypeMode::VaxF.command_name, {"zero", "dirty zero", "normal", "reserved operand"}},
};

// Expected note for the 80-bit encodings whose exponent field is nonzero while the integer bit is
// clear: unnormals, pseudo-zeros, pseudo-infinities and pseudo-NaNs. Rows compare the whole text,
// so a change of wording has to be made here too.
constexpr const char* kInvalid = "the 387 and later raise invalid-operation";
// Expected note for pseudo-denormals, where the exponent field is 0 but the integer bit is set.
constexpr const char* kNeverProduced = "the 387 and later accept it as an operand but never produce it";

// One row of expectations. The hex text starts with the most significant byte, so the sign is the
// top bit of the first byte. For the double 3f b9 99 99 99 99 99 9a the sign is clear, the
// exponent field is 3fb = 1019, and 1019 - 1023 gives the -4 shown in the exponent text.
struct ClassCase {
  TypeMode mode;
  const char* hex;
  const char* name;
  // Empty when no note is expected. Among the NaNs, "indefinite" belongs to a single bit pattern
  // per type: ff c0 00 00 has it, ff c0 00 01 does not.
  const char* note;
  // The top bit of the encoding, also for integers and for zeros and NaNs, so it is not the same
  // as "less than zero".
  bool sign;
  const char* exponent;     // exponent_text, or "" for Short and Long
  const char* significand;  // significand_text
};

// Every class of every type, by the bits.
const ClassCase kClassCases[] = {
    {TypeMode::Short, "00 00", "integer", "", false, "", ""},
    {TypeMode::Short, "7f ff", "integer", "", false, "", ""},
    {TypeMode::Short, "80 00", "integer", "", true, "", ""},
    {TypeMode::Long, "7f ff ff ff", "integer", "", false, "", ""},
    {TypeMode::Long, "ff ff ff ff", "integer", "", true, "", ""},

    {TypeMode::Float, "00 00 00 00", "zero", "", false, "00 (zero or subnormal)", "000000"},
    {TypeMode::Float, "80 00 00 00", "zero", "", true, "00 (zero or subnormal)", "000000"},
    {TypeMode::Float, "00 00 00 01", "subnormal", "", false, "00 (zero or subnormal)", "000001"},
    {TypeMode::Float, "80 7f ff ff", "subnormal", "", true, "00 (zero or subnormal)", "7fffff"},
    {TypeMode::Float, "00 80 00 00", "normal", "", false, "01 (-126)", "000000"},
    {TypeMode::Float, "3f 80 00 00", "normal", "", false, "7f (0)", "000000"},
    {TypeMode::Float, "3d cc cc cd", "normal", "", false, "7b (-4)", "4ccccd"},
    {TypeMode::Float, "ff 7f ff ff", "normal", "", true, "fe (127)", "7fffff"},
    {TypeMode::Float, "7f 80 00 00", "infinity", "", false, "ff (infinity or NaN)", "000000"},
    {TypeMode::Float, "ff 80 00 00", "infinity", "", true, "ff (infinity or NaN)", "000000"},
    {TypeMode::Float, "7f c0 00 00", "quiet NaN", "", false, "ff (infinity or NaN)", "400000"},
    {TypeMode::Float, "ff c0 00 00", "quiet NaN", "indefinite", true, "ff (infinity or NaN)", "400000"},
    {TypeMode::Float, "ff c0 00 01", "quiet NaN", "", true, "ff (infinity or NaN)", "400001"},
    {TypeMode::Float, "7f 80 00 01", "signalling NaN", "", false, "ff (infinity or NaN)", "000001"},
    {TypeMode::Float, "ff bf ff ff", "signalling NaN", "", true, "ff (infinity or NaN)", "3fffff"},

    {TypeMode::Double, "00 00 00 00 00 00 00 00", "zero", "", false, "000 (zero or subnormal)", "0000000000000"},
    {TypeMode::Double, "80 00 00 00 00 00 00 00", "zero", "", true, "000 (zero or subnormal)", "0000000000000"},
    {TypeMode::Double, "00 00 00 00 00 00 00 01", "subnormal", "", false, "000 (zero or subnormal)", "0000000000001"},
    {TypeMode::Double, "00 0f ff ff ff ff ff ff", "subnormal", "", false, "000 (zero or subnormal)", "fffffffffffff"},
    {TypeMode::Double, "00 10 00 00 00 00 00 00", "normal", "", false, "001 (-1022)", "0000000000000"},
    {TypeMode::Double, "3f b9 99 99 99 99 99 9a", "normal", "", false, "3fb (-4)", "999999999999a"},
    {TypeMode::Double, "40 05 bf 0a 8b 14 57 69", "normal", "", false, "400 (1)", "5bf0a8b145769"},
    {TypeMode::Double, "ff ef ff ff ff ff ff ff", "normal", "", true, "7fe (1023)", "fffffffffffff"},
    {TypeMode::Double, "7f f0 00 00 00 00 00 00", "infinity", "", false, "7ff (infinity or NaN)", "0000000000000"},
    {TypeMode::Double, "ff f0 00 00 00 00 00 00", "infinity", "", true, "7ff (infinity or NaN)", "0000000000000"},
    {TypeMode::Double, "7f f8 00 00 00 00 00 00", "quiet NaN", "", false, "7ff (infinity or NaN)", "8000000000000"},
    {TypeMode::Double, "ff f8 00 00 00 00 00 00", "quiet NaN", "indefinite", true, "7ff (infinity or NaN)", "8000000000000"},
    {TypeMode::Double, "7f f0 00 00 00 00 00 01", "signalling NaN", "", false, "7ff (infinity or NaN)", "0000000000001"},
    {TypeMode::Double, "7f f7 ff ff ff ff ff ff", "signalling NaN", "", false, "7ff (infinity or NaN)", "7ffffffffffff"},

    // The 80-bit classes: exponent field, then the 64-bit significand with
    // the integer bit on top.
    {TypeMode::LongDouble, "00 00 00 00 00 00 00 00 00 00", "zero", "", false, "0000 (zero or denormal)", "0000000000000000"},
    {TypeMode::LongDouble, "80 00 00 00 00 00 00 00 00 00", "zero", "", true, "0000 (zero or denormal)", "0000000000000000"},
    {TypeMode::LongDouble, "00 00 00 00 00 00 00 00 00 01", "denormal", "", false, "0000 (zero or denormal)", "0000000000000001"},
    {TypeMode::LongDouble, "80 00 7f ff ff ff ff ff ff ff", "denormal", "", true, "0000 (zero or denormal)", "7fffffffffffffff"},
    {TypeMode::LongDouble, "00 00 80 00 00 00 00 00 00 00", "pseudo-denormal", kNeverProduced, false, "0000 (zero or denormal)", "8000000000000000"},
    {TypeMode::LongDouble, "80 00 ff ff ff ff ff ff ff ff", "pseudo-denormal", kNeverProduced, true, "0000 (zero or denormal)", "ffffffffffffffff"},
    {TypeMode::LongDouble, "00 01 80 00 00 00 00 00 00 00", "normal", "", false, "0001 (-16382)", "8000000000000000"},
    {TypeMode::LongDouble, "3f ff 80 00 00 00 00 00 00 00", "normal", "", false, "3fff (0)", "8000000000000000"},
    {TypeMode::LongDouble, "ff fe ff ff ff ff ff ff ff ff", "normal", "", true, "7ffe (16383)", "ffffffffffffffff"},
    {TypeMode::LongDouble, "00 01 7f ff ff ff ff ff ff ff", "unnormal", kInvalid, false, "0001 (-16382)", "7fffffffffffffff"},
    {TypeMode::LongDouble, "40 00 40 00 00 00 00 00 00 00", "unnormal", kInvalid, false, "4000 (1)", "4000000000000000"},
    {TypeMode::LongDouble, "ff fe 00 00 00 00 00 00 00 01", "unnormal", kInvalid, true, "7ffe (16383)", "0000000000000001"},
    {TypeMode::LongDouble, "00 01 00 00 00 00 00 00 00 00", "pseudo-zero", kInvalid, false, "0001 (-16382)", "0000000000000000"},
    {TypeMode::LongDouble, "c0 00 00 00 00 00 00 00 00 00", "pseudo-zero", kInvalid, true, "4000 (1)", "0000000000000000"},
    {TypeMode::LongDouble, "7f ff 80 00 00 00 00 00 00 00", "infinity", "", false, "7fff (infinity or NaN)", "8000000000000000"},
    {TypeMode::LongDouble, "ff ff 80 00 00 00 00 00 00 00", "infinity", "", true, "7fff (infinity or NaN)", "8000000000000000"},
    {TypeMode::LongDouble, "7f ff 00 00 00 00 00 00 00 00", "pseudo-infinity", kInvalid, false, "7fff (infinity or NaN)", "0000000000000000"},
    {TypeMode::LongDouble, "ff ff 00 00 00 00 00 00 00 00", "pseudo-infinity", kInvalid, true, "7fff (infinity or NaN)", "0000000000000000"},
    {TypeMode::LongDouble, "7f ff 40 00 00 00 00 00 00 00", "pseudo-NaN", kInvalid, false, "7fff (infinity or NaN)", "4000000000000000"},
    {TypeMode::LongDouble, "7f ff 00 00 00 00 00 00 00 01", "pseudo-NaN", kInvalid, false, "7fff (infinity or NaN)", "0000000000000001"},
    {TypeMode::LongDouble, "ff ff 7f ff ff ff ff ff ff ff", "pseudo-NaN", kInvalid, true, "7fff (infinity or NaN)", "7fffffffffffffff"},
    {TypeMode::LongDouble, "7f ff c0 00 00 00 00 00 00 00", "quiet NaN", "", false, "7fff (infinity or NaN)", "c000000000000000"},
    {TypeMode::LongDouble, "ff ff c0 00 00 00 00 00 00 00", "quiet NaN", "indefinite", true, "7fff (infinity or NaN)", "c000000000000000"},
    {TypeMode::LongDouble, "ff ff c0 00 00 00 00 00 00 01", "quiet NaN", "", true, "7fff (infinity or NaN)", "c000000000000001"},
    {TypeMode::LongDouble, "7f ff ff ff ff ff ff ff ff ff", "quiet NaN", "", false, "7fff (infinity or NaN)", "ffffffffffffffff"},
    {TypeMode::LongDouble, "7f ff 80 00 00 00 00 00 00 01", "signalling NaN", "", false, "7fff (infinity or NaN)", "8000000000000001"},
    {TypeMode::LongDouble, "ff ff bf ff ff ff ff ff ff ff", "signalling NaN", "", true, "7fff (infinity or NaN)", "bfffffffffffffff"},
};

TEST(EncodingAnatomy, ClassesAndFieldsOfEveryType) {
  std::map<std::string_view, std::set<std::string>> seen;
  for (const ClassCase& c : kClassCases) {
    SCOPED_TRACE(c.hex);
    const std::optional<EncodingAnatomy> a = encoding_anatomy(store_of(c.mode, c.hex), c.mode);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->class_name, c.name);
    EXPECT_EQ(encoding_class_info(a->encoding_class).name, c.name);
    EXPECT_EQ(a->note, c.note);
    EXPECT_EQ(a->sign, c.sign);
    if (*c.exponent == '\0') {
      EXPECT_FALSE(a->fields);
    } else {
      ASSERT_TRUE(a->fields);
      EXPECT_EQ(exponent_text(*a->fields), c.exponent);
      EXPECT_EQ(significand_text(*a->fields), c.significand);
      // The unbiased value exactly when the field is not reserved.
      EXPECT_EQ(a->fields->unbiased_exponent.has_value(), a->fields->reserved_exponent.empty());
    }
    seen[c.mode.command_name].insert(c.name);
  }
  EXPECT_EQ(seen, kClassNamesOfType);  // the table covers every class of every type
}

// Ties the class table to its enum. The row order must follow the enumerator values, so a class
// added to the enum needs its row at the same position, and its name must be in one of the two
// lists at the top.
TEST(EncodingAnatomy, ClassTableNamesEachClassOnce) {
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < kEncodingClasses.size(); ++i) {
    const EncodingClassInfo& info = kEncodingClasses[i];
    EXPECT_EQ(static_cast<std::size_t>(info.encoding_class), i);
    // Compares addresses, not contents: the lookup has to return a reference to the table's own
    // row.
    EXPECT_EQ(&encoding_class_info(info.encoding_class), &info);
    names.insert(info.name);
  }
  // Names shared by several types, such as "zero", collapse into one entry here. The views refer
  // to strings held by the constant maps, which outlive this set. The plain "NaN" is supplied by
  // the second map alone.
  std::set<std::string_view> all;
  for (const auto& [mode, of_type] : kClassNamesOfType) all.insert(of_type.begin(), of_type.end());
  for (const auto& [mode, of_type] : kNewClassNamesOfType) all.insert(of_type.begin(), of_type.end());
  EXPECT_EQ(names, all);
}

// --- exact decimal ----------------------------------------------------------------

/* The exact decimal text of m x 2^e by decimal arithmetic in the test: an
   integer in base 10^9 limbs, m x 2^e for e >= 0, and m x 5^k with the
   point k digits from the right for e = -k, since m / 2^k = m x 5^k / 10^k. */
class DecimalInteger {
 public:
  // Splits the value into limbs, least significant first: 16777216000 becomes {777216000, 16}. The
  // do-while gives zero one limb as well, which digits() relies on when it reads the last element.
  explicit DecimalInteger(std::uint64_t v) {
    do {
      limbs_.push_back(static_cast<std::uint32_t>(v % kBase));
      v /= kBase;
    } while (v != 0);
  }
  // Schoolbook multiplication in place, from the lowest limb up. A value of zero stays a single
  // zero limb, since no carry arises.
  void multiply(std::uint32_t factor) {  // factor < 2^32
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      // Cannot overflow: the limb is at most 10^9 - 1 and the carry stays below the factor, so the
      // sum is less than 10^9 x 2^32, about 4.3 x 10^18, well inside 64 bits.
      const std::uint64_t t = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(t % kBase);
      carry = t / kBase;
    }
    // The last carry can be larger than one limb holds, so this is a loop. A carry of 2147483647
    // appends 147483647 and then 2.
    for (; carry != 0; carry /= kBase) limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
  }
  // The top limb is printed as it is and each lower one is padded to nine digits. Without the
  // padding the limbs {5, 1} would read "15" instead of "1000000005".
  std::string digits() const {
    std::string s = std::to_string(limbs_.back());
    // Testing before decrementing lets the unsigned index go down to 0 without wrapping. With a
    // single limb the body does not run.
    for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
      const std::string limb = std::to_string(limbs_[i]);
      s += std::string(9 - limb.size(), '0') + limb;
    }
    return s;
  }

 private:
  // The largest power of ten whose remainders fit a 32-bit limb with all nine digits usable. Being
  // 64 bits wide, it keeps the divisions above in 64-bit arithmetic.
  static constexpr std::uint64_t kBase = 1'000'000'000;
  // Least significant limb first, and not empty once constructed.
  std::vector<std::uint32_t> limbs_;
};

// Writes the value without an exponent and without trailing zeros after the point. With m = 5 and
// e = -1, k is 1, the product is 25, and splitting off one digit gives "2.5". The sign is kept
// apart from the integer, so a negative zero comes out as "-0".
std::string reference_decimal(bool negative, std::uint64_t m, int e) {
  const std::string sign = negative ? "-" : "";
  DecimalInteger n(m);
  if (e >= 0) {
    // A 32-bit factor can carry at most 2^31, so larger powers go in steps of 31. What is left of
    // e is 0 to 30, and a final factor of 1 does no harm.
    for (; e >= 31; e -= 31) n.multiply(std::uint32_t{1} << 31);
    n.multiply(std::uint32_t{1} << e);
    return sign + n.digits();
  }
  const int k = -e;
  int left = k;
  // 5^13 is the largest power of five below 2^32, so taking it first keeps the number of passes
  // over the limbs low. The remaining twelve or fewer factors follow one at a time.
  for (; left >= 13; left -= 13) n.multiply(1220703125);  // 5^13
  for (; left > 0; --left) n.multiply(5);
  std::string digits = n.digits();
  // Pads to at least k + 1 digits so that one digit remains before the point. For m = 1 and e = -3
  // the product is 125 with k = 3, one zero is added, and "0125" splits into "0" and "125", giving
  // "0.125".
  if (digits.size() <= static_cast<std::size_t>(k)) digits.insert(0, k + 1 - digits.size(), '0');
  std::string integer = digits.substr(0, digits.size() - k), fraction = digits.substr(digits.size() - k);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  // If stripping has emptied the fraction, the point goes too: m = 4 with e = -1 gives the digits
  // "20" and the text "2".
  return sign + integer + (fraction.empty() ? "" : "." + fraction);
}

// The value of each encoding from the format's definition: sign, m, e.
struct Denoted {
  // Held separately from m so that the two zeros stay distinct.
  bool negative;
  std::uint64_t m;
  int e;
};
// The 150 is the bias 127 plus 23 fraction bits, which makes m an integer. Field 0 has no hidden
// bit and uses the exponent of field 1, 1 - 150 = -149. For 3f800000 the field is 127, so m = 2^23
// and e = -23, which is 1. Callers must leave out field ff, which denotes no number.
Denoted denoted_float(std::uint32_t b) {
  const int field = static_cast<int>(b >> 23 & 0xff);
  const std::uint64_t fraction = b & 0x7fffff;
  if (field == 0) return {(b >> 31) != 0, fraction, -149};
  return {(b >> 31) != 0, fraction | 0x800000, field - 150};
}
// Same scheme with bias 1023 plus 52 fraction bits, so 1075, and -1074 for field 0. For
// 3ff0000000000000 this gives m = 2^52 and e = -52, which is 1. Field 7ff must be excluded by the
// caller.
Denoted denoted_double(std::uint64_t b) {
  const int field = static_cast<int>(b >> 52 & 0x7ff);
  const std::uint64_t fraction = b & 0xfffffffffffff;
  if (field == 0) return {(b >> 63) != 0, fraction, -1074};
  return {(b >> 63) != 0, fraction | std::uint64_t{1} << 52, field - 1075};
}
// Every 80-bit encoding below exponent field 7fff: m x 2^(max(field, 1) - 16446).
Denoted denoted_extended(const Extended& x) {
  // The 16446 is the bias 16383 plus 63. The integer bit is stored in the significand, so none is
  // added, and the one formula also covers unnormals, pseudo-zeros and pseudo-denormals.
  return {x.sign, x.significand, (x.exponent == 0 ? 1 : x.exponent) - 16446};
}

std::string exact_of(const ValueStore& store, const TypeMode& mode) {
  ExactDecimalBuffer buffer;
  const std::optional<std::string_view> text = exact_decimal(store, mode, buffer);
  return text ? std::string(*text) : "(none)";
}

/* Texts made with Python's exact integers (Python 3.11):
     import sys; sys.set_int_max_str_digits(0)
     def exact(m, e):
         if e >= 0: return str(m << e)
         k = -e; s = str(m * 5**k).rjust(k + 1, "0")
         i, f = s[:-k], s[-k:].rstrip("0")
         return i + ("." + f if f else "")
   exact(0x1999999999999a, -56), exact(1, -149), exact(2**64 - 1, -64), and for exact(1, -16445)
   and exact(2**64 - 1, 16320) their lengths and ends. */
TEST(ExactDecimal, KnownTexts) {
  struct Case { TypeMode mode; const char* hex; const char* exact; };
  // Literal texts that do not depend on reference_decimal, so an error shared by it and the code
  // under test would still show here. The float 4b 80 00 00 can be followed by hand: field 151, m
  // = 2^23, e = 1, hence 2^24 = 16777216.
  const Case cases[] = {
      {TypeMode::Short, "80 00", "-32768"},
      {TypeMode::Short, "ff ff", "-1"},
      {TypeMode::Short, "00 00", "0"},
      {TypeMode::Long, "80 00 00 00", "-2147483648"},
      {TypeMode::Long, "7f ff ff ff", "2147483647"},
      {TypeMode::Float, "00 00 00 01",
       "0.00000000000000000000000000000000000000000000140129846432481707092372958328991613128026194187651577175706"
       "828388979108268586060148663818836212158203125"},
      {TypeMode::Float, "4b 80 00 00", "16777216"},
      {TypeMode::Float, "c0 20 00 00", "-2.5"},
      {TypeMode::Double, "3f b9 99 99 99 99 99 9a", "0.1000000000000000055511151231257827021181583404541015625"},
      {TypeMode::Double, "00 00 00 00 00 00 00 00", "0"},
      {TypeMode::Double, "80 00 00 00 00 00 00 00", "-0"},
      {TypeMode::Double, "44 15 af 1d 78 b5 8c 40", "100000000000000000000"},
      {TypeMode::LongDouble, "80 00 00 00 00 00 00 00 00 00", "-0"},
      {TypeMode::LongDouble, "3f ff 80 00 00 00 00 00 00 00", "1"},
      {TypeMode::LongDouble, "40 3f 80 00 00 00 00 00 00 00", "18446744073709551616"},
      {TypeMode::LongDouble, "3f fe ff ff ff ff ff ff ff ff", "0.9999999999999999999457898913757247782996273599565029144287109375"},
      // The value the bits denote: an unnormal that is 1, pseudo-zeros.
      {TypeMode::LongDouble, "40 00 40 00 00 00 00 00 00 00", "1"},
      {TypeMode::LongDouble, "c0 00 00 00 00 00 00 00 00 00", "-0"},
      {TypeMode::LongDouble, "7f fe 00 00 00 00 00 00 00 00", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(exact_of(store_of(c.mode, c.hex), c.mode), c.exact) << c.hex;
}

// The value is -1 x 2^-16445. Its fraction is 5^16445 written in 16445 places, and since a power
// of five ends in 5 no trailing zero is stripped. Together with "-0." that makes 16448 characters.
TEST(ExactDecimal, SmallestDenormalHasEveryOneOfItsDigits) {
  const std::string text = exact_of(store_of(TypeMode::LongDouble, "80 00 00 00 00 00 00 00 00 01"), TypeMode::LongDouble);
  // Python: 16,447 characters for the positive value, 4,950 zeros after the
  // point, then these digits, and these at the end.
  ASSERT_EQ(text.size(), 16448u);  // the longest text of the five types (binary128's is longer)
  EXPECT_EQ(text.substr(0, 3 + 4950), "-0." + std::string(4950, '0'));
  EXPECT_EQ(text.substr(3 + 4950, 40), "3645199531882474602528405933619419816399");
  EXPECT_EQ(text.substr(text.size() - 40), "3948455562249364447779953479766845703125");
  EXPECT_EQ(text, reference_decimal(true, 1, -16445));  // all 16,445 digits
}

// Field 7ffe is 32766, and 32766 - 16446 = 16320, so the value is (2^64 - 1) x 2^16320. It is a
// whole number, so the 4933 characters are all digits, with no sign or point.
TEST(ExactDecimal, LargestValueHasEveryOneOfItsDigits) {
  const std::string text = exact_of(store_of(TypeMode::LongDouble, "7f fe ff ff ff ff ff ff ff ff"), TypeMode::LongDouble);
  ASSERT_EQ(text.size(), 4933u);
  EXPECT_EQ(text.substr(0, 40), "1189731495357231765021263853030970205169");
  EXPECT_EQ(text.substr(text.size() - 40), "8849149662444156604419552086811989770240");
  EXPECT_EQ(text, reference_decimal(false, ~std::uint64_t{0}, 16320));
}

// With field 0 and the integer bit set the value is 2^63 x 2^(1 - 16446) = 2^-16382, the same as
// the encoding with field 1 and that significand.
TEST(ExactDecimal, PseudoDenormalIsTheSmallestNormal) {
  EXPECT_EQ(exact_of(store_of(TypeMode::LongDouble, "00 00 80 00 00 00 00 00 00 00"), TypeMode::LongDouble),
            reference_decimal(false, 1, -16382));
}

TEST(ExactDecimal, NoneForInfinitiesAndNaNs) {
  for (const ClassCase& c : kClassCases) {
    const std::string_view name = c.name;
    // The search for "NaN" catches the quiet, signalling and pseudo kinds together. Unnormals and
    // pseudo-zeros count as having a value, although their note says the processor rejects them:
    // the text follows what the bits denote.
    const bool has_value = name != "infinity" && name != "pseudo-infinity" && name.find("NaN") == std::string_view::npos;
    EXPECT_EQ(exact_of(store_of(c.mode, c.hex), c.mode) != "(none)", has_value) << c.hex;
  }
}

// Random Float 32-bit patterns, spread over the classes like random_double_bits.
std::uint32_t random_float_bits(std::mt19937_64& rng) {
  const std::uint32_t sign = static_cast<std::uint32_t>(rng() & 1) << 31;
  const auto fraction = static_cast<std::uint32_t>(rng() & 0x7fffff);
  switch (rng() % 6) {
    // A shift of 0 to 22 places varies the width of the fraction, so very small subnormals turn up
    // often. A fraction that ends up as 0 gives a signed zero.
    case 0: return sign | (fraction >> (rng() % 23));                                   // subnormal
    // Exponent fields 1 to 8, just above the subnormals.
    case 1: return sign | static_cast<std::uint32_t>(1 + rng() % 8) << 23 | fraction;    // tiny
    // Exponent fields f7 to fe, up to the largest finite values.
    case 2: return sign | static_cast<std::uint32_t>(0xfe - rng() % 8) << 23 | fraction; // huge
    // One time in four the fraction is 0, an infinity. Otherwise setting the lowest bit keeps it
    // nonzero, so the pattern is a NaN, quiet or signalling by its random top fraction bit.
    case 3: return sign | 0x7f800000u | (rng() % 4 == 0 ? 0 : fraction | 1);            // infinity, NaN
    // Taken for two of the six draws: any normal exponent field, 1 to 254.
    default: return sign | static_cast<std::uint32_t>(1 + rng() % 254) << 23 | fraction;
  }
}

// Random 80-bit patterns of every class below exponent field 7fff.
Extended random_finite_extended(std::mt19937_64& rng) {
  // Significand and exponent are drawn independently, so the integer bit need not agree with the
  // exponent field. That is how unnormals, pseudo-denormals and pseudo-zeros arise; a caller that
  // wants canonical values has to adjust the bit itself.
  const bool sign = (rng() & 1) != 0;
  std::uint64_t m = rng();
  switch (rng() % 4) {
    case 0: m >>= rng() % 64; break;            // denormals and unnormals of any width
    case 1: m |= std::uint64_t{1} << 63; break;  // normals
    default: break;
  }
  unsigned exponent;
  switch (rng() % 5) {
    case 0: exponent = static_cast<unsigned>(rng() % 3); break;            // the bottom
    case 1: exponent = 0x7ffe - static_cast<unsigned>(rng() % 3); break;   // the top
    // Fields from 70 below to 69 above 3fff. The power of two applied to the significand then runs
    // from -133 to 6, so the point falls before, inside or after its digits.
    case 2: exponent = 0x3fff - 70 + static_cast<unsigned>(rng() % 140); break;  // integer and fraction digits
    // The remainder stops at 7ffe, so infinities and NaNs cannot appear.
    default: exponent = static_cast<unsigned>(rng() % 0x7fff); break;
  }
  return make_extended(sign, exponent, m);
}

TEST(ExactDecimal, RandomEncodingsAgainstDecimalArithmetic) {
  // A fixed seed, so a failing pattern can be met again by rerunning the test.
  std::mt19937_64 rng(20240901);
  for (int i = 0; i < 2000; ++i) {
    const std::uint32_t b = random_float_bits(rng);
    // Infinities and NaNs are generated too, but denoted_float has no meaning for them.
    if ((b & 0x7f800000u) == 0x7f800000u) continue;  // no value
    ValueStore s;
    write_le(s, 4, b);
    const Denoted d = denoted_float(b);
    ASSERT_EQ(exact_of(s, TypeMode::Float), reference_decimal(d.negative, d.m, d.e)) << std::hex << b;
  }
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t b = random_double_bits(rng);
    if ((b >> 52 & 0x7ff) == 0x7ff) continue;
    ValueStore s;
    write_le(s, 8, b);
    const Denoted d = denoted_double(b);
    ASSERT_EQ(exact_of(s, TypeMode::Double), reference_decimal(d.negative, d.m, d.e)) << std::hex << b;
  }
  // Fewer rounds than above: a single value here can need more than 16,000 digits, each built by
  // repeated passes over the limbs.
  for (int i = 0; i < 150; ++i) {
    const Extended x = random_finite_extended(rng);
    ValueStore s;
    write_extended(s, x);
    const Denoted d = denoted_extended(x);
    // A zero significand is zero whatever the exponent field says, so pseudo-zeros must print like
    // true zeros. The shortcut avoids building thousands of zeros just to strip them again.
    const std::string expected = d.m == 0 ? (d.negative ? "-0" : "0") : reference_decimal(d.negative, d.m, d.e);
    ASSERT_EQ(exact_of(s, TypeMode::LongDouble), expected) << hex_of(s, TypeMode::LongDouble);
  }
  for (int i = 0; i < 200; ++i) {
    ValueStore s;
    write_le(s, 4, rng());
    // Reads back the stored four bytes, since the generator delivers 64 bits and the store
    // received part of them.
    const auto v = static_cast<std::int32_t>(read_le(s, 4));
    ASSERT_EQ(exact_of(s, TypeMode::Long), std::to_string(v));
    // The same store read as a Short uses its low two bytes. If v is 0001ffff, the Long is 131071
    // and the Short is -1.
    ASSERT_EQ(exact_of(s, TypeMode::Short), std::to_string(static_cast<std::int16_t>(v)));
  }
}

// --- neighbours -------------------------------------------------------------------

TEST(Neighbour, IntegersStepByOneAndWrapAround) {
  // Steps act on the two's complement bits, so 7f ff (32767) goes up to 80 00 (-32768) and 00 00
  // goes down to ff ff. The 00 ff row checks the carry into the next byte.
  struct Case { TypeMode mode; const char* hex; const char* up; const char* down; };
  for (const Case& c : {Case{TypeMode::Short, "00 00", "00 01", "ff ff"},
                        Case{TypeMode::Short, "7f ff", "80 00", "7f fe"},
                        Case{TypeMode::Short, "80 00", "80 01", "7f ff"},
                        Case{TypeMode::Short, "ff ff", "00 00", "ff fe"},
                        Case{TypeMode::Short, "00 ff", "01 00", "00 fe"},
                        Case{TypeMode::Long, "7f ff ff ff", "80 00 00 00", "7f ff ff fe"},
                        Case{TypeMode::Long, "ff ff ff ff", "00 00 00 00", "ff ff ff fe"},
                        Case{TypeMode::Long, "00 00 00 00", "00 00 00 01", "ff ff ff ff"}}) {
    const ValueStore s = store_of(c.mode, c.hex);
    // Compares an optional with a plain text, so a missing neighbour counts as a mismatch.
    EXPECT_EQ(neighbour_hex_text(s, c.mode, StepDirection::Up), FieldText(c.up)) << c.hex;
    EXPECT_EQ(neighbour_hex_text(s, c.mode, StepDirection::Down), FieldText(c.down)) << c.hex;
  }
}

// nextUp / nextDown by the host: none for a NaN and for the outward step
// of an infinity, where nextafter gives the NaN or the infinity back.
template <typename T>
std::optional<T> host_step(T x, StepDirection direction) {
  const T toward = direction == StepDirection::Up ? INFINITY : -INFINITY;
  // Only the infinity lying in the step's direction is refused. The opposite one passes through,
  // and nextafter gives the finite value of largest magnitude with its sign.
  if (std::isnan(x) || x == toward) return std::nullopt;
  // Both arguments have type T, which selects the overload of that precision. A step taken in a
  // wider type would land on a value T cannot hold.
  return std::nextafter(x, toward);
}

TEST(Neighbour, FloatAndDoubleAgainstHostNextafter) {
  std::mt19937_64 rng(7);
  // Chosen for the borders: both zeros, the smallest subnormals, the last subnormal and first
  // normal, 1 and the value below it, the largest finite values, the infinities and NaNs. The
  // doubles below follow the same pattern.
  std::vector<std::uint32_t> floats = {0, 0x80000000, 1, 0x80000001, 0x007fffff, 0x00800000, 0x807fffff,
                                       0x80800000, 0x3f800000, 0x3f7fffff, 0x7f7fffff, 0xff7fffff,
                                       0x7f800000, 0xff800000, 0x7fc00000, 0xffc00000, 0x7f800001};
  std::vector<std::uint64_t> doubles = {0, std::uint64_t{1} << 63, 1, 0x8000000000000001, 0x000fffffffffffff,
                                        0x0010000000000000, 0x3ff0000000000000, 0x3fefffffffffffff,
                                        0x7fefffffffffffff, 0xffefffffffffffff, 0x7ff0000000000000,
                                        0xfff0000000000000, 0x7ff8000000000000, 0x7ff0000000000001};
  for (int i = 0; i < 3000; ++i) {
    floats.push_back(random_float_bits(rng));
    doubles.push_back(random_double_bits(rng));
  }
  for (const StepDirection direction : {StepDirection::Up, StepDirection::Down}) {
    for (const std::uint32_t b : floats) {
      ValueStore s;
      // Fills the store with a marker before writing the value, so that bytes beyond the type's
      // width can be checked for unwanted changes afterwards.
      s.bytes.fill(0x5a);
      write_le(s, 4, b);
      const std::optional<ValueStore> next = neighbour(s, TypeMode::Float, direction);
      const std::optional<float> expected = host_step(float_of(b), direction);
      ASSERT_EQ(next.has_value(), expected.has_value()) << std::hex << b;
      // Both sides agree that there is no neighbour, so nothing is left to compare.
      if (!next) continue;
      // Compares bits, because 0 and -0 are equal as numbers. Stepping up from 80000001 has to
      // give 80000000, not 00000000.
      ASSERT_EQ(read_le(*next, 4), bits_of(*expected)) << std::hex << b;
      ASSERT_TRUE(std::equal(next->bytes.begin() + 4, next->bytes.end(), s.bytes.begin() + 4));
    }
    for (const std::uint64_t b : doubles) {
      ValueStore s;
      s.bytes.fill(0x5a);
      write_le(s, 8, b);
      const std::optional<ValueStore> next = neighbour(s, TypeMode::Double, direction);
      const std::optional<double> expected = host_step(double_of(b), direction);
      ASSERT_EQ(next.has_value(), expected.has_value()) << std::hex << b;
      if (!next) continue;
      ASSERT_EQ(read_le(*next, 8), bits_of(*expected)) << std::hex << b;
      // Bytes 8 and 9 lie above the eight bytes of a double and must still hold the marker.
      ASSERT_EQ(next->bytes[8], 0x5a);
      ASSERT_EQ(next->bytes[9], 0x5a);
    }
  }
}

// The neighbours of the 80-bit classes, bit by bit: the canonical encodings
// of the values above and below.
TEST(Neighbour, ExtendedClassesBitByBit) {
  struct Case { const char* hex; const char* up; const char* down; };
  // Steps are taken from the value, not by adding 1 to the stored bits. For 00 02 with significand
  // 1 the value is 2^(2 - 16446) = 2^-16444, which is two units of the smallest denormal, so the
  // neighbours are the denormals 3 and 1. An empty text means there is no neighbour in that
  // direction.
  const Case cases[] = {
      // zeros step to the smallest denormal of either sign
      {"00 00 00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 00 01", "80 00 00 00 00 00 00 00 00 01"},
      {"80 00 00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 00 01", "80 00 00 00 00 00 00 00 00 01"},
      // denormals, and across into the normals
      {"00 00 00 00 00 00 00 00 00 01", "00 00 00 00 00 00 00 00 00 02", "00 00 00 00 00 00 00 00 00 00"},
      {"80 00 00 00 00 00 00 00 00 01", "80 00 00 00 00 00 00 00 00 00", "80 00 00 00 00 00 00 00 00 02"},
      {"00 00 7f ff ff ff ff ff ff ff", "00 01 80 00 00 00 00 00 00 00", "00 00 7f ff ff ff ff ff ff fe"},
      {"00 01 80 00 00 00 00 00 00 00", "00 01 80 00 00 00 00 00 00 01", "00 00 7f ff ff ff ff ff ff ff"},
      // pseudo-denormals: the normal of exponent field 1 with their significand
      {"00 00 80 00 00 00 00 00 00 00", "00 01 80 00 00 00 00 00 00 01", "00 00 7f ff ff ff ff ff ff ff"},
      {"80 00 ff ff ff ff ff ff ff ff", "80 01 ff ff ff ff ff ff ff fe", "80 02 80 00 00 00 00 00 00 00"},
      // normals across a binade, and the largest to infinity
      {"3f ff 80 00 00 00 00 00 00 00", "3f ff 80 00 00 00 00 00 00 01", "3f fe ff ff ff ff ff ff ff ff"},
      {"bf fe ff ff ff ff ff ff ff ff", "bf fe ff ff ff ff ff ff ff fe", "bf ff 80 00 00 00 00 00 00 00"},
      {"7f fe ff ff ff ff ff ff ff ff", "7f ff 80 00 00 00 00 00 00 00", "7f fe ff ff ff ff ff ff ff fe"},
      {"ff fe ff ff ff ff ff ff ff ff", "ff fe ff ff ff ff ff ff ff fe", "ff ff 80 00 00 00 00 00 00 00"},
      // unnormals: the value they denote, normalised or denormal
      {"40 00 40 00 00 00 00 00 00 00", "3f ff 80 00 00 00 00 00 00 01", "3f fe ff ff ff ff ff ff ff ff"},
      {"00 01 7f ff ff ff ff ff ff ff", "00 01 80 00 00 00 00 00 00 00", "00 00 7f ff ff ff ff ff ff fe"},
      {"00 02 00 00 00 00 00 00 00 01", "00 00 00 00 00 00 00 00 00 03", "00 00 00 00 00 00 00 00 00 01"},
      {"7f fe 00 00 00 00 00 00 00 01", "7f bf 80 00 00 00 00 00 00 01", "7f be ff ff ff ff ff ff ff ff"},
      // pseudo-zeros: a zero
      {"40 00 00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 00 01", "80 00 00 00 00 00 00 00 00 01"},
      {"c0 00 00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 00 01", "80 00 00 00 00 00 00 00 00 01"},
      // infinities step inward only
      {"7f ff 80 00 00 00 00 00 00 00", "", "7f fe ff ff ff ff ff ff ff ff"},
      {"ff ff 80 00 00 00 00 00 00 00", "ff fe ff ff ff ff ff ff ff ff", ""},
      // no neighbours at all
      {"7f ff 00 00 00 00 00 00 00 00", "", ""},
      {"ff ff 40 00 00 00 00 00 00 01", "", ""},
      {"7f ff c0 00 00 00 00 00 00 00", "", ""},
      {"ff ff c0 00 00 00 00 00 00 00", "", ""},
      {"7f ff 80 00 00 00 00 00 00 01", "", ""},
  };
  // Turns a missing neighbour into an empty string, so one comparison covers both kinds of
  // expectation in the table.
  const auto text = [](const std::optional<FieldText>& t) { return t ? std::string(t->view()) : std::string(); };
  for (const Case& c : cases) {
    const ValueStore s = store_of(TypeMode::LongDouble, c.hex);
    EXPECT_EQ(text(neighbour_hex_text(s, TypeMode::LongDouble, StepDirection::Up)), c.up) << c.hex;
    EXPECT_EQ(text(neighbour_hex_text(s, TypeMode::LongDouble, StepDirection::Down)), c.down) << c.hex;
  }
}

#ifdef QUORVEX_HOST_X87
// Canonical 80-bit values against the host's nextafterl.
TEST(Neighbour, CanonicalExtendedAgainstHostNextafterl) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 3000; ++i) {
    Extended x = random_finite_extended(rng);
    // Makes the integer bit agree with the exponent field, since the generator also yields
    // encodings that the processor rejects as operands and the host could not serve as a reference
    // for them.
    if (x.exponent != 0) x.significand |= std::uint64_t{1} << 63;  // normal
    else x.significand &= ~(std::uint64_t{1} << 63);               // zero or denormal
    ValueStore s;
    write_extended(s, x);
    for (const StepDirection direction : {StepDirection::Up, StepDirection::Down}) {
      const std::optional<ValueStore> next = neighbour(s, TypeMode::LongDouble, direction);
      const std::optional<long double> expected = host_step(host_long_double(x), direction);
      // Each input is finite, so both steps must exist; from the largest value the outward step is
      // the infinity.
      ASSERT_TRUE(next && expected);
      const Extended e = extended_of(*expected), got = read_extended(*next);
      // Compares the three parts instead of the numbers, so the sign of a zero and the exact
      // encoding count.
      ASSERT_TRUE(got.sign == e.sign && got.exponent == e.exponent && got.significand == e.significand)
          << hex_of(s, TypeMode::LongDouble) << " -> " << hex_of(*next, TypeMode::LongDouble);
    }
  }
}
#endif

}  // namespace
}  // namespace quorvex
