#include "find.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "char_classes.h"
#include "dump.h"
#include "encoding_anatomy.h"
#include "order_key.h"
#include "ordered_workers.h"
#include "stream_options.h"
#include "stream_session.h"
#include "text_buffer.h"
#include "tolerance.h"
#include "usage.h"
#include "value_entry.h"
#include "value_reader.h"

namespace quorvex {

namespace {

enum FindOption { Align, Class, Range, Verbose, Help, Version };
constexpr OptionSpec kFindOptions[] = {
    kTypeSpec,
    {Align, 0, "align", true},
    kStrideSpec,
    kOffsetSpec,
    kCountSpec,
    kBigEndianSpec,
    kByteOrderSpec,
    {Class, 0, "class", true, true},
    kValueColumnSpec,
    kJsonSpec,
    kUlpsSpec,
    kAbsSpec,
    kRelSpec,
    {Range, 0, "range", true},
    {Verbose, 'v', "verbose", false},
    {Help, 'h', "help", false},
    {Version, 0, "version", false},
};

// The classes --class=C names: those of the table, and "nan" for every
// encoding that is not a number (the NaN classes, and the x87
// pseudo-infinities, which the 387 reads as NaNs).
struct ClassChoice {
  bool not_a_number = false;
  std::optional<EncodingClass> encoding_class;
};

// "quiet NaN", "quiet-nan" and "Quiet_NaN" alike.
std::string class_key(std::string_view name) {
  std::string key;
  for (const char c : name) key += c == '-' || c == '_' ? ' ' : static_cast<char>(ascii_lower(static_cast<unsigned char>(c)));
  return key;
}

std::optional<ClassChoice> class_named(std::string_view name) {
  const std::string key = class_key(name);
  if (key == "nan") return ClassChoice{true, std::nullopt};
  for (const EncodingClassInfo& info : kEncodingClasses)
    if (class_key(info.name) == key) return ClassChoice{false, info.encoding_class};
  return std::nullopt;
}

std::string class_names() {
  std::string names = "nan";
  for (const EncodingClassInfo& info : kEncodingClasses) {
    if (info.encoding_class == EncodingClass::NaN) continue;  // E4M3FN's, named by "nan" already
    std::string name(info.name);
    std::replace(name.begin(), name.end(), ' ', '-');
    for (char& c : name) c = static_cast<char>(ascii_lower(static_cast<unsigned char>(c)));
    names += ", " + name;
  }
  return names;
}

// What a value must be to match: a key in `keys` (when `by_key`), or not a
// number (when `not_a_number`); and of the class chosen, if one is.
struct Match {
  bool by_key = false;
  KeyInterval keys{};
  bool not_a_number = false;
  std::optional<ClassChoice> class_choice;

  // A value between two canonical ones (an IBM unnormalized value below
  // the least normalized one) has the key of the one below it: VALUE is
  // never it, a range holds it when it holds the one above too, --ulps
  // counts the canonical values up to it, --abs and --rel are asked.
  enum class Between { Never, InRange, Everything, Within } between = Between::Never;
  std::optional<KeyInterval> ulps_keys;
  Tolerances tolerances;
  WideValue value{};

  bool between_matches(uint128 key, const ValueStore& store, const TypeMode& mode) const {
    switch (between) {
      case Between::Never: return false;
      case Between::InRange: return keys.low <= key && key < keys.high;
      case Between::Everything: return true;
      case Between::Within: break;
    }
    if (ulps_keys && ulps_keys->low <= key && key <= ulps_keys->high) return true;
    const WideValue x = stored_value(store, mode);
    return (tolerances.abs && tolerances.abs->within(value, x)) || (tolerances.rel && tolerances.rel->within(value, x));
  }

  // The class, for a value whose key matches.
  bool class_matches(const ValueStore& store, const TypeMode& mode, bool has_key) const {
    if (!class_choice) return true;
    if (class_choice->not_a_number) return !has_key && stored_value(store, mode).kind == ValueClass::NaN;
    return encoding_anatomy(store, mode)->encoding_class == *class_choice->encoding_class;
  }
};

struct FindRequest {
  StreamRequest stream;                  // layout.count unused: --count counts matches
  std::optional<std::uint64_t> align;
  std::optional<std::uint64_t> max_matches;
  std::optional<ClassChoice> class_choice;
  bool class_column = false;             // --class without C
  std::optional<std::string_view> range_text;
  const char* value = nullptr;           // VALUE
  const char* file = nullptr;
  bool verbose = false;
  Match match;
  std::uint64_t step = 1;                // from one value that may match to the next
};

// The value of a VALUE (or an end of --range) for `mode`.
std::variant<ValueStore, std::string> value_for(std::string_view text, const TypeMode& mode, std::string_view what) {
  if (const std::optional<ValueStore> store = read_ieee_value(mode, text)) return *store;
  return "invalid " + std::string(what) + " " + quoted(text) + " for " + with_article(mode.command_name);
}

// The keys of --range=A:B; an empty end is the end of the type's values.
std::variant<KeyInterval, std::string> range_keys(std::string_view text, const TypeMode& mode) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return "--range takes A:B, not " + quoted(text);
  KeyInterval keys{0, largest_order_key(mode)};
  for (const bool low : {true, false}) {
    const std::string_view end = low ? text.substr(0, colon) : text.substr(colon + 1);
    if (end.empty()) continue;
    std::variant<ValueStore, std::string> value = value_for(end, mode, "end of --range");
    if (auto* error = std::get_if<std::string>(&value)) return std::move(*error);
    const std::optional<uint128> key = order_key(std::get<ValueStore>(value), mode);
    if (!key) return "an end of --range may not be a NaN: " + quoted(text);
    (low ? keys.low : keys.high) = *key;
  }
  return keys;
}

// What VALUE and its tolerances match.
std::optional<std::string> value_match(FindRequest& r) {
  const TypeMode& mode = r.stream.mode;
  std::variant<ValueStore, std::string> value = value_for(r.value, mode, "VALUE");
  if (auto* error = std::get_if<std::string>(&value)) return std::move(*error);
  const ValueStore& store = std::get<ValueStore>(value);
  const std::optional<uint128> key = order_key(store, mode);
  if (!key) {
    r.match.not_a_number = true;
    return std::nullopt;
  }
  r.match.by_key = true;
  KeyInterval& keys = r.match.keys;
  keys = {*key, *key};
  const Tolerances& t = r.stream.tolerances;
  if (t.ulps) {
    const uint128 largest = largest_order_key(mode);
    keys.low = *key >= *t.ulps ? *key - *t.ulps : 0;
    keys.high = largest - *key >= *t.ulps ? *key + *t.ulps : largest;
    r.match.ulps_keys = keys;
  }
  if (t.any()) {
    r.match.between = Match::Between::Within;
    r.match.tolerances = t;
    r.match.value = stored_value(store, mode);
  }
  for (const std::optional<Tolerance>& e : {t.abs, t.rel}) {
    if (!e) continue;
    const KeyInterval within = keys_within(store, mode, *e);
    keys = {std::min(keys.low, within.low), std::max(keys.high, within.high)};
  }
  return std::nullopt;
}

Parsed<FindRequest> parse_find(int argc, char* const argv[]) {
  FindRequest request;
  std::vector<const char*> operands;
  OptionScanner scan(argc, argv, kFindOptions);
  for (ScannedOption o; scan.next(o);) {
    std::optional<std::string> error;
    switch (o.id) {
      case Align:
        if (const std::optional<std::uint64_t> n = parse_count(o.argument); n && *n > 0) request.align = *n;
        else error = "invalid number " + quoted(o.argument) + " for --align";
        break;
      case kCountOption: error = take(count_option(o.argument, "count"), request.max_matches); break;
      case Class:
        if (o.argument == nullptr) request.class_column = true;
        else if (const std::optional<ClassChoice> choice = class_named(o.argument)) request.class_choice = choice;
        else error = "unknown class " + quoted(o.argument) + " (" + class_names() + ")";
        break;
      case Range: request.range_text = o.argument; break;
      case Verbose: request.verbose = true; break;
      case Help: return Shown::Help;
      case Version: return Shown::Version;
      case kOperand: operands.push_back(o.argument); break;
      default: error = take_stream_option(request.stream, o.id, o.argument); break;
    }
    if (error) return UsageError{*error};
  }
  if (!scan.error().empty()) return UsageError{scan.error()};

  // VALUE first, unless --range or --class=C says what matches.
  const bool by_value = !request.range_text && !request.class_choice;
  std::size_t next = 0;
  if (by_value) {
    if (operands.empty()) return UsageError{"missing VALUE (or --range=A:B, --class=C)"};
    request.value = operands[next++];
  }
  if (next < operands.size()) request.file = operands[next++];
  if (next < operands.size()) return UsageError{"only one FILE may be given, not also " + quoted(operands[next])};
  if (request.stream.tolerances.any() && request.value == nullptr)
    return UsageError{"--ulps, --abs and --rel need a VALUE"};
  if (request.align && request.stream.stride) return UsageError{"--align and --stride exclude each other"};

  if (std::optional<std::string> error = finish_stream_request(request.stream)) return UsageError{*error};
  request.stream.format.class_column = request.class_column;
  // Every byte offset (--align=1) unless told otherwise.
  request.step = request.stream.stride ? request.stream.layout.stride : request.align.value_or(1);
  request.stream.layout.stride = request.step;
  request.match.class_choice = request.class_choice;
  if (request.value != nullptr) {
    if (std::optional<std::string> error = value_match(request)) return UsageError{*error};
  } else if (request.range_text) {
    std::variant<KeyInterval, std::string> keys = range_keys(*request.range_text, request.stream.mode);
    if (auto* error = std::get_if<std::string>(&keys)) return UsageError{std::move(*error)};
    request.match.by_key = true;
    request.match.keys = std::get<KeyInterval>(keys);
    request.match.between = Match::Between::InRange;
  } else {  // --class=C alone: every value, of that class
    request.match.by_key = true;
    request.match.keys = {0, largest_order_key(request.stream.mode)};
    request.match.not_a_number = true;
    request.match.between = Match::Between::Everything;
  }
  return request;
}

// The encoding of N bytes, little- or big-endian, as one load.
template <int N, bool BigEndian>
std::uint64_t load(const std::uint8_t* p) {
  using Word = std::conditional_t<N == 8, std::uint64_t,
                                  std::conditional_t<N == 4, std::uint32_t, std::conditional_t<N == 2, std::uint16_t, std::uint8_t>>>;
  Word w;
  std::memcpy(&w, p, N);
  if constexpr (N > 1 && BigEndian == (std::endian::native == std::endian::little)) {
    if constexpr (N == 8) w = __builtin_bswap64(w);
    if constexpr (N == 4) w = __builtin_bswap32(w);
    if constexpr (N == 2) w = __builtin_bswap16(w);
  }
  return w;
}

// A job: a window of the input, the values in it that may match, and the
// lines of those that do.  The lines have room for many, not all: a job
// whose lines fill up stops at `resume`, and the writer goes on from there.
constexpr std::size_t kWindowBytes = 128 * 1024;
constexpr std::size_t kLineBytes = 128 * 1024;
// The shortest line: offset, tab, two hex digits, tab, one character, LF.
constexpr std::size_t kShortestLine = 8 + 1 + 2 + 1 + 1 + 1;

struct FindSlot {
  FindSlot(const FindRequest& r, std::size_t window_bytes, std::size_t max_line)
      : request(&r),
        to_store(file_to_store(r.stream.order, r.stream.mode)),
        window_bytes(window_bytes),
        max_line(max_line),
        window(std::make_unique_for_overwrite<std::uint8_t[]>(window_bytes)),
        lines(std::max(kLineBytes, 2 * max_line)),
        match_index(lines.capacity() / kShortestLine + 1),
        exact(std::make_unique<ExactDecimalBuffer>()) {}

  const FindRequest* request;
  BytePermutation to_store;
  std::size_t window_bytes, max_line;
  std::unique_ptr<std::uint8_t[]> window;
  std::uint64_t first_offset = 0;
  std::size_t count = 0;   // values that begin in the window and lie whole in it
  std::size_t resume = 0;  // the first value not looked at yet
  TextBuffer lines;
  std::vector<std::uint32_t> match_index;  // each line's value
  std::size_t matches = 0;
  std::unique_ptr<ExactDecimalBuffer> exact;

  void work() {
    resume = 0;
    scan();
  }

  // Looks at the values from `resume` on, until the end or until the
  // lines may not hold one more.
  void scan() {
    lines.clear();
    matches = 0;
    const StreamRequest& s = request->stream;
    const std::optional<KeyBits> bits = key_bits(s.mode);
    if (!bits || s.mode.bytes > 8) {
      scan_with<true>([&](const std::uint8_t* p, ValueStore& store) {
        to_store.apply(p, store.bytes.data());
        return order_key(store, s.mode);
      });
      return;
    }
    // Keys straight from the bytes: at once for the two usual orders.
    const bool little = s.order == little_endian_arrangement(s.mode.bytes), big = s.order == big_endian_arrangement(s.mode.bytes);
    switch (little ? s.mode.bytes : big ? -s.mode.bytes : 0) {
      case 1: return scan_bits<1, false>(*bits);
      case 2: return scan_bits<2, false>(*bits);
      case 4: return scan_bits<4, false>(*bits);
      case 8: return scan_bits<8, false>(*bits);
      case -2: return scan_bits<2, true>(*bits);
      case -4: return scan_bits<4, true>(*bits);
      case -8: return scan_bits<8, true>(*bits);
      default: break;
    }
    const KeyBits k = *bits;
    scan_with([&](const std::uint8_t* p, ValueStore&) {
      return key_of_bits(static_cast<std::uint64_t>(read_encoding(p, s.order)), k);
    });
  }

  template <int N, bool BigEndian>
  void scan_bits(const KeyBits& k) {
    scan_with([&](const std::uint8_t* p, ValueStore&) { return key_of_bits(load<N, BigEndian>(p), k); });
  }

  // The scan itself, with the key of the value at p from `key_of(p,
  // store)`, which may fill the store; a value whose key matches goes into
  // the store, the one way a file's bytes go there.  `kBetween`: the keys
  // come through the values, and a value between two canonical ones may
  // lie at the interval's edge (the key below it, or the highest).
  template <bool kBetween = false, class KeyOf>
  void scan_with(KeyOf key_of) {
    const FindRequest& r = *request;
    const StreamRequest& s = r.stream;
    // The match's keys in the scan's word.
    using Word = typename std::invoke_result_t<KeyOf, const std::uint8_t*, ValueStore&>::value_type;
    const auto low = static_cast<Word>(r.match.keys.low), high = static_cast<Word>(r.match.keys.high);
    const bool by_key = r.match.by_key, not_a_number = r.match.not_a_number;
    ValueStore store;
    std::size_t i = resume;
    for (; i < count; ++i) {
      const std::uint8_t* p = window.get() + i * r.step;
      const std::optional<Word> key = key_of(p, store);
      bool match = key ? by_key && low <= *key && *key <= high : not_a_number;
      if constexpr (kBetween) {
        if (key && by_key && *key + 1 >= low && *key <= high && !key_is_exact(store, s.mode))
          match = r.match.between_matches(*key, store, s.mode);
      }
      if (!match) [[likely]]
        continue;
      to_store.apply(p, store.bytes.data());
      if (!r.match.class_matches(store, s.mode, key.has_value())) continue;
      if (lines.size() + max_line > lines.capacity()) break;
      append_dump_line(lines, first_offset + i * r.step, store, s.mode, s.format, *exact);
      match_index[matches++] = static_cast<std::uint32_t>(i);
    }
    resume = i;
  }
};

std::string plural(std::uint64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

int run_find(int argc, char* const argv[], const CliEnvironment& env) {
  const Parsed<FindRequest> parsed = parse_find(argc, argv);
  if (const std::optional<int> status = answer_without_request(parsed, env)) return *status;
  const FindRequest& request = std::get<FindRequest>(parsed);
  const StreamRequest& stream = request.stream;

  StreamSession session(env);
  if (!session.open(request.file)) return session.finish();
  ValueReader reader(session.input(), session.read_buffer(), stream.layout);

  // A window holds as many values as fit in kWindowBytes, at least one.
  const auto n = static_cast<std::uint64_t>(stream.mode.bytes);
  const std::uint64_t per_window = request.step >= kWindowBytes ? 1 : (kWindowBytes - n) / request.step + 1;
  const auto window_bytes = static_cast<std::size_t>((per_window - 1) * request.step + n);
  const std::size_t max_line = max_dump_line(stream.mode, stream.format);
  std::vector<FindSlot> slots;
  slots.reserve(slot_count(env.workers));
  while (slots.size() < slot_count(env.workers)) slots.emplace_back(request, window_bytes, max_line);

  const std::uint64_t max_matches = request.max_matches.value_or(UINT64_MAX);
  std::uint64_t matches = 0, looked_at = 0;
  bool enough = max_matches == 0;
  // Writes a job's lines, or as many as --count leaves, then the rest of
  // its values (formatted here) if its lines filled up.
  const auto write_slot = [&](FindSlot& slot) {
    for (;;) {
      const std::uint64_t room = max_matches - matches;
      if (slot.matches >= room && slot.matches > 0) {
        // The lines up to the room-th match's end.
        std::size_t end = 0;
        for (std::uint64_t k = 0; k < room; ++k) end = slot.lines.view().find('\n', end) + 1;
        matches += room;
        looked_at += slot.match_index[static_cast<std::size_t>(room - 1)] + 1;
        enough = true;
        session.write(slot.lines.view(0, end));
        return false;
      }
      matches += slot.matches;
      if (!session.write(slot.lines.view())) return false;
      if (slot.resume == slot.count) break;
      slot.scan();
    }
    looked_at += slot.count;
    return true;
  };
  const bool written = enough || run_in_order(
      std::span(slots), env.workers,
      [&](FindSlot& slot) {
        const std::size_t bytes = reader.read_window(slot.window.get(), slot.window_bytes, slot.first_offset);
        slot.count = reader.values_in_window(bytes);
        session.progress(reader.position());
        return bytes == slot.window_bytes ? Filled::More : reader.stalled() ? Filled::Stalled : Filled::End;
      },
      write_slot);
  if (written && !enough && reader.end() == ValueEnd::ReadError) session.read_failed(reader.error());
  if (request.verbose && (written || enough))
    session.report("quorvex-cli: find: " + plural(matches, "match", "matches") + " among " +
                       plural(looked_at, "value", "values") + "\n",
                   kExitSuccess);
  const int status = session.finish();
  return status != kExitSuccess ? status : matches > 0 ? kExitSuccess : kExitRejected;
}

}  // namespace quorvex
