// Functions on values of any type, and running code by value: EMPTY,
// VALTYPE, TRANSFORM and DO (the DO command with a name or block).
#include <string>

#include "image/module.h"
#include "lib/picture/picture.h"
#include "lib/stdlib/arguments.h"
#include "lib/stdlib/subcodes.h"
#include "lib/stdlib/values.h"
#include "vm/array.h"
#include "vm/native.h"

namespace tarn::stdlib {
namespace {

uint16_t Empty() {
  ReturnLogical(isEmptyValue(arg(1)));
  return 0;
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
  return CallFromNative(argumentsFrom(2));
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
