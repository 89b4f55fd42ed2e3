// Byte streams of the front end.  Everything reads through Input::read and
// writes through Output::write, so that tests and the fuzz target can feed
// the stream reader and the line splitter in reads of any size and catch
// what is written.  FdInput and FdOutput are the real thing: read(2) and
// write(2) on a file descriptor, retried on EINTR, EAGAIN and short writes.
// A read stops with EINTR only once SIGINT, SIGTERM or SIGHUP has asked the
// program to stop (interruption.h), even while it waits for a pipe; a write
// stops with EINTR only once the stop's grace has run out while it waits
// for its reader.  Into a pipe a write goes in pieces of whole lines (or
// values) that the pipe takes whole, so that such a stop never leaves part
// of a line in it.
//
//   FdInput in(0);  char buffer[65536];
//   IoResult r = in.read(buffer, sizeof buffer);   // r.bytes == 0 at the end
//   FdOutput out(1);
//   int error = out.write("abc\n");                // 0, or an errno value
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvex {

// Bytes moved by one call, or an errno value (then `bytes` is 0).
struct IoResult {
  std::size_t bytes = 0;
  int error = 0;
};

// The error of a read that stopped because a signal asked the program to
// stop, and of a write given up after it: no message is due for them.
inline constexpr int kReadInterrupted = EINTR;
inline constexpr int kWriteInterrupted = EINTR;

// Which file a descriptor is, to tell when the output is the input.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
// The identity of `fd` when it is a regular file.
std::optional<FileIdentity> regular_file_identity(int fd);
// The identity of `fd` whatever it is (a pipe, a device too); none for a
// closed descriptor.
std::optional<FileIdentity> identity_of(int fd);

class Input {
 public:
  virtual ~Input() = default;
  // Reads at most `size` (> 0) bytes; 0 bytes and no error at the end.
  virtual IoResult read(char* buffer, std::size_t size) = 0;
  // Skips up to `count` bytes without reading them, where the input allows
  // it (a seek in a regular file); returns how many it skipped, 0 when it
  // cannot.  Never skips past the end.
  virtual std::uint64_t skip_without_reading(std::uint64_t /*count*/) { return 0; }
  // The bytes left to read, when known beforehand (a regular file).
  virtual std::optional<std::uint64_t> remaining_size() const { return std::nullopt; }
  // True when a read now would wait for more input (an idle pipe or
  // terminal), so that what is formatted should be written first; never
  // for a file.
  virtual bool would_block() { return false; }
  // Which regular file this is, if it is one.
  virtual std::optional<FileIdentity> file_identity() const { return std::nullopt; }
};

class Output {
 public:
  virtual ~Output() = default;
  // Writes all of `text`: 0, or the errno value of the failure.
  virtual int write(std::string_view text) = 0;
  // The same for `text` of whole records of `record_size` bytes (raw
  // values) rather than lines, where it matters how it is cut.
  virtual int write_records(std::string_view text, std::size_t /*record_size*/) { return write(text); }
  // Which regular file this is, if it is one (not a terminal or a pipe).
  virtual std::optional<FileIdentity> file_identity() const { return std::nullopt; }
};

// The system calls, replaceable in tests to force EINTR, EAGAIN and short
// writes.
using ReadCall = ssize_t (*)(int fd, void* buffer, std::size_t size);
using WriteCall = ssize_t (*)(int fd, const void* buffer, std::size_t size);

class FdInput final : public Input {
 public:
  // Does not own `fd`.
  explicit FdInput(int fd, ReadCall read_call = nullptr);
  IoResult read(char* buffer, std::size_t size) override;
  std::uint64_t skip_without_reading(std::uint64_t count) override;
  std::optional<std::uint64_t> remaining_size() const override;
  bool would_block() override;
  std::optional<FileIdentity> file_identity() const override { return regular_file_identity(fd_); }

 private:
  int fd_;
  ReadCall read_call_;
  bool may_block_;  // not a regular file: a read may wait
};

class FdOutput final : public Output {
 public:
  // Does not own `fd`.
  explicit FdOutput(int fd, WriteCall write_call = nullptr);
  int write(std::string_view text) override { return write_records(text, 0); }
  // record_size 0: lines.
  int write_records(std::string_view text, std::size_t record_size) override;
  std::optional<FileIdentity> file_identity() const override { return regular_file_identity(fd_); }

 private:
  int write_piece(std::string_view piece);

  int fd_;
  WriteCall write_call_;
  bool may_block_;  // not a regular file: a write may wait for a reader
  bool in_pieces_;  // a pipe: written in pieces of whole records
};

// A file opened for reading, closed when it goes.  A directory is refused
// (EISDIR) here, before anything is read.
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();
  // 0, or the errno value that says why `path` cannot be read.
  int open(const char* path);
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// strerror's text for an errno value.
std::string error_text(int error);

}  // namespace quorvex
