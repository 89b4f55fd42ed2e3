#include "dump.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "commit.h"
#include "encoding_anatomy.h"
#include "hex_text.h"
#include "options.h"
#include "ordered_workers.h"
#include "stream_session.h"
#include "usage.h"
#include "value_reader.h"

namespace quorvex {

namespace {

enum DumpOption { Type, Stride, BigEndian, Offset, Count, Class, Help, Version };
constexpr OptionSpec kDumpOptions[] = {
    {Type, 't', "type", true},          {Stride, 0, "stride", true}, {BigEndian, 0, "big-endian", false},
    {Offset, 0, "offset", true},        {Count, 0, "count", true},   {Class, 0, "class", false},
    {Help, 'h', "help", false},         {Version, 0, "version", false},
};

static_assert([] {
  for (const EncodingClassInfo& info : kEncodingClasses)
    if (info.name.size() > kMaxClassName) return false;
  return true;
}(), "kMaxClassName must hold every class name");

struct DumpRequest {
  TypeMode mode = TypeMode::Double;
  ValueLayout layout;
  bool big_endian = false;
  DumpColumns columns = DumpColumns::Value;
  const char* file = nullptr;
};

constexpr std::size_t kJobValues = 2048;
constexpr std::size_t kMaxValueBytes = 10;

// One job: consecutive values as the reader cut them, and their lines.
struct DumpSlot {
  const DumpRequest* request = nullptr;
  std::uint64_t first_offset = 0;
  std::size_t count = 0;
  std::array<std::uint8_t, kJobValues * kMaxValueBytes> values{};
  TextBuffer lines{kJobValues * kMaxDumpLine};

  void work() {
    const DumpRequest& r = *request;
    const auto n = static_cast<std::size_t>(r.layout.size);
    lines.clear();
    ValueStore store;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* bytes = values.data() + i * n;
      for (std::size_t k = 0; k < n; ++k) store.bytes[k] = r.big_endian ? bytes[n - 1 - k] : bytes[k];
      append_dump_line(lines, first_offset + i * r.layout.stride, store, r.mode, r.columns);
    }
  }
};

Parsed<DumpRequest> parse_dump(int argc, char* const argv[]) {
  DumpRequest request;
  std::optional<std::uint64_t> stride;
  OptionScanner scan(argc, argv, kDumpOptions);
  for (ScannedOption o; scan.next(o);) {
    std::optional<std::string> error;
    switch (o.id) {
      case Type:
        if (const std::optional<TypeMode> mode = type_mode_named(o.argument)) request.mode = *mode;
        else error = "unknown type " + quoted(o.argument);
        break;
      case Stride:
      case Offset:
      case Count:
        if (const std::optional<std::uint64_t> value = parse_count(o.argument); !value)
          error = "invalid number " + quoted(o.argument) + " for --" + kDumpOptions[o.id].long_name;
        else if (o.id == Stride) stride = *value;
        else if (o.id == Offset) request.layout.offset = *value;
        else request.layout.count = *value;
        break;
      case BigEndian: request.big_endian = true; break;
      case Class: request.columns = DumpColumns::ValueAndClass; break;
      case Help: return Shown::Help;
      case Version: return Shown::Version;
      case kOperand:
        if (request.file != nullptr) error = "only one FILE may be given, not also " + quoted(o.argument);
        request.file = o.argument;
        break;
    }
    if (error) return UsageError{*error};
  }
  if (!scan.error().empty()) return UsageError{scan.error()};

  const TypeModeInfo& info = *type_mode_info(request.mode);
  request.layout.size = info.bytes;
  request.layout.stride = stride.value_or(static_cast<std::uint64_t>(info.bytes));
  if (request.layout.stride < static_cast<std::uint64_t>(info.bytes))
    return UsageError{"stride " + std::to_string(request.layout.stride) + " is less than the " +
                      std::to_string(info.bytes) + " bytes of a " + std::string(type_mode_name(request.mode))};
  return request;
}

void report_end(const ValueReader& reader, const DumpRequest& request, StreamSession& session) {
  switch (reader.end()) {
    case ValueEnd::LeftOver: {
      const std::size_t bytes = reader.left_over_bytes();
      std::string text = std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") + " left over at offset ";
      append_hex(text, reader.left_over_offset(), 8);
      text += ", fewer than the " + std::to_string(request.layout.size) + " bytes of a " +
              std::string(type_mode_name(request.mode));
      session.message(text, kExitRejected);
      break;
    }
    case ValueEnd::OffsetBeyondEnd:
      session.message("offset " + std::to_string(request.layout.offset) + " lies beyond the end of the input (" +
                          std::to_string(reader.position()) + " bytes)",
                      kExitRejected);
      break;
    case ValueEnd::ReadError: session.read_failed(reader.error()); break;
    case ValueEnd::Reading:
    case ValueEnd::EndOfInput:
    case ValueEnd::CountReached: break;
  }
}

}  // namespace

void append_dump_line(TextBuffer& out, std::uint64_t offset, const ValueStore& store, TypeMode mode,
                      DumpColumns columns) {
  append_hex(out, offset, 8);
  out.push_back('\t');
  out.append(format_reversed(store, type_mode_info(mode)->bytes).view());
  out.push_back('\t');
  out.append(value_text(store, mode, LongDoubleText::Selection).view());
  if (columns == DumpColumns::ValueAndClass) {
    out.push_back('\t');
    out.append(encoding_anatomy(store, mode)->class_name);
  }
  out.push_back('\n');
}

int run_dump(int argc, char* const argv[], const CliEnvironment& env) {
  const Parsed<DumpRequest> parsed = parse_dump(argc, argv);
  if (const std::optional<int> status = answer_without_request(parsed, env)) return *status;
  const DumpRequest& request = std::get<DumpRequest>(parsed);

  StreamSession session(env);
  if (!session.open(request.file)) return session.finish();
  ValueReader reader(session.input(), session.read_buffer(), request.layout);

  std::vector<DumpSlot> slots(slot_count(env.workers));
  for (DumpSlot& slot : slots) slot.request = &request;
  const bool written = run_in_order(
      std::span(slots), env.workers,
      [&](DumpSlot& slot) {
        slot.count = reader.read(slot.values.data(), kJobValues, slot.first_offset);
        session.progress(reader.position());
        // Fewer only at the end, or while the input waits.
        return slot.count == kJobValues ? Filled::More : reader.stalled() ? Filled::Stalled : Filled::End;
      },
      [&](const DumpSlot& slot) { return session.write(slot.lines.view()); });
  if (written) report_end(reader, request, session);
  return session.finish();
}

}  // namespace quorvex
