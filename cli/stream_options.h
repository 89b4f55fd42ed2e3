// The options that dump, find and cmp share: the values' type, where they
// lie in the input and in which byte order, and how each is shown.  Each
// command lists the specs it takes among its own and hands these ids here:
//
//   quorvex-cli dump -t float --byte-order=CDAB --stride 6 modbus.bin
//   -> mode Float, layout {4, 6, 0, all}, order CDAB
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "byte_arrangement.h"
#include "dump.h"
#include "options.h"
#include "tolerance.h"
#include "type_mode.h"
#include "value_reader.h"

namespace quorvex {

// Their ids, above those of each command's own options.
enum StreamOptionId {
  kTypeOption = 100,
  kStrideOption,
  kBigEndianOption,
  kByteOrderOption,
  kOffsetOption,
  kCountOption,
  kValueColumnOption,
  kJsonOption,
  kUlpsOption,
  kAbsOption,
  kRelOption,
};
inline constexpr OptionSpec kTypeSpec{kTypeOption, 't', "type", true};
inline constexpr OptionSpec kStrideSpec{kStrideOption, 0, "stride", true};
inline constexpr OptionSpec kBigEndianSpec{kBigEndianOption, 0, "big-endian", false};
inline constexpr OptionSpec kByteOrderSpec{kByteOrderOption, 0, "byte-order", true};
inline constexpr OptionSpec kOffsetSpec{kOffsetOption, 0, "offset", true};
inline constexpr OptionSpec kCountSpec{kCountOption, 0, "count", true};
inline constexpr OptionSpec kValueColumnSpec{kValueColumnOption, 0, "value", true};
inline constexpr OptionSpec kJsonSpec{kJsonOption, 0, "json", false};
// find's and cmp's tolerances.
inline constexpr OptionSpec kUlpsSpec{kUlpsOption, 0, "ulps", true};
inline constexpr OptionSpec kAbsSpec{kAbsOption, 0, "abs", true};
inline constexpr OptionSpec kRelSpec{kRelOption, 0, "rel", true};

// How far a value may lie from another and count as it: within any of these.
struct Tolerances {
  std::optional<std::uint64_t> ulps;  // --ulps=N
  std::optional<Tolerance> abs, rel;  // --abs=E, --rel=E
  bool any() const { return ulps || abs || rel; }
};

struct StreamRequest {
  TypeMode mode = TypeMode::Double;
  ValueLayout layout;                  // its size and stride set by finish_stream_request
  std::optional<std::uint64_t> stride;  // --stride as given
  // The last --byte-order (or --big-endian, which is "big"); none: the
  // type's memory order.
  std::optional<std::string_view> order_text;
  ByteArrangement order;  // the values' byte order in the input, set by finish_stream_request
  DumpFormat format;
  Tolerances tolerances;
};

// Takes one of the shared options; the usage error, or none.
std::optional<std::string> take_stream_option(StreamRequest& request, int id, const char* argument);
// After the last option, when the type is known: the layout's size and
// stride (--stride at least the type's size) and the byte order.
std::optional<std::string> finish_stream_request(StreamRequest& request);

// The byte order that `text` (--byte-order's ORDER) names for `mode`, or
// the usage error that says what it takes:
//   "invalid byte order 'ABC': a float takes the 4 letters A to D, each once, or little or big"
std::variant<ByteArrangement, std::string> byte_order_for(std::string_view text, const TypeMode& mode);

// N of an option --NAME=N (a count: decimal or 0x hex), or the usage
// error "invalid number 'x' for --NAME".
std::variant<std::uint64_t, std::string> count_option(const char* argument, std::string_view name);
// E of --abs=E or --rel=E, or the usage error that says what they take.
std::variant<Tolerance, std::string> tolerance_option(const char* argument, ToleranceKind kind);

// Takes what one of those gives into `to`; the usage error, or none.
template <class T>
std::optional<std::string> take(std::variant<T, std::string> given, std::optional<T>& to) {
  if (auto* error = std::get_if<std::string>(&given)) return std::move(*error);
  to = std::move(std::get<T>(given));
  return std::nullopt;
}

// "a double", "an int8".
std::string with_article(std::string_view name);

}  // namespace quorvex
