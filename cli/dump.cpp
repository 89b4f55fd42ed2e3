#include "dump.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commit.h"
#include "encoding_anatomy.h"
#include "hex_text.h"
#include "json_text.h"
#include "lossless_texts.h"
#include "options.h"
#include "ordered_workers.h"
#include "stream_options.h"
#include "stream_session.h"
#include "usage.h"
#include "value_reader.h"

namespace quorvex {

namespace {

enum DumpOption { Class, Help, Version, Packed };
constexpr OptionSpec kDumpOptions[] = {
    kTypeSpec,   kStrideSpec, kBigEndianSpec, kByteOrderSpec,        kOffsetSpec,
    kCountSpec,  {Class, 0, "class", false},  kValueColumnSpec,      kJsonSpec,
    {Help, 'h', "help", false},               {Version, 0, "version", false},
    {Packed, 0, "packed", false},
};

// max_dump_line allows kMaxClassName characters for the class, so a longer name would make its
// bound, and the line buffers sized by it, too small.
static_assert([] {
  for (const EncodingClassInfo& info : kEncodingClasses)
    if (info.name.size() > kMaxClassName) return false;
  return true;
}(), "kMaxClassName must hold every class name");

struct DumpRequest {
  StreamRequest stream;
  // --packed: two values of at most 4 bits a byte, the first in the low
  // nibble; `packed_count` values at most (the layout counts bytes).
  bool packed = false;
  std::uint64_t packed_count = std::numeric_limits<std::uint64_t>::max();
  const char* file = nullptr;
};

// A job holds at most this many values, and lines of at most about
// kJobLineBytes in all: 2048 short lines, or fewer of the exact texts that
// run to thousands of digits.
constexpr std::size_t kJobValues = 2048;
constexpr std::size_t kJobLineBytes = 1 << 20;
constexpr std::size_t kMaxValueBytes = sizeof(ValueStore::bytes);

// The shortest or hex text of the value in `store`, if it has one.
std::optional<FieldText> lossless_of(const ValueStore& store, const TypeMode& mode, ValueColumn column) {
  return column == ValueColumn::Shortest ? shortest_text(store, mode) : hex_float_text(store, mode);
}

// The function that gives the column's lossless text for every value of
// the type, found once; none for the Exact column and integers.  The
// Value text of a floating type of the IEEE rules is its shortest text
// where it has one (the special values' words otherwise), so that the View
// column takes the same function, and the Value text where it gives none.
LosslessText lossless_for(const TypeMode& mode, ValueColumn column) {
  if (mode.is_integer()) return nullptr;
  if (column == ValueColumn::Shortest || (column == ValueColumn::View && mode.rules == TextRules::Ieee))
    return shortest_text_for(mode);
  if (column == ValueColumn::Hex) return hex_float_text_for(mode);
  return nullptr;
}

// The canonical encoding of the value an x87 pseudo-denormal, unnormal or
// pseudo-zero denotes: a step away and back, since the steps go from the
// value the bits denote (towards zero last, so that a zero keeps its sign).
std::optional<ValueStore> canonical_encoding(const ValueStore& store, bool negative) {
  // For a negative value, away from zero is Down. A negative pseudo-zero steps Down to the
  // smallest negative denormal and Up again to -0; in the other order it would come back from the
  // positive side as +0.
  const StepDirection away = negative ? StepDirection::Down : StepDirection::Up;
  const StepDirection back = negative ? StepDirection::Up : StepDirection::Down;
  if (const std::optional<ValueStore> step = neighbour(store, TypeMode::LongDouble, away))
    return neighbour(*step, TypeMode::LongDouble, back);
  return std::nullopt;
}

// The value column's text when it is not the Value field's: `exact` holds
// it when it is an exact decimal text.
std::string_view lossless_text(const ValueStore& store, const TypeMode& mode, ValueColumn column, FieldText& text,
                               ExactDecimalBuffer& exact) {
  if (mode.is_integer()) {
    text = value_text(store, mode, LongDoubleText::Selection);  // the integer in decimal
    return text.view();
  }
  if (column == ValueColumn::Exact) {
    if (const std::optional<std::string_view> digits = exact_decimal(store, mode, exact)) return *digits;
  } else if (std::optional<FieldText> t = lossless_of(store, mode, column)) {
    text = *t;
    return text.view();
  }
  const std::optional<EncodingAnatomy> anatomy = encoding_anatomy(store, mode);
  if (!anatomy) return "nan";
  switch (anatomy->encoding_class) {
    case EncodingClass::Infinity: return anatomy->sign ? "-inf" : "inf";
    case EncodingClass::ReservedOperand: return "reserved";
    case EncodingClass::Unnormalized:  // IBM, below its least normalized value: no text reads back to it
      text = value_text(store, mode, LongDoubleText::Selection);
      return text.view();
    case EncodingClass::PseudoDenormal:
    case EncodingClass::Unnormal:
    case EncodingClass::PseudoZero:
      if (const std::optional<ValueStore> canonical = canonical_encoding(store, anatomy->sign))
        if (std::optional<FieldText> t = lossless_of(*canonical, mode, column)) {
          text = *t;
          return text.view();
        }
      break;
    default: break;
  }
  return "nan";  // the NaNs, and the pseudo-infinities and pseudo-NaNs the 387 reads as NaNs
}

Parsed<DumpRequest> parse_dump(int argc, char* const argv[]) {
  DumpRequest request;
  OptionScanner scan(argc, argv, kDumpOptions);
  for (ScannedOption o; scan.next(o);) {
    std::optional<std::string> error;
    switch (o.id) {
      case Packed: request.packed = true; break;
      case Class: request.stream.format.class_column = true; break;
      case Help: return Shown::Help;
      case Version: return Shown::Version;
      case kOperand:
        if (request.file != nullptr) error = "only one FILE may be given, not also " + quoted(o.argument);
        request.file = o.argument;
        break;
      default: error = take_stream_option(request.stream, o.id, o.argument); break;
    }
    if (error) return UsageError{*error};
  }
  if (!scan.error().empty()) return UsageError{scan.error()};

  const TypeMode& info = request.stream.mode;
  ValueLayout& layout = request.stream.layout;
  if (request.packed) {
    if (!info.format || info.format->value_bits() > 4)
      return UsageError{"--packed needs a type of at most 4 bits (float4-e2m1fn), not " +
                        with_article(info.command_name)};
    request.packed_count = layout.count;
    layout.count = layout.count / 2 + layout.count % 2;  // bytes
  }
  if (std::optional<std::string> error = finish_stream_request(request.stream)) return UsageError{*error};
  return request;
}

void report_end(const ValueReader& reader, const StreamRequest& request, StreamSession& session) {
  switch (reader.end()) {
    case ValueEnd::LeftOver: {
      const std::size_t bytes = reader.left_over_bytes();
      std::string text = std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") + " left over at offset ";
      append_hex(text, reader.left_over_offset(), 8);
      text += ", fewer than the " + std::to_string(request.layout.size) + " bytes of " +
              with_article(request.mode.command_name);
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

// Calls use(text) with the value column's text, made where it stays (a
// copy of a text just written byte by byte would wait for its stores): by
// `lossless` (lossless_for's) where it gives one, else the View column's
// Value text, else as value_column_text gives it.
template <typename Use>
[[gnu::always_inline]] inline void with_value_column(const ValueStore& store, const TypeMode& mode, ValueColumn column,
                                                     LosslessText lossless, ExactDecimalBuffer& exact, Use use) {
  if (lossless != nullptr)
    if (const std::optional<FieldText> text = lossless(store, mode)) {
      use(text->view());
      return;
    }
  if (column == ValueColumn::View) {
    const FieldText text = value_text(store, mode, LongDoubleText::Selection);
    use(text.view());
    return;
  }
  FieldText text;
  use(lossless_text(store, mode, column, text, exact));
}

// The part of a dump line after its offset: "\tHEX\tVALUE[\tCLASS]\n", or
// in JSON ',"hex":..,"value":..,"class":..}\n', as append_dump_line writes
// them (for the table of a 1-byte type's lines).
template <typename Text>
[[gnu::always_inline]] inline void append_line_tail(Text& out, const ValueStore& store, const TypeMode& mode,
                                                    const DumpFormat& format, LosslessText lossless,
                                                    ExactDecimalBuffer& exact) {
  const FieldText hex = hex_column_text(store, mode);
  if (format.json) {
    out.append(",");
    append_json_string(out, "hex");
    out.push_back(':');
    append_json_string(out, hex.view());
    out.push_back(',');
    append_json_string(out, "value");
    out.push_back(':');
    with_value_column(store, mode, format.value, lossless, exact,
                      [&](std::string_view value) { append_json_string(out, value); });
    out.push_back(',');
    append_json_string(out, "class");
    out.push_back(':');
    append_json_string(out, encoding_anatomy(store, mode)->class_name);
    out.append("}\n");
    return;
  }
  out.push_back('\t');
  out.append(hex.view());
  out.push_back('\t');
  with_value_column(store, mode, format.value, lossless, exact, [&](std::string_view value) { out.append(value); });
  if (format.class_column) {
    out.push_back('\t');
    out.append(encoding_anatomy(store, mode)->class_name);
  }
  out.push_back('\n');
}

[[gnu::always_inline]] inline void append_line_head(TextBuffer& out, std::uint64_t offset, const DumpFormat& format) {
  if (format.json) {
    out.append("{");
    append_json_string(out, "offset");
    out.push_back(':');
    append_decimal(out, offset);
    return;
  }
  append_hex(out, offset, 8);
}

}  // namespace

FieldText hex_column_text(const ValueStore& store, const TypeMode& mode) {
  if (mode.byte_order() == ByteOrder::LittleEndian) return format_reversed(store, mode.bytes);
  if (mode.byte_order() == ByteOrder::VaxWords && mode.bytes == 8) {
    // VAX's 16-bit words in the other order are the encoding
    // least significant byte first, as the little-endian image is.
    std::uint64_t words;
    std::memcpy(&words, store.bytes.data(), 8);
    if constexpr (std::endian::native == std::endian::big) words = __builtin_bswap64(words);
    words = words << 32 | words >> 32;
    words = (words & 0x0000ffff0000ffff) << 16 | (words >> 16 & 0x0000ffff0000ffff);
    if constexpr (std::endian::native == std::endian::big) words = __builtin_bswap64(words);
    ValueStore encoding;
    std::memcpy(encoding.bytes.data(), &words, 8);
    return format_reversed(encoding, 8);
  }
  return format_significance_order(store, mode.bytes, mode.byte_order());
}

std::string_view value_column_text(const ValueStore& store, const TypeMode& mode, ValueColumn column, FieldText& text,
                                   ExactDecimalBuffer& exact) {
  if (column == ValueColumn::View) return (text = value_text(store, mode, LongDoubleText::Selection)).view();
  return lossless_text(store, mode, column, text, exact);
}

std::size_t max_value_column(const TypeMode& mode, ValueColumn column) {
  // A field's text, or for --value=exact an exact decimal's.
  return !mode.is_integer() && column == ValueColumn::Exact ? kMaxExactDecimal : FieldText::kCapacity;
}

std::size_t max_dump_line(const TypeMode& mode, const DumpFormat& format) {
  const TypeMode& info = mode;
  const std::size_t value = max_value_column(mode, format.value);
  const auto hex = static_cast<std::size_t>(3 * info.bytes - 1);
  if (format.json)  // {"offset":N,"hex":"..","value":"..","class":".."} and the LF; no text needs escapes
    return 2 + 9 + 20 + 8 + hex + 12 + value + 12 + kMaxClassName + 2;
  return 16 + 1 + hex + 1 + value + 1 + kMaxClassName + 1;
}

void append_dump_line(TextBuffer& out, std::uint64_t offset, const ValueStore& store, const TypeMode& mode,
                      const DumpFormat& format, ExactDecimalBuffer& exact) {
  append_line_head(out, offset, format);
  append_line_tail(out, store, mode, format, lossless_for(mode, format.value), exact);
}

// The line tails of a 1-byte type, each made the first time its byte
// comes: 256 encodings at most, so a file of them costs a copy a value.
class DumpLines::ByteTails {
 public:
  void append(TextBuffer& out, std::uint8_t byte, const TypeMode& mode, const DumpFormat& format,
              LosslessText lossless, ExactDecimalBuffer& exact) {
    std::string& tail = tails_[byte];
    if (tail.empty()) {
      ValueStore store;
      store.bytes[0] = byte;
      append_line_tail(tail, store, mode, format, lossless, exact);
    }
    out.append(tail);
  }

 private:
  std::array<std::string, 256> tails_;
};

DumpLines::DumpLines(const TypeMode& mode, const DumpFormat& format, bool byte_tails)
    : mode_(&mode),
      format_(format),
      lossless_(lossless_for(mode, format.value)),
      exact_(std::make_unique<ExactDecimalBuffer>()),
      byte_tails_(byte_tails && mode.bytes == 1 ? std::make_unique<ByteTails>() : nullptr) {}
DumpLines::~DumpLines() = default;
DumpLines::DumpLines(DumpLines&&) noexcept = default;
DumpLines& DumpLines::operator=(DumpLines&&) noexcept = default;

void DumpLines::append(TextBuffer& out, std::uint64_t offset, const ValueStore& store) {
  append_line_head(out, offset, format_);
  if (byte_tails_)
    byte_tails_->append(out, store.bytes[0], *mode_, format_, lossless_, *exact_);
  else
    append_line_tail(out, store, *mode_, format_, lossless_, *exact_);
}

namespace {

// One job: consecutive values as the reader cut them, and their lines.
struct DumpSlot {
  DumpSlot(const DumpRequest& r, std::size_t capacity, std::size_t max_line)
      : request(&r),
        capacity(capacity),
        values(std::make_unique<std::uint8_t[]>(capacity * kMaxValueBytes)),
        lines(capacity * max_line * (r.packed ? 2 : 1)),
        writer(r.stream.mode, r.stream.format) {}

  const DumpRequest* request;
  std::size_t capacity;  // values a job holds
  std::uint64_t first_offset = 0;
  std::size_t count = 0;
  std::unique_ptr<std::uint8_t[]> values;
  TextBuffer lines;
  DumpLines writer;

  void line(std::uint64_t offset, const ValueStore& store) { writer.append(lines, offset, store); }

  void work() {
    const DumpRequest& r = *request;
    const StreamRequest& s = r.stream;
    const auto n = static_cast<std::size_t>(s.layout.size);
    const BytePermutation to_store = file_to_store(s.order, s.mode);
    lines.clear();
    ValueStore store;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* bytes = values.get() + i * n;
      const std::uint64_t offset = first_offset + i * s.layout.stride;
      if (r.packed) {
        // The byte's place among the values read, for --count.
        const std::uint64_t first_value = 2 * ((offset - s.layout.offset) / s.layout.stride);
        for (int nibble = 0; nibble < 2 && first_value + static_cast<unsigned>(nibble) < r.packed_count; ++nibble) {
          store.bytes[0] = static_cast<std::uint8_t>(bytes[0] >> (4 * nibble) & 0xf);
          line(offset, store);
        }
        continue;
      }
      to_store.apply(bytes, store.bytes.data());
      line(offset, store);
    }
  }
};

}  // namespace

int run_dump(int argc, char* const argv[], const CliEnvironment& env) {
  const Parsed<DumpRequest> parsed = parse_dump(argc, argv);
  if (const std::optional<int> status = answer_without_request(parsed, env)) return *status;
  const DumpRequest& request = std::get<DumpRequest>(parsed);
  const StreamRequest& stream = request.stream;

  StreamSession session(env);
  if (!session.open(request.file)) return session.finish();
  ValueReader reader(session.input(), session.read_buffer(), stream.layout);

  const std::size_t max_line = max_dump_line(stream.mode, stream.format);
  const std::size_t lines_per_value = request.packed ? 2 : 1;
  const std::size_t job_values =
      std::clamp<std::size_t>(kJobLineBytes / (max_line * lines_per_value), 1, kJobValues / lines_per_value);
  std::vector<DumpSlot> slots;
  slots.reserve(slot_count(env.workers));
  while (slots.size() < slot_count(env.workers)) slots.emplace_back(request, job_values, max_line);
  const bool written = run_in_order(
      std::span(slots), env.workers,
      [&](DumpSlot& slot) {
        slot.count = reader.read(slot.values.get(), slot.capacity, slot.first_offset);
        session.progress(reader.position());
        // Fewer only at the end, or while the input waits.
        return slot.count == slot.capacity ? Filled::More : reader.stalled() ? Filled::Stalled : Filled::End;
      },
      [&](const DumpSlot& slot) { return session.write(slot.lines.view()); });
  if (written) report_end(reader, stream, session);
  return session.finish();
}

}  // namespace quorvex
