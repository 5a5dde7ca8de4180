/*
 * Helpers that the native functions use to read parameters by their 1-based number, raise errors
 * and leave a result.
 */
#include "lib/stdlib/arguments.h"

#include <cmath>

#include "error/errorinfo.h"
#include "error/raise.h"
#include "vm/gc.h"
#include "vm/native.h"
#include "vm/string.h"

namespace tarn::stdlib {

const Item& arg(int n) { return *ParamItem(n); }

bool omitted(int n) { return n > ParamCount() || isNil(arg(n)); }

bool isText(int n) { return isString(arg(n)); }

bool isNumber(int n) { return isNumeric(arg(n)); }

// An object is an array whose block carries a class handle; a plain array has zero there.
bool isObject(const Item& it) { return isArray(it) && it.v.gc->classHandle != 0; }

std::string_view textOf(const Item& it) {
  uint32_t n = stringLength(it);
  // An empty text yields a view with a null data pointer, so callers must go by its size.
  return n ? std::string_view(stringChars(it), n) : std::string_view();
}

uint16_t argError(uint16_t subCode) {
  return RaiseArgError("BASE", subCode, ERROR_CAN_SUBSTITUTE);
}

uint16_t callError(uint16_t genCode, uint16_t subCode) {
  return RaiseCallError(genCode, "BASE", subCode, ERROR_CAN_SUBSTITUTE);
}

void returnText(std::string_view s) { ReturnText(s.data(), uint32_t(s.size())); }

void returnInt(int64_t v, uint16_t width) {
  if (v >= INT32_MIN && v <= INT32_MAX) {
    ReturnItem(intItem(int32_t(v), width));
    return;
  }
  // Beyond 32 bits the result becomes a double and width is not used; whole numbers are exact up
  // to 2^53.
  ReturnItem(doubleItem(double(v), 0, 0));
}

}  // namespace tarn::stdlib
