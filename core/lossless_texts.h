// The stored value's lossless texts for both front ends: the shortest
// decimal that reads back to the same encoding, and the hexadecimal float.
//
//   Double 3f b9 99 99 99 99 99 9a -> shortest "0.1", hex "0x1.999999999999ap-4"
//   Binary16 7b ff                 -> shortest "65500.0", hex "0x1.ffcp+15"
//   Long Double 00 00 80 00 00 00 00 00 00 00 (pseudo-denormal) -> none
#pragma once

#include <optional>

#include "field_text.h"
#include "type_mode.h"
#include "value_store.h"

namespace quorvex {

// The text of the encoding in the store's leading bytes as `mode` reads
// them, for the floating type modes: Float, Double, Long Double (only
// zero, denormal and normal encodings: the pseudo-denormals, unnormals,
// pseudo-zeros, pseudo-infinities and pseudo-NaNs have none) and every
// Ieee float type (zero, subnormal and normal encodings; IBM's
// unnormalized fractions and VAX's dirty zeros give the texts of their
// value, which read back to its canonical encoding, but an unnormalized
// fraction below the least normalized value has no shortest text, its hex
// float being its exact value).  None for the
// integer types, infinities, NaNs and reserved operands.
std::optional<FieldText> shortest_text(const ValueStore& store, const TypeMode& mode);  // append_repr's layout
std::optional<FieldText> hex_float_text(const ValueStore& store, const TypeMode& mode);  // append_hex_float's

// The same two with the type's tests made once, for texts that come in
// bulk (a dump): shortest_text_for(mode)(store, mode) is
// shortest_text(store, mode) for every store.
using LosslessText = std::optional<FieldText> (*)(const ValueStore& store, const TypeMode& mode);
LosslessText shortest_text_for(const TypeMode& mode);
LosslessText hex_float_text_for(const TypeMode& mode);

}  // namespace quorvex
