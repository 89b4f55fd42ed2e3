// How far a Value commit's stored value lies from the value typed: the
// "Error:" line of quorvex-cli --explain.
//
// The difference is the exact stored value minus the exact value of the
// part of the text the Value field read (the five dialog types: the
// decimal_number_length() characters, all of their digits, including
// those the kept-digits rule drops; the other floating types: the
// characters parse_number() reads), computed in exact rational arithmetic:
//   Double "0.1"     -> "+5.55112e-18 (+0.40 ulp)"
//   Double "1.5"     -> "0 (exact)"
//   Double "1e-310"  -> "-1e-310 (flushed to zero)"   (the dialog stores 0)
//   Double "1e400"   -> "overflow to infinity"
//   Float8 E4M3FN "500" -> "overflow to NaN"
#pragma once

#include <optional>
#include <string_view>

#include "field_text.h"
#include "type_mode.h"
#include "value_store.h"

namespace quorvex {

// After a Value commit of `value_text` in the floating `mode` left `store`:
// the difference, 6 significant digits correctly rounded (ties to even),
// always signed, in printf's %g layout ("+5.55112e-18", "-1.4211e-14",
// "+0.0001", "-1.23457e+06"), then " (" the same difference in units in
// the last place of the stored value (2^(leading bit - precision + 1), at
// least the subnormal quantum), signed, with 2 decimals correctly rounded
// ("+0.40", "-0.50"), ")".  "0 (exact)" when the two are equal (an
// infinity text that stored that infinity too); "<difference> (flushed to
// zero)" when the dialog's rules stored a zero for a nonzero text;
// "overflow to infinity" when a finite text stored an infinity ("overflow
// to NaN" for E4M3FN).  None for integer modes, for a text with no number,
// for a NaN text, and for a store that does not hold what the text gives.
std::optional<FieldText> conversion_error_text(const ValueStore& store, const TypeMode& mode, std::string_view value_text);

}  // namespace quorvex
