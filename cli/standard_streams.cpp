#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quorvex {

bool ClosedStandardStreams::stands_in(int fd) const {
  const std::optional<FileIdentity> file = identity_of(fd);
  if (!file) return false;
  for (const std::optional<FileIdentity>& stand_in : stand_ins)
    if (stand_in == file) return true;
  return false;
}

ClosedStandardStreams hold_closed_standard_streams() {
  bool closed[3];
  for (int fd = 0; fd < 3; ++fd) closed[fd] = ::fcntl(fd, F_GETFD) < 0 && errno == EBADF;
  ClosedStandardStreams held;
  for (int fd = 0; fd < 3; ++fd) {
    if (!closed[fd]) continue;
    // The ends take the lowest free numbers, perhaps fd and another closed
    // one: the end kept goes to fd, the other is closed again.
    int ends[2];
    if (::pipe(ends) != 0) continue;  // no descriptor to spare: nothing can land on fd either
    const int kept = fd == STDIN_FILENO ? ends[1] : ends[0];
    if (kept != fd && ::dup2(kept, fd) < 0) continue;
    for (const int end : ends)
      if (end != fd) ::close(end);
    held.stand_ins[fd] = identity_of(fd);
  }
  return held;
}

}  // namespace quorvex
