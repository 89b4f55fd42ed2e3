// quorvex-cli: the terminal front end.  It applies its actions in order to
// a fresh value store, as the dialog would, then prints the four texts.
//
//   quorvex-cli --type float --value 0.1
//   Hex: 3d cc cc cd
//   Hex - byteswapped: cd cc cc 3d
//   Value: 0.1
//   Type: Float
//
// (the byteswapped line keeps the field's trailing space).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quorvex {

// Exit status: 0, 1 when a commit was rejected, 2 on a usage error (then
// nothing is written to `out`).  `args` excludes the program name.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quorvex
