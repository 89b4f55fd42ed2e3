// The inputs of the core benchmarks: typical values and the extremes of
// each type.  Stored values are given as Hex field text (most significant
// byte first); typed values as Value field text.
#pragma once

#include "type_mode.h"

namespace quorvex::bench {

// Holds the constant rows from which the core benchmarks are built, in two tables for two kinds of
// input. A stored row is a bit pattern: it is turned into store bytes for selection and
// formatting, and its text, as written or with the bytes reversed, is committed as a field. A
// typed row is a decimal text that is committed and parsed. The mode of a row decides which
// conversions run on it, and its name ends the benchmark's key, so adding a row is enough to add
// its benchmarks.
struct StoredCase {
  // Sets how many bytes the text must describe: 2 for Short, 4 for Long and Float, 8 for Double
  // and 10 for Long Double.
  TypeMode mode;
  // Must be unique among the rows of its mode and free of slashes, since the report cuts the key
  // at its last slash. The same name may return under another mode.
  const char* name;
  // Two digits per byte with single spaces between them, which is where swapped_text splits. In a
  // Long Double row the first two bytes hold sign and exponent and the other eight the significand
  // with its leading bit written out: "40 00" is 16384 - 16383 = 1, so "ad f8 ..." stands for
  // about 1.359 times 2.
  const char* hex;
};

// Each row serves the Hex and Swapped commits and the selection of its mode.
// Selecting Long Double widens the Double in bytes 0 to 7, so that selection
// runs on the Double rows.
inline constexpr StoredCase kStoredCases[] = {
    // mode                name            hex
    {TypeMode::Short,      "zero",         "00 00"},
    {TypeMode::Short,      "max",          "7f ff"},                         // 32767
    {TypeMode::Short,      "min",          "80 00"},                         // -32768
    {TypeMode::Short,      "typical",      "11 70"},                         // 4464

    {TypeMode::Long,       "zero",         "00 00 00 00"},
    {TypeMode::Long,       "max",          "7f ff ff ff"},                   // 2147483647
    {TypeMode::Long,       "min",          "80 00 00 00"},                   // -2147483648
    {TypeMode::Long,       "typical",      "8b 14 57 69"},                   // -1961601175

    {TypeMode::Float,      "one",          "3f 80 00 00"},
    {TypeMode::Float,      "tenth",        "3d cc cc cd"},                   // 0.100000001
    {TypeMode::Float,      "minus_e",      "c0 2d f8 54"},
    {TypeMode::Float,      "max",          "7f 7f ff ff"},                   // 3.40282347e+38
    {TypeMode::Float,      "min_normal",   "00 80 00 00"},                   // 1.17549435e-38
    {TypeMode::Float,      "min_subnormal", "00 00 00 01"},                  // 1.40129846e-45
    {TypeMode::Float,      "infinity",     "7f 80 00 00"},

    {TypeMode::Double,     "e",            "40 05 bf 0a 8b 14 57 69"},       // 2.718281828459045
    {TypeMode::Double,     "tenth",        "3f b9 99 99 99 99 99 9a"},
    {TypeMode::Double,     "two_pow_52",   "43 30 00 00 00 00 00 00"},       // 16 integer digits
    {TypeMode::Double,     "1e23",         "44 b5 2d 02 c7 e1 4a f6"},
    {TypeMode::Double,     "max",          "7f ef ff ff ff ff ff ff"},       // 1.797693134862316e+308
    {TypeMode::Double,     "min_normal",   "00 10 00 00 00 00 00 00"},       // 2.225073858507201e-308
    {TypeMode::Double,     "min_subnormal", "00 00 00 00 00 00 00 01"},      // 4.940656458412465e-324
    {TypeMode::Double,     "minus_zero",   "80 00 00 00 00 00 00 00"},
    {TypeMode::Double,     "nan",          "7f f8 00 00 00 00 00 00"},

    {TypeMode::LongDouble, "e",            "40 00 ad f8 54 58 a2 bb 4a 9a"},
    {TypeMode::LongDouble, "tenth",        "3f fb cc cc cc cc cc cc cc cd"},
    {TypeMode::LongDouble, "two_pow_64_less_1", "40 3e ff ff ff ff ff ff ff ff"},  // 20 digits
    {TypeMode::LongDouble, "max",          "7f fe ff ff ff ff ff ff ff ff"},  // 1.18973e+4932
    {TypeMode::LongDouble, "min_normal",   "00 01 80 00 00 00 00 00 00 00"},  // 3.3621e-4932
    {TypeMode::LongDouble, "min_denormal", "00 00 00 00 00 00 00 00 00 01"},  // 3.6452e-4951
    {TypeMode::LongDouble, "infinity",     "7f ff 80 00 00 00 00 00 00 00"},
};

// These rows stress the reading of text: many digits, long runs of zeros, and values outside the
// type's range.
struct TypedCase {
  // Also decides what the text exercises: "1e-4950" is far below the smallest Double, about
  // 4.9e-324, yet above the smallest 80-bit denormal, about 3.6e-4951.
  TypeMode mode;
  // Shares its namespace with no stored row, because value commits have keys of their own; "max"
  // can therefore appear in both tables.
  const char* name;
  // Must be accepted by commit, or the row's whole-operation benchmark is reported as an error.
  // Values beyond the type are deliberate: 70000 exceeds a Short's 32767 and equals 4464 modulo
  // 65536, and 4294967297 is 2^32 + 1. In "9007199254740993.00001" the integer part lies midway
  // between two Doubles, so the last digit alone decides that the nearest is 9007199254740994.
  const char* text;
};

// Value field texts, each at most 34 characters (what a commit reads).
inline constexpr TypedCase kTypedCases[] = {
    // mode                name             text
    {TypeMode::Short,      "zero",          "0"},
    {TypeMode::Short,      "min",           "-32768"},
    {TypeMode::Short,      "wraps",         "70000"},
    {TypeMode::Short,      "digits20",      "12345678901234567890"},
    {TypeMode::Short,      "zeros",         "0000000000000000000000000000000001"},

    {TypeMode::Long,       "min",           "-2147483648"},
    {TypeMode::Long,       "wraps",         "4294967297"},
    {TypeMode::Long,       "digits20",      "12345678901234567890"},
    {TypeMode::Long,       "zeros",         "0000000000000000000000000000000001"},

    {TypeMode::Float,      "tenth",         "0.1"},
    {TypeMode::Float,      "max",           "3.40282347e+38"},
    {TypeMode::Float,      "min_normal",    "1.17549435e-38"},
    {TypeMode::Float,      "min_subnormal", "1.40129846e-45"},
    {TypeMode::Float,      "digits20",      "12345678901234567890"},
    {TypeMode::Float,      "zeros",         "0.000000000000000000000000000001"},
    {TypeMode::Float,      "tiny",          "1e-4950"},
    {TypeMode::Float,      "huge",          "1.18973149535723176502e+4932"},

    {TypeMode::Double,     "e",             "2.718281828459045"},
    {TypeMode::Double,     "tenth",         "0.1"},
    {TypeMode::Double,     "max",           "1.7976931348623157e+308"},
    {TypeMode::Double,     "min_normal",    "2.2250738585072014e-308"},
    {TypeMode::Double,     "min_subnormal", "4.9406564584124654e-324"},
    {TypeMode::Double,     "digits20",      "12345678901234567890"},
    {TypeMode::Double,     "digits20_frac", "9007199254740993.00001"},
    {TypeMode::Double,     "zeros",         "0.000000000000000000000000000001"},
    {TypeMode::Double,     "zeros_int",     "1000000000000000000000000000000"},
    {TypeMode::Double,     "tiny",          "1e-4950"},
    {TypeMode::Double,     "huge",          "1.18973149535723176502e+4932"},

    {TypeMode::LongDouble, "e",             "2.71828182845904523536"},
    {TypeMode::LongDouble, "tenth",         "-0.1"},
    {TypeMode::LongDouble, "digits21",      "123456789012345678901"},
    {TypeMode::LongDouble, "max",           "1.18973149535723176502e+4932"},
    {TypeMode::LongDouble, "min_normal",    "3.36210314311209350626e-4932"},
    {TypeMode::LongDouble, "min_denormal",  "3.64519953188247460253e-4951"},
    {TypeMode::LongDouble, "zeros",         "0.000000000000000000000000000001"},
    {TypeMode::LongDouble, "zeros_int",     "1000000000000000000000000000000"},
    {TypeMode::LongDouble, "tiny",          "1e-4950"},
    {TypeMode::LongDouble, "overflow",      "1e+4933"},
};

}  // namespace quorvex::bench
