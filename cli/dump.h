// quorvex-cli dump: every value in a file of raw bytes, one line each,
//   OFFSET <TAB> HEX <TAB> VALUE            (with --class: <TAB> CLASS)
// the value's offset in the input (lower-case hex, at least 8 digits), the
// Hex field's text and the Value field's text (as a View selection writes
// it) for its bytes, and with --class the name of the encoding's class.
// The 8 bytes 00 00 00 00 00 00 f8 3f at offset 16, read as a Double, give
//   00000010	3f f8 00 00 00 00 00 00	1.5	normal
#pragma once

#include <cstdint>

#include "cli_environment.h"
#include "text_buffer.h"
#include "type_mode.h"
#include "value_store.h"

namespace quorvex {

// argv[0] is "dump"; the exit status.
int run_dump(int argc, char* const argv[], const CliEnvironment& env);

// The longest class name ("pseudo-denormal").
inline constexpr std::size_t kMaxClassName = 15;

// The longest line append_dump_line writes: 16 offset digits, a Long
// Double's Hex text, the longest Value text and the longest class name,
// three tabs and the LF.
inline constexpr std::size_t kMaxDumpLine = 16 + 1 + 29 + 1 + 34 + 1 + kMaxClassName + 1;

// What a dump line holds after the value.
enum class DumpColumns { Value, ValueAndClass };

// Appends the dump line of the value in `store` read in `mode`.
void append_dump_line(TextBuffer& out, std::uint64_t offset, const ValueStore& store, TypeMode mode,
                      DumpColumns columns = DumpColumns::Value);

}  // namespace quorvex
