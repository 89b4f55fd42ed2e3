// Fuzzes quorvex-cli's stream reader (dump, find, cmp) and line splitter
// (encode): any bytes, any options, any byte order, and the input split
// into reads of any sizes.  Aborts when
//   - the split run writes other bytes on standard output or standard error,
//     or ends with another status, than the same command reading all of its
//     input at once (with or without worker threads);
//   - dump prints another number of lines than the input's length, offset,
//     stride and count allow; encode prints and reports, between them,
//     another number of lines than the input has; find prints more lines
//     than there are values to look at, or than --count allows; cmp prints
//     more lines than it compares pairs, or any for a file against itself;
//   - dump in a byte order prints other lines than dump in memory order
//     of the same values with their bytes rearranged to it.
// Crashes and out-of-bounds accesses are the sanitizers' part.
//
// Input: a header of 5 bytes, then read sizes, then the stream:
//   byte 0   bit 0: dump (0) or encode (1), unless byte 5 says find or
//            cmp; bits 1 to 4 and 7 (the top bit of n): the type,
//            kAllTypeModes[n]; bits 5 and 6: --value (none, shortest,
//            exact, hex)
//   byte 1   bits: 0 --big-endian (encode: --ieee), 1 --raw (dump and find:
//            --class; cmp: --nan-unequal), 2 --strict (else --json), 3
//            --offset, 4 --count, 5 --stride (find: else --align), 6 and 7
//            both set: two worker threads
//   byte 2   the stride beyond the type's size (find: the alignment);
//            byte 3 the offset; byte 4 the count
//            find: byte 4 also picks VALUE and a tolerance, cmp a tolerance;
//            with --big-endian and byte 4's top bit, a byte order of the
//            letters shuffled by bytes 2 to 4 instead
//   byte 5   bits 0 to 5: K, then K bytes: the read sizes (0 read as 256),
//            used in turn; bits 6 and 7: find (1) or cmp (2, 3)
// cmp compares the stream's first half (standard input) with its second (a
// memory file).
#include <algorithm>
#include <cstddef>
#include <optional>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "cli.h"
#include "options.h"
#include "type_mode.h"

namespace {

using namespace quorvex;

[[noreturn]] void broken(const char* what, int line) {
  std::fprintf(stderr, "streams_fuzz.cpp:%d: MISMATCH: %s\n", line, what);
  std::abort();
}
#define CHECK(condition) \
  do {                   \
    if (!(condition)) broken(#condition, __LINE__); \
  } while (false)

class SplitInput final : public Input {
 public:
  SplitInput(std::string_view data, std::vector<std::size_t> pieces) : data_(data), pieces_(std::move(pieces)) {}
  IoResult read(char* buffer, std::size_t size) override {
    std::size_t n = std::min(size, data_.size() - at_);
    if (!pieces_.empty()) n = std::min(n, pieces_[turn_++ % pieces_.size()]);
    std::memcpy(buffer, data_.data() + at_, n);
    at_ += n;
    return {n, 0};
  }

 private:
  std::string_view data_;
  std::vector<std::size_t> pieces_;
  std::size_t at_ = 0, turn_ = 0;
};

class StringOutput final : public Output {
 public:
  int write(std::string_view text) override {
    this->text.append(text);
    return 0;
  }
  std::string text;
};

struct Run {
  int status;
  std::string out, err;
  bool operator==(const Run&) const = default;
};

Run run(std::vector<std::string> words, std::string_view input, std::vector<std::size_t> pieces, unsigned workers) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  SplitInput in(input, std::move(pieces));
  StringOutput out, err;
  const CliEnvironment env{in, out, err, false, false, monotonic_nanoseconds, workers};
  const int status = run_cli(static_cast<int>(argv.size()), argv.data(), env);
  return {status, std::move(out.text), std::move(err.text)};
}

std::size_t count_of(std::string_view text, char c) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), c)); }

// The letters of a byte order of n bytes, shuffled by `seed`.
std::string shuffled_order(int n, std::uint32_t seed) {
  std::string letters;
  for (int i = 0; i < n; ++i) letters += static_cast<char>('A' + i);
  for (int i = n - 1; i > 0; --i) {
    seed = seed * 1103515245 + 12345;
    std::swap(letters[static_cast<std::size_t>(i)], letters[(seed >> 16) % static_cast<std::uint32_t>(i + 1)]);
  }
  return letters;
}

// The bytes of each whole value of n bytes (from `offset`, every `stride`)
// moved from where `letters` puts them to little-endian order.
std::string to_little_endian(std::string_view input, std::size_t n, std::uint64_t offset, std::uint64_t stride,
                            const std::string& letters) {
  std::string out(input);
  for (std::uint64_t at = offset; at + n <= out.size(); at += stride)
    for (std::size_t i = 0; i < n; ++i)
      out[at + n - 1 - static_cast<std::size_t>(letters[i] - 'A')] = input[at + i];
  return out;
}

// A memory file holding `bytes`, by a path any process may open; closed
// with the object.
class MemoryFile {
 public:
  explicit MemoryFile(std::string_view bytes) : fd_(memfd_create("cmp", MFD_CLOEXEC)) {
    if (fd_ < 0 || ::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~MemoryFile() { ::close(fd_); }
  const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const int command = data[5] >> 6 == 0 ? data[0] & 1 : data[5] >> 6 == 1 ? 2 : 3;
  const bool encode = command == 1;
  const TypeMode& type = kAllTypeModes[((data[0] >> 1 & 15) | (data[0] >> 7) << 4) % kAllTypeModes.size()];
  static_assert(kAllTypeModes.size() == 32);
  const int value_column = data[0] >> 5 & 3;
  const std::uint8_t flags = data[1];
  const auto n = static_cast<std::uint64_t>(type.bytes);
  const std::uint64_t stride = flags & 32 ? n + data[2] : n;
  const std::uint64_t offset = flags & 8 ? data[3] : 0;
  const std::uint64_t count = flags & 16 ? data[4] : UINT64_MAX;
  const unsigned workers = (flags & 0xc0) == 0xc0 ? 2 : 0;
  std::size_t at = 6;
  std::vector<std::size_t> pieces;
  for (std::size_t k = 0; k < (data[5] & 63u) && at < size; ++k) pieces.push_back(data[at++] == 0 ? 256 : data[at - 1]);
  const std::string_view input(reinterpret_cast<const char*>(data + at), size - at);

  constexpr const char* kCommands[] = {"dump", "encode", "find", "cmp"};
  std::vector<std::string> words{"quorvex-cli", kCommands[command], "-t", std::string(type.command_name)};
  // A byte order other than the two of --big-endian.
  const bool reordered = !encode && (flags & 1) && (data[4] & 0x80);
  const std::string letters = shuffled_order(type.bytes, std::uint32_t{data[2]} << 16 | std::uint32_t{data[3]} << 8 | data[4]);
  const std::uint64_t align = 1 + data[2] % 17;
  // find's VALUE and the tolerances of find and cmp.
  constexpr const char* kValues[] = {"0", "1.5", "-1", "nan", "inf", "1e-300", "100", "0x1p-149"};
  constexpr const char* kTolerances[] = {nullptr, "--ulps=3", "--abs=0.5", "--rel=1e-3"};
  if (encode) {
    if (flags & 1) words.push_back("--ieee");
    if (flags & 2) words.push_back("--raw");
    if (flags & 4) words.push_back("--strict");
  } else {
    if (flags & 1) words.push_back(reordered ? "--byte-order=" + letters : "--big-endian");
    if (flags & 2) words.push_back(command == 3 ? "--nan-unequal" : "--class");
    if (flags & 4) words.push_back("--json");
    constexpr const char* kValueColumns[] = {nullptr, "--value=shortest", "--value=exact", "--value=hex"};
    if (value_column != 0) words.push_back(kValueColumns[value_column]);
    if (flags & 8) words.push_back("--offset=" + std::to_string(offset));
    if (flags & 16) words.push_back("--count=" + std::to_string(count));
    if (flags & 32) words.push_back("--stride=" + std::to_string(stride));
    else if (command == 2) words.push_back("--align=" + std::to_string(align));
    if (command >= 2 && kTolerances[data[4] >> 3 & 3] != nullptr) words.push_back(kTolerances[data[4] >> 3 & 3]);
    if (command == 2) words.insert(words.end(), {"--", kValues[data[4] & 7]});
  }
  // cmp: the first half on standard input, the second in a file.
  const std::string_view first_half = input.substr(0, input.size() / 2);
  const std::optional<MemoryFile> second_half =
      command == 3 ? std::optional<MemoryFile>(std::in_place, input.substr(input.size() / 2)) : std::nullopt;
  if (second_half) words.insert(words.end(), {"-", second_half->path()});
  const std::string_view stdin_input = command == 3 ? first_half : input;

  const Run whole = run(words, stdin_input, {}, 0);
  const Run split = run(words, stdin_input, pieces, workers);
  CHECK(split == whole);

  const std::uint64_t length = stdin_input.size();
  const std::uint64_t step = command == 2 && !(flags & 32) ? align : stride;
  const std::uint64_t fit = length >= offset + n ? (length - offset - n) / step + 1 : 0;
  if (command == 0) {
    CHECK(count_of(whole.out, '\n') == std::min(fit, count));
    if (reordered) {  // what dump makes of the values moved to little-endian order
      std::vector<std::string> plain(words);
      *std::find(plain.begin(), plain.end(), "--byte-order=" + letters) = "--byte-order=little";
      CHECK(run(plain, to_little_endian(input, n, offset, stride, letters), {}, 0) == whole);
    }
  } else if (command == 1) {
    if (!(flags & 2)) {
      const std::size_t lines = count_of(input, '\n') + (!input.empty() && input.back() != '\n' ? 1 : 0);
      CHECK(count_of(whole.out, '\n') + count_of(whole.err, '\n') == lines);
    }
  } else if (command == 2) {
    CHECK(count_of(whole.out, '\n') <= std::min(fit, flags & 16 ? count : UINT64_MAX));
    CHECK(whole.status == 2 || (whole.status == 0) == !whole.out.empty());
  } else {
    const std::uint64_t pairs = std::min(fit, count);
    CHECK(count_of(whole.out, '\n') <= pairs);
    // A file against itself: nothing differs, unless NaNs with --nan-unequal.
    const MemoryFile same(first_half);
    std::vector<std::string> self(words);
    self.back() = same.path();
    const Run itself = run(self, first_half, {}, 0);
    CHECK(itself.status == 2 || (flags & 2) || (itself.out.empty() && itself.status == 0));
  }
  return 0;
}
