// quorvex-cli dump: every value in a file of raw bytes, one line each,
//   OFFSET <TAB> HEX <TAB> VALUE            (with --class: <TAB> CLASS)
// the value's offset in the input (lower-case hex, at least 8 digits), the
// Hex field's text and the Value field's text (as a View selection writes
// it) for its bytes, and with --class the name of the encoding's class.
// The 8 bytes 00 00 00 00 00 00 f8 3f at offset 16, read as a Double, give
//   00000010	3f f8 00 00 00 00 00 00	1.5	normal
// --value=shortest|exact|hex writes the value column losslessly instead;
// --json writes each value as one JSON object (JSON Lines):
//   {"offset":16,"hex":"3f f8 00 00 00 00 00 00","value":"1.5","class":"normal"}
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "cli_environment.h"
#include "encoding_anatomy.h"
#include "lossless_texts.h"  // LosslessText
#include "text_buffer.h"
#include "type_mode.h"
#include "value_store.h"

namespace quorvex {

// argv[0] is "dump"; the exit status.
int run_dump(int argc, char* const argv[], const CliEnvironment& env);

// The longest class name ("reserved operand").
inline constexpr std::size_t kMaxClassName = 16;

// What the value column holds:
//   View      the Value field's text, as a View selection writes it
//   Shortest  the shortest decimal that reads back to the same encoding
//   Exact     every digit of the value the bits denote
//   Hex       the C99 hexadecimal float (%a, %La, %Qa)
// For the last three: integers in decimal; infinities "inf" and "-inf",
// NaNs (and the x87 pseudo-infinities and pseudo-NaNs, which the 387 reads
// as NaNs) "nan"; the x87 pseudo-denormals, unnormals and pseudo-zeros
// the texts of the value their bits denote (which read back to that
// value's canonical encoding).
enum class ValueColumn { View, Shortest, Exact, Hex };

struct DumpFormat {
  ValueColumn value = ValueColumn::View;
  bool class_column = false;  // --class
  bool json = false;          // --json: the class is always there
};

// The Hex column's text of the value in `store` read in `mode`: its
// encoding most significant byte first, whatever its memory order.
FieldText hex_column_text(const ValueStore& store, const TypeMode& mode);
// The value column's text of the value in `store` read in `mode`; it is
// held in `text`, or for an exact decimal text in `exact`.
std::string_view value_column_text(const ValueStore& store, const TypeMode& mode, ValueColumn column, FieldText& text,
                                   ExactDecimalBuffer& exact);
// The longest text value_column_text gives for `mode`.
std::size_t max_value_column(const TypeMode& mode, ValueColumn column);

// The longest line append_dump_line writes for `mode` in `format`.
std::size_t max_dump_line(const TypeMode& mode, const DumpFormat& format);

// Appends the dump line of the value in `store` read in `mode`; `exact`
// is scratch room for the exact decimal text.
void append_dump_line(TextBuffer& out, std::uint64_t offset, const ValueStore& store, const TypeMode& mode,
                      const DumpFormat& format, ExactDecimalBuffer& exact);

// The lines of one dump, as its jobs write them: append_dump_line's, the
// type's tests for its lossless texts made once (lossless_texts.h), and
// for a 1-byte type (unless `byte_tails` is false) each encoding's line
// after its offset made the first time the encoding comes and copied after
// (256 of them at most, so that a file of such values costs a copy a line).
class DumpLines {
 public:
  DumpLines(const TypeMode& mode, const DumpFormat& format, bool byte_tails = true);
  ~DumpLines();
  DumpLines(DumpLines&&) noexcept;
  DumpLines& operator=(DumpLines&&) noexcept;

  // Appends the line of the value in `store` at `offset`.
  void append(TextBuffer& out, std::uint64_t offset, const ValueStore& store);

 private:
  class ByteTails;
  const TypeMode* mode_;
  DumpFormat format_;
  LosslessText lossless_;
  std::unique_ptr<ExactDecimalBuffer> exact_;
  std::unique_ptr<ByteTails> byte_tails_;  // for a 1-byte type
};

}  // namespace quorvex
