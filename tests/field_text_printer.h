// Prints core texts as text in GoogleTest's failure messages.
#pragma once

#include <ostream>

#include "commit.h"

namespace quorvex {

inline void PrintTo(const FieldText& text, std::ostream* os) { *os << '"' << text.view() << '"'; }

inline void PrintTo(const FieldUpdate& update, std::ostream* os) {
  *os << '{' << static_cast<int>(update.field) << ", \"" << update.text.view() << "\"}";
}

inline void PrintTo(const FieldUpdates& updates, std::ostream* os) {
  *os << '{';
  for (const FieldUpdate& u : updates) PrintTo(u, os);
  *os << '}';
}

}  // namespace quorvex
