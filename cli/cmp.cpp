#include "cmp.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dump.h"
#include "encoding_anatomy.h"
#include "order_key.h"
#include "hex_text.h"
#include "json_text.h"
#include "ordered_workers.h"
#include "stream_options.h"
#include "stream_session.h"
#include "text_buffer.h"
#include "tolerance.h"
#include "ulp_distance.h"
#include "usage.h"
#include "value_reader.h"

namespace quorvex {

namespace {

enum CmpOption { NanUnequal, Help, Version };
constexpr OptionSpec kCmpOptions[] = {
    kTypeSpec,        kStrideSpec,     kOffsetSpec,          kCountSpec,
    kBigEndianSpec,   kByteOrderSpec,  kValueColumnSpec,     kJsonSpec,
    kUlpsSpec,        kAbsSpec,        kRelSpec,
    {NanUnequal, 0, "nan-unequal", false},
    {Help, 'h', "help", false},        {Version, 0, "version", false},
};

struct CmpRequest {
  StreamRequest stream;
  bool nan_unequal = false;
  const char* files[2] = {nullptr, nullptr};
};

Parsed<CmpRequest> parse_cmp(int argc, char* const argv[]) {
  CmpRequest request;
  std::vector<const char*> operands;
  OptionScanner scan(argc, argv, kCmpOptions);
  for (ScannedOption o; scan.next(o);) {
    std::optional<std::string> error;
    switch (o.id) {
      case NanUnequal: request.nan_unequal = true; break;
      case Help: return Shown::Help;
      case Version: return Shown::Version;
      case kOperand: operands.push_back(o.argument); break;
      default: error = take_stream_option(request.stream, o.id, o.argument); break;
    }
    if (error) return UsageError{*error};
  }
  if (!scan.error().empty()) return UsageError{scan.error()};
  if (operands.size() < 2) return UsageError{operands.empty() ? "missing FILE1 and FILE2" : "missing FILE2"};
  if (operands.size() > 2) return UsageError{"only FILE1 and FILE2 may be given, not also " + quoted(operands[2])};
  const auto standard_input = [](const char* name) { return std::string_view(name) == "-"; };
  if (standard_input(operands[0]) && standard_input(operands[1]))
    return UsageError{"FILE1 and FILE2 may not both be standard input"};
  request.files[0] = operands[0];
  request.files[1] = operands[1];
  if (std::optional<std::string> error = finish_stream_request(request.stream)) return UsageError{*error};
  return request;
}

// The farthest distance of a job, or of all, and the first offset where
// it is.
struct Farthest {
  std::optional<UlpDistance> distance;
  std::uint64_t offset = 0;
  void take(const UlpDistance& d, std::uint64_t at) {
    if (distance && !farther(d, *distance)) return;
    distance = d;
    offset = at;
  }
};

// A job holds this many pairs, and lines of about kJobLineBytes at most:
// far fewer than the pairs where many differ, so that a job whose lines
// fill up stops at `resume`, and the writer goes on from there.
constexpr std::size_t kJobPairs = 16384;
constexpr std::size_t kJobLineBytes = 256 * 1024;
constexpr std::size_t kMaxValueBytes = sizeof(ValueStore::bytes);

// The longest line: offset, the two Hex texts, the two value texts, the
// distance ("-" and 39 digits) and the separators; as JSON with its keys.
std::size_t max_cmp_line(const StreamRequest& s) {
  const auto hex = static_cast<std::size_t>(3 * s.mode.bytes - 1);
  const std::size_t value = max_value_column(s.mode, s.format.value);
  if (s.format.json)  // {"offset":N,"hex1":"","hex2":"","value1":"","value2":"","ulps":""} and LF
    return 70 + 20 + 2 * hex + 2 * value + 40 + 1;
  return 16 + 1 + 2 * (hex + 1) + 2 * (value + 1) + 40 + 1;
}

// One job: consecutive pairs of values as the readers cut them, and the
// lines of those that differ.
struct CmpSlot {
  CmpSlot(const CmpRequest& r, std::size_t capacity, std::size_t max_line)
      : request(&r),
        to_store(file_to_store(r.stream.order, r.stream.mode)),
        capacity(capacity),
        max_line(max_line),
        values{std::make_unique_for_overwrite<std::uint8_t[]>(capacity * kMaxValueBytes),
               std::make_unique_for_overwrite<std::uint8_t[]>(capacity * kMaxValueBytes)},
        lines(std::max(kJobLineBytes, 2 * max_line)),
        exact(std::make_unique<ExactDecimalBuffer>()) {}

  const CmpRequest* request;
  BytePermutation to_store;
  std::size_t capacity;  // pairs a job holds
  std::size_t max_line;
  std::unique_ptr<std::uint8_t[]> values[2];
  std::uint64_t first_offset = 0;
  std::size_t count = 0;
  std::size_t resume = 0;  // the first pair not looked at yet
  TextBuffer lines;
  std::uint64_t differ = 0;
  Farthest farthest;
  std::unique_ptr<ExactDecimalBuffer> exact;

  void work() {
    resume = 0;
    differ = 0;
    farthest = {};
    scan();
  }

  // Compares the pairs from `resume` on, until the end or until the lines
  // may not hold one more.
  void scan() {
    const CmpRequest& r = *request;
    const StreamRequest& s = r.stream;
    const auto n = static_cast<std::size_t>(s.layout.size);
    lines.clear();
    ValueStore a, b;
    std::size_t i = resume;
    for (; i < count; ++i) {
      const std::uint8_t* x1 = values[0].get() + i * n;
      const std::uint8_t* x2 = values[1].get() + i * n;
      const std::uint64_t offset = first_offset + i * s.layout.stride;
      if (std::memcmp(x1, x2, n) == 0) [[likely]] {
        // The same bytes: the same value, but a NaN differs from itself
        // with --nan-unequal.
        if (!r.nan_unequal) {
          if (!farthest.distance) farthest.take({}, offset);
          continue;
        }
        to_store.apply(x1, a.bytes.data());
        if (order_key(a, s.mode)) {
          if (!farthest.distance) farthest.take({}, offset);
          continue;
        }
      }
      to_store.apply(x1, a.bytes.data());
      to_store.apply(x2, b.bytes.data());
      const UlpDistance d = ulp_distance(a, b, s.mode);
      const bool differs = differ_by(a, b, d);
      if (differs && lines.size() + max_line > lines.capacity()) break;
      if (differs || !d.nan) farthest.take(d, offset);
      if (differs) {
        ++differ;
        append_line(offset, a, b, d);
      }
    }
    resume = i;
  }

  // Whether two values differ, their bytes not being the same.
  bool differ_by(const ValueStore& a, const ValueStore& b, const UlpDistance& d) const {
    const CmpRequest& r = *request;
    const TypeMode& mode = r.stream.mode;
    const Tolerances& t = r.stream.tolerances;
    if (d.nan) return r.nan_unequal || order_key(a, mode) || order_key(b, mode);  // both NaNs are equal
    if (t.ulps && d.magnitude <= *t.ulps) return false;
    const WideValue v = stored_value(a, mode), x = stored_value(b, mode);
    // No canonical value between them: equal, or (IBM's unnormalized
    // values below the least normalized one) not.
    if (d.magnitude == 0 && equal_values(v, x)) return false;
    return !((t.abs && t.abs->within(v, x)) || (t.rel && t.rel->within(v, x)));
  }

  void append_line(std::uint64_t offset, const ValueStore& a, const ValueStore& b, const UlpDistance& d) {
    const StreamRequest& s = request->stream;
    const FieldText hex1 = hex_column_text(a, s.mode), hex2 = hex_column_text(b, s.mode);
    const FieldText ulps = ulp_distance_text(d);
    FieldText text;
    if (s.format.json) {
      JsonObject object(lines);
      object.number("offset", offset);
      object.string("hex1", hex1.view());
      object.string("hex2", hex2.view());
      object.string("value1", value_column_text(a, s.mode, s.format.value, text, *exact));
      object.string("value2", value_column_text(b, s.mode, s.format.value, text, *exact));
      object.string("ulps", ulps.view());
      object.close();
      lines.push_back('\n');
      return;
    }
    append_hex(lines, offset, 8);
    for (const std::string_view part : {hex1.view(), hex2.view()}) {
      lines.push_back('\t');
      lines.append(part);
    }
    lines.push_back('\t');
    lines.append(value_column_text(a, s.mode, s.format.value, text, *exact));
    lines.push_back('\t');
    lines.append(value_column_text(b, s.mode, s.format.value, text, *exact));
    lines.push_back('\t');
    lines.append(ulps.view());
    lines.push_back('\n');
  }
};

std::string counted(std::uint64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// A file's name as the EOF message shows it: as given, escaped.
std::string shown_name(const char* file) {
  std::string name;
  append_escaped(name, file);
  return name;
}

}  // namespace

int run_cmp(int argc, char* const argv[], const CliEnvironment& env) {
  const Parsed<CmpRequest> parsed = parse_cmp(argc, argv);
  if (const std::optional<int> status = answer_without_request(parsed, env)) return *status;
  const CmpRequest& request = std::get<CmpRequest>(parsed);
  const StreamRequest& stream = request.stream;

  StreamSession session(env);
  if (!session.open(request.files[0], request.files[1])) return session.finish();
  ValueReader readers[2] = {ValueReader(session.input(0), session.read_buffer(0), stream.layout),
                            ValueReader(session.input(1), session.read_buffer(1), stream.layout)};
  std::uint64_t read[2] = {0, 0};  // values each reader gave

  const std::size_t max_line = max_cmp_line(stream);
  std::vector<CmpSlot> slots;
  slots.reserve(slot_count(env.workers));
  while (slots.size() < slot_count(env.workers)) slots.emplace_back(request, kJobPairs, max_line);

  const auto n = static_cast<std::size_t>(stream.layout.size);
  std::uint64_t compared = 0, differ = 0;
  Farthest farthest;
  const bool written = run_in_order(
      std::span(slots), env.workers,
      [&](CmpSlot& slot) {
        // The first file's values as they come, then as many of the
        // second's, waiting for them if need be.
        std::uint64_t unused;
        const std::size_t first = readers[0].read(slot.values[0].get(), slot.capacity, slot.first_offset);
        std::size_t second = 0;
        while (second < first && readers[1].end() == ValueEnd::Reading)
          second += readers[1].read(slot.values[1].get() + second * n, first - second, unused);
        read[0] += first;
        read[1] += second;
        slot.count = second;
        session.progress(readers[0].position() + readers[1].position());
        if (second < first) return Filled::End;
        return first == slot.capacity ? Filled::More : readers[0].stalled() ? Filled::Stalled : Filled::End;
      },
      [&](CmpSlot& slot) {
        // The job's lines, then those of the pairs its lines had no room
        // for, formatted here.
        for (;;) {
          if (!session.write(slot.lines.view())) return false;
          if (slot.resume == slot.count) break;
          slot.scan();
        }
        compared += slot.count;
        differ += slot.differ;
        if (slot.farthest.distance) farthest.take(*slot.farthest.distance, slot.farthest.offset);
        return true;
      });
  if (!written) return session.finish();

  for (std::size_t k = 0; k < 2; ++k)
    if (readers[k].end() == ValueEnd::ReadError) {
      session.read_failed(readers[k].error(), k);
      return session.finish();
    }
  // Whether a file goes on after the other has ended: one more value.
  std::uint8_t probe[kMaxValueBytes];
  std::uint64_t unused;
  for (std::size_t k = 0; k < 2; ++k)
    if (read[k] == compared && readers[k].end() == ValueEnd::Reading) {
      read[k] += readers[k].read(probe, 1, unused);
      if (readers[k].end() == ValueEnd::ReadError) {
        session.read_failed(readers[k].error(), k);
        return session.finish();
      }
    }
  int status = differ > 0 ? kExitRejected : kExitSuccess;
  // The file that ends first: fewer whole values, or as many and fewer
  // bytes after them.
  std::optional<std::size_t> shorter;
  if (read[0] != read[1]) {
    shorter = read[0] < read[1] ? 0 : 1;
  } else {
    const std::size_t left[2] = {readers[0].end() == ValueEnd::LeftOver ? readers[0].left_over_bytes() : 0,
                                 readers[1].end() == ValueEnd::LeftOver ? readers[1].left_over_bytes() : 0};
    if (left[0] != left[1]) {
      shorter = left[0] < left[1] ? 0 : 1;
    } else if (left[0] > 0 && std::memcmp(readers[0].left_over(), readers[1].left_over(), left[0]) != 0) {
      std::string text = "cmp: the " + counted(left[0], "byte", "bytes") + " left over at offset ";
      append_hex(text, readers[0].left_over_offset(), 8);
      session.message(text + " differ", kExitRejected);
    }
  }
  if (shorter)
    session.message("cmp: EOF on " + shown_name(request.files[*shorter]) + " after " +
                        counted(compared, "value", "values"),
                    kExitRejected);
  std::string summary = "cmp: " + counted(compared, "value", "values") + " compared, " +
                        std::to_string(differ) + (differ == 1 ? " differs" : " differ");
  if (farthest.distance) {
    UlpDistance largest = *farthest.distance;
    largest.negative = false;
    const FieldText text = ulp_distance_text(largest);
    summary += ", largest |ULP distance| " + std::string(text.view().substr(text.view().front() == '+' ? 1 : 0)) +
               " at offset ";
    append_hex(summary, farthest.offset, 8);
  }
  session.message(summary, status);
  return session.finish();
}

}  // namespace quorvex
