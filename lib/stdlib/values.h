// What a value counts as for EMPTY, VALTYPE and whole-number operands. The
// in-line opcodes, the macro compiler's opcodes and the functions called by
// name all answer through these, so the paths cannot drift apart.
#pragma once

#include <cmath>
#include <cstdint>

#include "vm/item.h"

namespace tarn::stdlib {

// The number truncated toward zero and held within int64; WORD values count as
// numbers; NaN and values of other types give 0.
inline int64_t wholeOf(const Item& it) {
  if (it.type & ITEM_DOUBLE) {
    double x = it.v.n;
    if (std::isnan(x)) return 0;
    if (x >= 9.2e18) return INT64_MAX;
    if (x <= -9.2e18) return INT64_MIN;
    return int64_t(x);
  }
  return (it.type & (ITEM_INTEGER | ITEM_WORD)) ? it.v.i : 0;
}

// EMPTY: integer, WORD or date 0, double 0.0, a logical other than .T., text of
// blanks and tabs only, an empty array, NIL and every other type; never a block.
bool isEmptyValue(const Item& v);

// The VALTYPE letter: "N" (WORD included), "D", "L", "M", "C", "B", "A", "O" or "U".
const char* typeLetter(const Item& v);

}  // namespace tarn::stdlib
