// quorvex-cli find: the values of a file that match, in dump's line format
// (dump.h), at every byte offset as a hex editor searches, or only where
// dump reads values (--stride).  Among the Doubles of a file, 1.5 at
// offset 0x13 (bytes 00 00 00 00 00 00 f8 3f there) gives
//   00000013	3f f8 00 00 00 00 00 00	1.5
// and so does 1.5000000000000002 next to it with --ulps=1.  What matches:
//   VALUE            the same value, read as encode --ieee reads a line
//                    (both zeros match 0, nan every NaN), or within
//                    --ulps=N, --abs=E or --rel=E of it (any of them)
//   --range=A:B      A <= x <= B, A and B read as VALUE is, either may be
//                    empty
//   --class=C        every encoding of class C (nan: every NaN)
// Exit status 0 when something matched, 1 when nothing did, 2 on trouble.
#pragma once

#include "cli_environment.h"

namespace quorvex {

// argv[0] is "find"; the exit status.
int run_find(int argc, char* const argv[], const CliEnvironment& env);

}  // namespace quorvex
