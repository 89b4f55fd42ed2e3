// The standard descriptors 0, 1 and 2 as the program found them.  One that
// was closed gets a stand-in at once, before anything else is opened, so
// that no descriptor of the program's own (the signal pipe, FILE) takes its
// number and is then read or written as that stream.  The stand-in fails
// as the closed descriptor would: standard input's is the write end of a
// pipe, so that every read fails with EBADF ("standard input: Bad file
// descriptor"); standard output's and standard error's are the read end of
// one, so that every write does ("write error: Bad file descriptor").
//
//   const ClosedStandardStreams closed = hold_closed_standard_streams();  // main(), first
//   closed.stands_in(fd)   // fd opens one of the stand-ins again (FILE is
//                          // /dev/stdin with standard input closed)
#pragma once

#include <array>
#include <optional>

#include "stream_io.h"

namespace quorvex {

struct ClosedStandardStreams {
  // The file of each stand-in, for the descriptors that were closed.
  std::array<std::optional<FileIdentity>, 3> stand_ins{};

  // Whether `fd` is the file of a stand-in, opened again by a name such as
  // /dev/stdin or /dev/fd/1.
  bool stands_in(int fd) const;
};

// Finds which of 0, 1 and 2 are closed and gives each its stand-in.
ClosedStandardStreams hold_closed_standard_streams();

}  // namespace quorvex
