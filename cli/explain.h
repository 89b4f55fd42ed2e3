// What --explain prints after the four usual lines: the anatomy of the
// stored bytes as the current type mode reads them, and the lossless texts
// of the value.  For the Double 0.1, committed as "0.1":
//
//   Class: normal
//   Sign: 0
//   Exponent: 3fb (-4)
//   Significand: 999999999999a
//   Exact: 0.1000000000000000055511151231257827021181583404541015625
//   Next up: 3f b9 99 99 99 99 99 9b
//   Next down: 3f b9 99 99 99 99 99 99
//   Shortest: 0.1
//   Hex float: 0x1.999999999999ap-4
//   Error: +5.55112e-18 (+0.40 ulp)
//
// Integer types have no Exponent and Significand lines; infinities and the
// NaN classes no Exact line; a direction without a neighbour (the outward
// step of an infinity, the NaN classes, pseudo-infinity, pseudo-NaN) no
// Next line.  A class with a note shows it in parentheses:
// "Class: quiet NaN (indefinite)".  Shortest and Hex float are there for
// the zeros, subnormals (denormals) and normals of the floating types, not
// for integers, infinities, NaNs and the x87 pseudo-encodings; Error only
// after a Value commit in a floating type mode: the stored value minus the
// value of the text that was committed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "type_mode.h"
#include "value_store.h"

namespace quorvex {

struct ExplainLine {
  std::string_view name;  // "Next up"
  std::string_view key;   // its JSON key: "next_up"
  std::string text;
};

// The lines present, in order.  `committed_value`: the text of the Value
// commit that was the last action, if it was one.
std::vector<ExplainLine> explain_lines(const ValueStore& store, const TypeMode& mode,
                                       std::optional<std::string_view> committed_value = std::nullopt);

// The same as "Name: text" lines.
std::string explain_text(const ValueStore& store, const TypeMode& mode,
                         std::optional<std::string_view> committed_value = std::nullopt);

}  // namespace quorvex
