// Reading and checking the arguments of the library's native functions.
//
// A NIL argument counts as omitted, as xBase callers pass NIL to skip one.
// Wrong types raise an argument error (subsystem "BASE", generic code 1,
// OPERATION the function's name, ARGS its parameters, can substitute): the
// error block's answer becomes the function's result.
#pragma once

#include <cstdint>
#include <string_view>

#include "lib/stdlib/values.h"
#include "vm/item.h"

namespace tarn::stdlib {

// The dereferenced argument n, a NIL Item when it was not passed.
const Item& arg(int n);
bool omitted(int n);
bool isText(int n);    // character or memo
bool isNumber(int n);  // integer or double
bool isObject(const Item& it);

// Only for arguments known to be character values.
std::string_view textOf(const Item& it);
inline std::string_view textArg(int n) { return textOf(arg(n)); }

inline int64_t wholeArg(int n) { return wholeOf(arg(n)); }
// A numeric argument, or fallback when omitted.
inline int64_t wholeArg(int n, int64_t fallback) { return omitted(n) ? fallback : wholeArg(n); }

// Raise the argument error with subCode; answer what the native returns.
uint16_t argError(uint16_t subCode);
// Raise a non-argument error of the running function (generic genCode).
uint16_t callError(uint16_t genCode, uint16_t subCode);

// Leave a copy of bytes as the result.
void returnText(std::string_view s);
// An integer result with a display width.
void returnInt(int64_t v, uint16_t width = 10);

}  // namespace tarn::stdlib
