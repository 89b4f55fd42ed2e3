#include "stream_io.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "interruption.h"

namespace quorvex {

namespace {

ssize_t system_read(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }
ssize_t system_write(int fd, const void* buffer, std::size_t size) { return ::write(fd, buffer, size); }

// Waits until `fd` is ready for `events` (or at its end, or failed: the
// call then tells why), watching the signal pipe.  Once a signal has asked
// the program to stop, an input stops waiting at once, and an output waits
// only for the rest of the stop's grace (interruption.h), then takes only
// what is ready without waiting: false when it would wait.
bool wait_until_ready(int fd, short events) {
  for (;;) {
    int timeout = -1;
    if (interruption_signal() != 0) {
      if (events != POLLOUT) return false;
      timeout = stop_grace_left();
    }
    pollfd p[2] = {{fd, events, 0}, {interruption_fd(), POLLIN, 0}};
    const nfds_t count = timeout < 0 && p[1].fd >= 0 ? 2 : 1;  // the signal pipe until the signal
    const int ready = ::poll(p, count, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || p[0].revents != 0) return true;
    if (ready == 0 && timeout == 0) return false;
    if (count == 2 && p[1].revents != 0 && interruption_signal() == 0) return true;
  }
}

bool is_regular_file(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool is_pipe(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
}

// Waits until the pipe `fd` is empty, when the whole of its capacity is
// free for a write; false as wait_until_ready.  poll tells only that some
// room is free, so this looks every millisecond.
bool wait_until_empty(int fd) {
  for (;;) {
    int queued = 0;
    if (::ioctl(fd, FIONREAD, &queued) != 0 || queued == 0) return true;
    if (interruption_signal() != 0 && stop_grace_left() == 0) return false;
    pollfd p{fd, 0, 0};  // POLLERR, when the reader has gone: the write tells
    if (::poll(&p, 1, 1) > 0) return true;
  }
}

// The longest start of `text` that is whole records and at most PIPE_BUF
// bytes: lines (record_size 0), or values of record_size bytes.  A first
// record longer than that is the piece alone.
std::size_t whole_records(std::string_view text, std::size_t record_size) {
  if (text.size() <= PIPE_BUF) return text.size();
  if (record_size > 0) return record_size <= PIPE_BUF ? PIPE_BUF / record_size * record_size : record_size;
  if (const std::size_t end = text.rfind('\n', PIPE_BUF - 1); end != std::string_view::npos) return end + 1;
  const std::size_t end = text.find('\n');
  return end == std::string_view::npos ? text.size() : end + 1;
}

// The bytes between the file position and the end of a regular file of
// known size; nullopt for anything else (pipes, terminals, and the files of
// /proc, which say they are empty).
std::optional<std::uint64_t> bytes_to_end(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return std::nullopt;
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0) return std::nullopt;
  return position < st.st_size ? static_cast<std::uint64_t>(st.st_size - position) : 0;
}

}  // namespace

std::optional<FileIdentity> regular_file_identity(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

std::optional<FileIdentity> identity_of(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

FdInput::FdInput(int fd, ReadCall read_call)
    : fd_(fd), read_call_(read_call ? read_call : system_read), may_block_(!is_regular_file(fd)) {}

IoResult FdInput::read(char* buffer, std::size_t size) {
  for (;;) {
    // A pipe or a terminal is waited for beside the signal pipe, so that a
    // signal stops a read that may never end.
    if (interruption_signal() != 0 || (may_block_ && !wait_until_ready(fd_, POLLIN))) return {0, kReadInterrupted};
    const ssize_t got = read_call_(fd_, buffer, size);
    if (got >= 0) return {static_cast<std::size_t>(got), 0};
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;  // waited for above
    return {0, errno};
  }
}

bool FdInput::would_block() {
  if (!may_block_) return false;
  pollfd p{fd_, POLLIN, 0};
  int ready;
  while ((ready = ::poll(&p, 1, 0)) < 0 && errno == EINTR) {
  }
  return ready == 0;
}

std::uint64_t FdInput::skip_without_reading(std::uint64_t count) {
  const std::optional<std::uint64_t> left = bytes_to_end(fd_);
  if (!left) return 0;
  const std::uint64_t skip = count < *left ? count : *left;
  return ::lseek(fd_, static_cast<off_t>(skip), SEEK_CUR) < 0 ? 0 : skip;
}

std::optional<std::uint64_t> FdInput::remaining_size() const { return bytes_to_end(fd_); }

FdOutput::FdOutput(int fd, WriteCall write_call)
    : fd_(fd),
      write_call_(write_call ? write_call : system_write),
      may_block_(!is_regular_file(fd)),
      in_pieces_(is_pipe(fd)) {}

int FdOutput::write_records(std::string_view text, std::size_t record_size) {
  while (!text.empty()) {
    // Into a pipe, pieces of whole records of at most PIPE_BUF bytes, which
    // it takes whole or not at all: a write that a signal stops while it
    // waits for the reader leaves no part of a line behind.  A longer line
    // waits for an empty pipe, which takes it whole at once.
    const std::size_t piece = in_pieces_ ? whole_records(text, record_size) : text.size();
    if (in_pieces_ && piece > PIPE_BUF && !wait_until_empty(fd_)) return kWriteInterrupted;
    if (const int error = write_piece(text.substr(0, piece)); error != 0) return error;
    text.remove_prefix(piece);
  }
  return 0;
}

int FdOutput::write_piece(std::string_view piece) {
  while (!piece.empty()) {
    // A write waits in write(2), which a stop signal interrupts, and so
    // does the timer it sets for the end of the grace; after the signal it
    // waits in poll, for what is left of the grace.
    if (may_block_ && interruption_signal() != 0 && !wait_until_ready(fd_, POLLOUT)) return kWriteInterrupted;
    const ssize_t put = write_call_(fd_, piece.data(), piece.size());
    if (put > 0) {
      piece.remove_prefix(static_cast<std::size_t>(put));
    } else if (put == 0) {
      return EIO;  // a write that moves nothing would loop for ever
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!wait_until_ready(fd_, POLLOUT)) return kWriteInterrupted;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

int InputFile::open(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  struct stat st;
  const int error = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (error != 0) {
    ::close(fd);
    return error;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return 0;
}

std::string error_text(int error) { return std::strerror(error); }

}  // namespace quorvex
