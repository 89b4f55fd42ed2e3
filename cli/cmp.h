// quorvex-cli cmp: two files read value by value as dump reads them, in
// step, and one line for each pair of values that differ:
//   OFFSET <TAB> HEX1 <TAB> HEX2 <TAB> VALUE1 <TAB> VALUE2 <TAB> ULPS
// ULPS the signed distance from the first value to the second in units in
// the last place (ulp_distance.h).  Doubles 1.5 and 1.5000000000000002 at
// offset 8 give
//   00000008	3f f8 00 00 00 00 00 00	3f f8 00 00 00 00 00 01	1.5	1.5	+1
// Values differ when they are not equal as numbers (+0 and -0 are equal,
// and so are two NaNs unless --nan-unequal), and are not within any
// tolerance given (--ulps=N, --abs=E, --rel=E: |x2 - x1| <= E |x1|).  At
// the end a summary on standard error: values compared, pairs that
// differ, the largest distance and where; a file that ends first is
// named ("cmp: EOF on b.bin after 1000 values").  Exit status 0 when
// nothing differs, 1 when something does, 2 on trouble.
#pragma once

#include "cli_environment.h"

namespace quorvex {

// argv[0] is "cmp"; the exit status.
int run_cmp(int argc, char* const argv[], const CliEnvironment& env);

}  // namespace quorvex
