// Fuzzes quorvex-cli's stream reader (dump) and line splitter (encode):
// any bytes, any options, and the input split into reads of any sizes.
// Aborts when
//   - the split run writes other bytes on standard output or standard error,
//     or ends with another status, than the same command reading all of its
//     input at once (with or without worker threads);
//   - dump prints another number of lines than the input's length, offset,
//     stride and count allow; encode prints and reports, between them,
//     another number of lines than the input has.
// Crashes and out-of-bounds accesses are the sanitizers' part.
//
// Input: a header of 5 bytes, then read sizes, then the stream:
//   byte 0   bit 0: dump (0) or encode (1); bits 1 to 4 and 7 (the top
//            bit of n): the type, kAllTypeModes[n]; bits 5 and 6: dump's
//            --value (none, shortest, exact, hex)
//   byte 1   bits: 0 --big-endian (encode: --ieee), 1 --raw (dump:
//            --class), 2 --strict (dump: --json), 3 --offset, 4 --count,
//            5 --stride, 6 and 7 both set: two worker threads
//   byte 2   the stride beyond the type's size; byte 3 the offset; byte 4 the count
//   byte 5   K, then K bytes: the read sizes (0 read as 256), used in turn
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const bool encode = data[0] & 1;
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
  for (std::size_t k = 0; k < data[5] && at < size; ++k) pieces.push_back(data[at++] == 0 ? 256 : data[at - 1]);
  const std::string_view input(reinterpret_cast<const char*>(data + at), size - at);

  std::vector<std::string> words{"quorvex-cli", encode ? "encode" : "dump", "-t", std::string(type.command_name)};
  if (encode) {
    if (flags & 1) words.push_back("--ieee");
    if (flags & 2) words.push_back("--raw");
    if (flags & 4) words.push_back("--strict");
  } else {
    if (flags & 1) words.push_back("--big-endian");
    if (flags & 2) words.push_back("--class");
    if (flags & 4) words.push_back("--json");
    constexpr const char* kValueColumns[] = {nullptr, "--value=shortest", "--value=exact", "--value=hex"};
    if (value_column != 0) words.push_back(kValueColumns[value_column]);
    if (flags & 8) words.push_back("--offset=" + std::to_string(offset));
    if (flags & 16) words.push_back("--count=" + std::to_string(count));
    if (flags & 32) words.push_back("--stride=" + std::to_string(stride));
  }

  const Run whole = run(words, input, {}, 0);
  const Run split = run(words, input, pieces, workers);
  CHECK(split == whole);

  if (!encode) {
    const std::uint64_t length = input.size();
    const std::uint64_t fit = length >= offset + n ? (length - offset - n) / stride + 1 : 0;
    CHECK(count_of(whole.out, '\n') == std::min(fit, count));
  } else if (!(flags & 2)) {
    const std::size_t lines = count_of(input, '\n') + (!input.empty() && input.back() != '\n' ? 1 : 0);
    CHECK(count_of(whole.out, '\n') + count_of(whole.err, '\n') == lines);
  }
  return 0;
}
