// What --explain prints after the four usual lines: the anatomy of the
// stored bytes as the current type mode reads them.  For the Double 0.1:
//
//   Class: normal
//   Sign: 0
//   Exponent: 3fb (-4)
//   Significand: 999999999999a
//   Exact: 0.1000000000000000055511151231257827021181583404541015625
//   Next up: 3f b9 99 99 99 99 99 9b
//   Next down: 3f b9 99 99 99 99 99 99
//
// Short and Long have no Exponent and Significand lines; infinities and the
// NaN classes no Exact line; a direction without a neighbour (the outward
// step of an infinity, the NaN classes, pseudo-infinity, pseudo-NaN) no
// Next line.  A class with a note shows it in parentheses:
// "Class: quiet NaN (indefinite)".
#pragma once

#include <string>

#include "type_mode.h"
#include "value_store.h"

namespace quorvex {

std::string explain_text(const ValueStore& store, TypeMode mode);

}  // namespace quorvex
