#include "stream_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "interruption.h"

namespace quorvex {

namespace {

ssize_t system_read(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }
ssize_t system_write(int fd, const void* buffer, std::size_t size) { return ::write(fd, buffer, size); }

// Waits until a non-blocking descriptor is ready again.
void wait_for(int fd, short events) {
  pollfd p{fd, events, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

// Waits until `fd` has input (or its end, or an error) to read; false when
// a signal asked the program to stop first.
bool wait_for_input(int fd) {
  pollfd p[2] = {{fd, POLLIN, 0}, {interruption_fd(), POLLIN, 0}};
  const nfds_t count = p[1].fd >= 0 ? 2 : 1;
  for (;;) {
    if (interruption_signal() != 0) return false;
    const int ready = ::poll(p, count, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return true;  // let the read tell what is wrong
    if (p[0].revents != 0) return true;
    if (count == 2 && p[1].revents != 0) return interruption_signal() == 0;
  }
}

bool is_regular_file(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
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
    if (interruption_signal() != 0 || (may_block_ && !wait_for_input(fd_))) return {0, kReadInterrupted};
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
    : fd_(fd), write_call_(write_call ? write_call : system_write) {}

int FdOutput::write(std::string_view text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t put = write_call_(fd_, p, left);
    if (put > 0) {
      p += put;
      left -= static_cast<std::size_t>(put);
    } else if (put == 0) {
      return EIO;  // a write that moves nothing would loop for ever
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      wait_for(fd_, POLLOUT);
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
