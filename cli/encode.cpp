#include "encode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "char_classes.h"
#include "commit.h"
#include "decimal_parse.h"
#include "line_splitter.h"
#include "options.h"
#include "ordered_workers.h"
#include "stream_options.h"
#include "stream_session.h"
#include "text_buffer.h"
#include "usage.h"
#include "value_entry.h"

namespace quorvex {

namespace {

enum EncodeOption { Type, Raw, ByteOrderOption, Strict, Ieee, Help, Version, Packed };
constexpr OptionSpec kEncodeOptions[] = {
    {Type, 't', "type", true},  {Raw, 0, "raw", false},          {ByteOrderOption, 0, "byte-order", true},
    {Strict, 0, "strict", false}, {Ieee, 0, "ieee", false},      {Help, 'h', "help", false},
    {Version, 0, "version", false}, {Packed, 0, "packed", false},
};

struct EncodeRequest {
  TypeMode mode = TypeMode::Double;
  bool raw = false;
  std::optional<std::string_view> order_text;  // --byte-order, for --raw
  ByteArrangement order;                       // how --raw lays out each value's bytes
  bool packed = false;  // --packed: raw, two values of at most 4 bits a byte, the first in the low nibble
  ValueRules rules;
  const char* file = nullptr;
  // The longest line taken: the dialog's 34 characters for the five, 256
  // for the types read as C reads them and for --ieee.
  std::size_t limit = kMaxFieldText;
};

constexpr std::size_t kJobLines = 2048;
// A binary128's Hex text and its LF; raw bytes are fewer.
constexpr std::size_t kMaxEncodedLine = 47 + 1;
// How much of a line too long to take a message shows.
constexpr std::size_t kShownLineBytes = 48;
static_assert(kKeptLineBytes >= kMaxIeeeText, "the splitter must keep the longest line taken");
// "quorvex-cli: line N: longer than 256 characters: TEXT... (N characters)\n"
// with N up to 20 digits and TEXT the line or its shown start, escaped.
constexpr std::size_t kMaxLineMessage = 120 + kKeptLineBytes * kMaxEscapedByte;

// One job: consecutive lines as the splitter cut them (the kept start of
// each), and what they give: the output, and the messages with the place in
// the output where each belongs.
struct EncodeSlot {
  const EncodeRequest* request = nullptr;
  std::uint64_t first_number = 0;
  std::size_t count = 0;
  std::array<std::uint64_t, kJobLines> lengths{};
  std::array<std::size_t, kJobLines + 1> starts{};  // line i is texts[starts[i], starts[i + 1])
  TextBuffer texts{kJobLines * kKeptLineBytes};

  TextBuffer out{kJobLines * kMaxEncodedLine};
  TextBuffer messages{kJobLines * kMaxLineMessage};
  struct Mark {
    std::size_t out_end;      // the output before the message
    std::size_t message_end;  // the message's end in `messages`
  };
  std::array<Mark, kJobLines> marks{};
  std::size_t mark_count = 0;

  void add(const Line& line) {
    if (count == 0) {
      first_number = line.number;
      texts.clear();
    }
    lengths[count] = line.length;
    texts.append(line.text);
    starts[++count] = texts.size();
  }

  void work() {
    out.clear();
    messages.clear();
    mark_count = 0;
    ValueStore store;
    const BytePermutation to_file = store_to_file(request->order, request->mode);
    for (std::size_t i = 0; i < count; ++i)
      encode_line(first_number + i, texts.view(starts[i], starts[i + 1]), lengths[i], store, to_file);
  }

  // The one place that turns a line into output or a message.
  void encode_line(std::uint64_t number, std::string_view text, std::uint64_t length, ValueStore& store,
                   const BytePermutation& to_file) {
    const EncodeRequest& r = *request;
    if (length > r.limit) {
      reject(number, r.limit == kMaxFieldText ? "longer than 34 characters" : "longer than 256 characters",
             text.substr(0, kShownLineBytes), length);
      return;
    }
    if (r.raw) {
      if (const std::optional<std::string> refusal = store_value(store, r.mode, text, r.rules)) {
        reject(number, *refusal, text, length);
        return;
      }
      std::uint8_t bytes[kMaxArrangedBytes];
      to_file.apply(store.bytes.data(), bytes);
      out.append({reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(r.mode.bytes)});
      return;
    }
    const ValueEntry entry = enter_value(store, r.mode, text, r.rules);
    if (entry.refusal) {
      reject(number, *entry.refusal, text, length);
      return;
    }
    for (const FieldUpdate& u : entry.outcome.updates)
      if (u.field == FieldId::Hex) out.append(u.text.view());
    out.push_back('\n');
  }

  void reject(std::uint64_t number, std::string_view why, std::string_view text, std::uint64_t length) {
    messages.append("quorvex-cli: line ");
    append_decimal(messages, number);
    messages.append(": ");
    messages.append(why);
    messages.append(": ");
    append_escaped(messages, text);
    if (text.size() < length) {
      messages.append("... (");
      append_decimal(messages, length);
      messages.append(" characters)");
    }
    messages.push_back('\n');
    marks[mark_count++] = {out.size(), messages.size()};
  }
};

Parsed<EncodeRequest> parse_encode(int argc, char* const argv[]) {
  EncodeRequest request;
  OptionScanner scan(argc, argv, kEncodeOptions);
  for (ScannedOption o; scan.next(o);) {
    switch (o.id) {
      case Type:
        if (const std::optional<TypeMode> mode = type_mode_named(o.argument)) request.mode = *mode;
        else return UsageError{"unknown type " + quoted(o.argument)};
        break;
      case Raw: request.raw = true; break;
      case ByteOrderOption: request.order_text = o.argument; break;
      case Packed: request.packed = request.raw = true; break;
      case Strict: request.rules.strict = true; break;
      case Ieee: request.rules.ieee = true; break;
      case Help: return Shown::Help;
      case Version: return Shown::Version;
      case kOperand:
        if (request.file != nullptr) return UsageError{"only one FILE may be given, not also " + quoted(o.argument)};
        request.file = o.argument;
        break;
    }
  }
  if (!scan.error().empty()) return UsageError{scan.error()};
  if (request.packed && (!request.mode.format || request.mode.format->value_bits() > 4))
    return UsageError{"--packed needs a type of at most 4 bits (float4-e2m1fn), not " +
                      std::string(request.mode.command_name)};
  if (request.rules.ieee || request.mode.rules == TextRules::Ieee) request.limit = kMaxIeeeText;
  request.order = memory_arrangement(request.mode);
  if (request.order_text) {
    std::variant<ByteArrangement, std::string> order = byte_order_for(*request.order_text, request.mode);
    if (auto* error = std::get_if<std::string>(&order)) return UsageError{std::move(*error)};
    request.order = std::get<ByteArrangement>(order);
  }
  return request;
}

// What --packed writes: the values' bytes (one a value, the value in its
// low bits) two to a byte, the first in the low nibble; an odd one waits
// for the next, and the last goes out alone at the end.
class Packer {
 public:
  bool write(std::string_view values, StreamSession& session) {
    packed_.clear();
    for (const char c : values) {
      const auto nibble = static_cast<unsigned char>(static_cast<unsigned char>(c) & 0xf);
      if (pending_) {
        packed_.push_back(static_cast<char>(*pending_ | nibble << 4));
        pending_.reset();
      } else {
        pending_ = nibble;
      }
    }
    return session.write(packed_);
  }
  bool finish(StreamSession& session) {
    if (!pending_) return true;
    const char last = static_cast<char>(*pending_);
    pending_.reset();
    return session.write(std::string_view(&last, 1));
  }

 private:
  std::optional<unsigned char> pending_;
  std::string packed_;
};

// Writes a job's output with its messages in between, in line order;
// messages with no output between them go in one write.
bool write_slot(const EncodeSlot& slot, StreamSession& session, Packer* packer) {
  const auto write = [&](std::string_view out) { return packer ? packer->write(out, session) : session.write(out); };
  std::size_t out_begin = 0, message_begin = 0;
  for (std::size_t i = 0; i < slot.mark_count; ++i) {
    const EncodeSlot::Mark& m = slot.marks[i];
    if (i + 1 < slot.mark_count && slot.marks[i + 1].out_end == m.out_end) continue;
    if (!write(slot.out.view(out_begin, m.out_end))) return false;
    session.report(slot.messages.view(message_begin, m.message_end), kExitRejected);
    out_begin = m.out_end;
    message_begin = m.message_end;
  }
  return write(slot.out.view(out_begin, slot.out.size()));
}

}  // namespace

int run_encode(int argc, char* const argv[], const CliEnvironment& env) {
  const Parsed<EncodeRequest> parsed = parse_encode(argc, argv);
  if (const std::optional<int> status = answer_without_request(parsed, env)) return *status;
  const EncodeRequest& request = std::get<EncodeRequest>(parsed);
  // Raw bytes would drive a terminal (27 91 50 74 clears it): refused, as
  // gzip refuses to write compressed data there, unless standard output
  // is redirected.
  if (request.raw && env.standard_output_is_terminal)
    return usage_error(env, "--raw: binary output not written to a terminal (redirect standard output)");

  StreamSession session(env);
  if (request.raw) session.values_of(static_cast<std::size_t>(request.mode.bytes));
  if (!session.open(request.file)) return session.finish();
  LineSplitter splitter(session.input(), session.read_buffer());

  std::vector<EncodeSlot> slots(slot_count(env.workers));
  for (EncodeSlot& slot : slots) slot.request = &request;
  Line line;
  Packer packer;
  Packer* const packing = request.packed ? &packer : nullptr;
  const bool written = run_in_order(
      std::span(slots), env.workers,
      [&](EncodeSlot& slot) {
        slot.count = 0;
        bool more = true;
        while (slot.count < kJobLines && (more = splitter.next(line))) slot.add(line);
        session.progress(splitter.position());
        return more ? Filled::More : splitter.stalled() ? Filled::Stalled : Filled::End;
      },
      [&](const EncodeSlot& slot) { return write_slot(slot, session, packing); });
  if (written && packing) packing->finish(session);
  if (written && splitter.error() != 0) session.read_failed(splitter.error());
  return session.finish();
}

}  // namespace quorvex
