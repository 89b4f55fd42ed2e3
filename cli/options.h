// Command-line scanning with getopt_long, in command-line order (nothing
// is permuted), with the usual GNU forms: "-t float", "-tfloat",
// "--type float", "--type=float", unambiguous abbreviations ("--ty"), and
// "--" before operands that start with a dash.  getopt's own messages are
// off; a usage error comes back as one line of text.
//
//   constexpr OptionSpec kSpecs[] = {{'t', 't', "type", true}, {'h', 'h', "help", false}};
//   OptionScanner scan(argc, argv, kSpecs);       // argv[0] is not scanned
//   for (ScannedOption o; scan.next(o);) ...      // {'t', "float"}, {kOperand, "FILE"}
//   if (!scan.error().empty()) ...                // "unknown option '--bogus'"
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <getopt.h>

#include "type_mode.h"

namespace quorvex {

struct OptionSpec {
  int id;                 // what next() hands back for it
  char short_name;        // 0 for none
  const char* long_name;  // nullptr for none
  bool takes_argument;
  // The long form takes an argument only when joined to it ("--class=nan");
  // "--class" alone comes back with none.  For long options only.
  bool argument_optional = false;
};

// The id of an operand (a word that is not an option).
inline constexpr int kOperand = -1;

struct ScannedOption {
  int id = kOperand;
  const char* argument = nullptr;  // the option's argument, or the operand
};

class OptionScanner {
 public:
  // Scans argv[1] to argv[argc - 1]; getopt_long's state is reset, so one
  // scanner may follow another.
  OptionScanner(int argc, char* const argv[], std::span<const OptionSpec> options);
  // The next option or operand; false at the end or on a usage error.
  bool next(ScannedOption& option);
  // The usage error's message; empty when next() ended cleanly.
  const std::string& error() const { return error_; }

 private:
  std::string long_option_error(bool missing_argument, int code, const char* element) const;

  int argc_;
  char* const* argv_;
  std::span<const OptionSpec> options_;
  std::string short_options_;
  std::vector<option> long_options_;
  bool after_options_ = false;  // getopt is done: the rest are operands
  std::string error_;
};

// A byte or value count: decimal digits, or hex digits after 0x or 0X; no
// sign, no white space, at most 2^64 - 1.  "4096", "0x1000" -> 4096.
std::optional<std::uint64_t> parse_count(std::string_view text);

// A text from the command line in a message: escaped and quoted.
std::string quoted(std::string_view text);

// A text from the command line or a file as it goes to a stream: to a
// terminal with its control and non-UTF-8 bytes escaped
// (append_for_terminal), to a file or a pipe byte for byte.
std::string shown_text(std::string_view text, bool on_terminal);

}  // namespace quorvex
