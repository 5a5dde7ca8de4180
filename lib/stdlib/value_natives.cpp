// Functions on values of any type, and running code by value: EMPTY,
// VALTYPE, TRANSFORM and DO (the DO command with a name or block).
#include <string>

#include "image/module.h"
#include "lib/picture/picture.h"
#include "lib/stdlib/arguments.h"
#include "lib/stdlib/subcodes.h"
#include "vm/array.h"
#include "vm/native.h"

namespace tarn::stdlib {
namespace {

bool isEmptyValue(const Item& v) {
  if (isBlock(v)) return false;
  if (isString(v)) {
    for (char c : textOf(v))
      if (c != ' ' && c != '\t') return false;
    return true;
  }
  if (isDouble(v)) return v.v.n == 0;
  if (isInteger(v) || isDate(v)) return v.v.i == 0;
  if (isLogical(v)) return v.v.i == 0;
  if (isArray(v)) return arrayLength(v) == 0;
  return true;
}

uint16_t Empty() {
  ReturnLogical(isEmptyValue(arg(1)));
  return 0;
}

const char* typeLetter(const Item& v) {
  if (isNumeric(v)) return "N";
  if (isDate(v)) return "D";
  if (isLogical(v)) return "L";
  if ((v.type & ITEM_MEMO) == ITEM_MEMO) return "M";
  if (isString(v)) return "C";
  if (isBlock(v)) return "B";
  if (isObject(v)) return "O";
  if (isArray(v)) return "A";
  return "U";
}

uint16_t Valtype() {
  ReturnText(typeLetter(arg(1)), 1);
  return 0;
}

uint16_t Transform() {
  const Item& v = arg(1);
  bool valueOk = isString(v) || isLogical(v) || isNumeric(v) || isDate(v);
  if (!valueOk || !(omitted(2) || isText(2))) return argError(SUB_TRANSFORM);
  std::string_view picture = omitted(2) ? std::string_view() : textArg(2);
  std::string out;
  if (!FormatWithPicture(v, picture, out)) return argError(SUB_TRANSFORM);
  returnText(out);
  return 0;
}

// Arguments 2.. as passed: a reference stays a reference.
void pushArgumentsFrom(int first) {
  for (int n = first; n <= ParamCount(); ++n) {
    const Item* raw = ParamChecked(n, ITEM_MASK_ANY);
    PushItem(raw ? *raw : nilItem());
  }
}

uint16_t argumentsFrom(int first) {
  return uint16_t(ParamCount() >= first ? ParamCount() - first + 1 : 0);
}

uint16_t evalBlockArgument() {
  PushSymbol(evalSymbol());
  PushItem(arg(1));
  pushArgumentsFrom(2);
  return evalFromNative(argumentsFrom(2));
}

// DO name WITH args, DO (expression) WITH args: the function named by the
// text (upper-cased, up to the first blank) or the block.
uint16_t Do() {
  if (isBlock(arg(1))) return evalBlockArgument();
  if (!isText(1)) return argError(SUB_DO);
  std::string name(textArg(1));
  PushSymbol(findOrCreate(name.c_str()));
  PushNil();
  pushArgumentsFrom(2);
  return callFromNative(argumentsFrom(2));
}

}  // namespace
}  // namespace tarn::stdlib

using namespace tarn::stdlib;

TARN_MODULE(stdlib_values) = {
    {},
    TARN_NATIVE("EMPTY", Empty),
    TARN_NATIVE("VALTYPE", Valtype),
    TARN_NATIVE("TRANSFORM", Transform),
    TARN_NATIVE("DO", Do),
};
