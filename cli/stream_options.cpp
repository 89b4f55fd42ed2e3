#include "stream_options.h"

#include <algorithm>
#include <iterator>

namespace quorvex {

namespace {

struct ValueColumnName {
  std::string_view name;
  ValueColumn column;
};
constexpr ValueColumnName kValueColumns[] = {{"view", ValueColumn::View},
                                             {"shortest", ValueColumn::Shortest},
                                             {"exact", ValueColumn::Exact},
                                             {"hex", ValueColumn::Hex}};

}  // namespace

std::string with_article(std::string_view name) {
  return (name.starts_with("i") ? "an " : "a ") + std::string(name);
}

std::variant<std::uint64_t, std::string> count_option(const char* argument, std::string_view name) {
  if (const std::optional<std::uint64_t> n = parse_count(argument)) return *n;
  return "invalid number " + quoted(argument) + " for --" + std::string(name);
}

std::variant<Tolerance, std::string> tolerance_option(const char* argument, ToleranceKind kind) {
  if (std::optional<Tolerance> e = Tolerance::read(argument, kind)) return *std::move(e);
  const bool relative = kind == ToleranceKind::Relative;
  return "invalid tolerance " + quoted(argument) + " for --" + (relative ? "rel" : "abs") +
         (relative ? ": a number from 0 to below 1e5000, as C reads it, or inf" : ": a number from 0 up, as C reads it, or inf");
}

std::optional<std::string> take_stream_option(StreamRequest& request, int id, const char* argument) {
  switch (id) {
    case kTypeOption:
      if (const std::optional<TypeMode> mode = type_mode_named(argument)) request.mode = *mode;
      else return "unknown type " + quoted(argument);
      break;
    case kStrideOption:
    case kOffsetOption:
    case kCountOption: {
      std::variant<std::uint64_t, std::string> value =
          count_option(argument, id == kStrideOption ? "stride" : id == kOffsetOption ? "offset" : "count");
      if (auto* error = std::get_if<std::string>(&value)) return std::move(*error);
      const std::uint64_t n = std::get<std::uint64_t>(value);
      if (id == kStrideOption) request.stride = n;
      else if (id == kOffsetOption) request.layout.offset = n;
      else request.layout.count = n;
      break;
    }
    case kUlpsOption: return take(count_option(argument, "ulps"), request.tolerances.ulps);
    case kAbsOption: return take(tolerance_option(argument, ToleranceKind::Absolute), request.tolerances.abs);
    case kRelOption: return take(tolerance_option(argument, ToleranceKind::Relative), request.tolerances.rel);
    case kBigEndianOption: request.order_text = "big"; break;
    case kByteOrderOption: request.order_text = argument; break;
    case kJsonOption: request.format.json = true; break;
    case kValueColumnOption: {
      const auto* named = std::find_if(std::begin(kValueColumns), std::end(kValueColumns),
                                       [&](const ValueColumnName& c) { return c.name == argument; });
      if (named == std::end(kValueColumns))
        return "unknown value column " + quoted(argument) + " (view, shortest, exact or hex)";
      request.format.value = named->column;
      break;
    }
    default: break;
  }
  return std::nullopt;
}

std::variant<ByteArrangement, std::string> byte_order_for(std::string_view text, const TypeMode& mode) {
  if (const std::optional<ByteArrangement> order = byte_arrangement_named(text, mode.bytes)) return *order;
  const int n = mode.bytes;
  const std::string letters = n == 1 ? "the letter A" : "the " + std::to_string(n) + " letters A to " +
                                                            std::string(1, static_cast<char>('A' + n - 1)) + ", each once";
  return "invalid byte order " + quoted(text) + ": " + with_article(mode.command_name) + " takes " + letters +
         ", or little or big";
}

std::optional<std::string> finish_stream_request(StreamRequest& request) {
  const TypeMode& mode = request.mode;
  request.layout.size = mode.bytes;
  request.layout.stride = request.stride.value_or(static_cast<std::uint64_t>(mode.bytes));
  if (request.layout.stride < static_cast<std::uint64_t>(mode.bytes))
    return "stride " + std::to_string(request.layout.stride) + " is less than the " + std::to_string(mode.bytes) +
           " bytes of " + with_article(mode.command_name);
  if (!request.order_text) {
    request.order = memory_arrangement(mode);
    return std::nullopt;
  }
  std::variant<ByteArrangement, std::string> order = byte_order_for(*request.order_text, mode);
  if (auto* error = std::get_if<std::string>(&order)) return std::move(*error);
  request.order = std::get<ByteArrangement>(order);
  return std::nullopt;
}

}  // namespace quorvex
