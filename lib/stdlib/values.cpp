/*
 * Classifies a value by its type for EMPTY and VALTYPE; the order of the tests decides where a
 * value could match more than one.
 */
#include "lib/stdlib/values.h"

#include "vm/array.h"
#include "vm/string.h"

namespace tarn::stdlib {

bool isEmptyValue(const Item& v) {
  if (isBlock(v)) return false;
  if (isString(v)) {
    const char* p = stringChars(v);
    for (uint32_t i = 0, n = stringLength(v); i < n; ++i)
      if (p[i] != ' ' && p[i] != '\t') return false;
    return true;
  }
  if (isDouble(v)) return v.v.n == 0;
  if (v.type & (ITEM_INTEGER | ITEM_WORD | ITEM_DATE)) return v.v.i == 0;
  if (isLogical(v)) return v.v.i != 1;
  if (isArray(v)) return arrayLength(v) == 0;
  return true;
}

const char* typeLetter(const Item& v) {
  if (v.type & (ITEM_MASK_NUMERIC | ITEM_WORD)) return "N";
  if (isDate(v)) return "D";
  if (isLogical(v)) return "L";
  // The whole mask must match, and this test precedes isString so that a memo answers "M" even if
  // it also counts as text.
  if ((v.type & ITEM_MEMO) == ITEM_MEMO) return "M";
  if (isString(v)) return "C";
  if (isBlock(v)) return "B";
  if (isArray(v)) return (v.v.gc && v.v.gc->classHandle) ? "O" : "A";
  return "U";
}

}  // namespace tarn::stdlib
