// How a value is shown by ?, QOUT, OUTERR and the diagnostic output.
#pragma once

#include <cstdint>
#include <string>

#include "vm/item.h"

namespace tarn {

struct NumberDisplay {
  uint16_t width = 0;
  uint16_t decimals = 0;  // 0 for integers
};

// The width and decimals a numeric Item shows with: its own width, or when that is 0 the
// default width (10, or 20 for large magnitudes, plus decimals + 1).
NumberDisplay DisplayLayout(const Item& number);

// Appends the text of a value to out: numbers by DisplayLayout, dates in the date format,
// logicals as ".T."/".F." (longLogical) or "T"/"F", NIL as "NIL", other types nothing.
// Character and memo values show as their own bytes.
void DisplayText(const Item& item, bool longLogical, std::string& out);

}  // namespace tarn
