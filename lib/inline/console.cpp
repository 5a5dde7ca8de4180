// In-line console and picture functions: COL, ROW, SETPOS, TRANSFORM.
#include <string>

#include "lib/console/cursor.h"
#include "lib/picture/picture.h"
#include "lib/inline/operands.h"
#include "vm/opcode.h"

namespace tarn::inl {
namespace {

HandlerResult fCol() {
  push(intItem(consoleCursor().col));
  return 0;
}

HandlerResult fRow() {
  push(intItem(consoleCursor().row));
  return 0;
}

// The row stays as the result; a non-numeric position leaves the cursor alone.
HandlerResult fSetpos() {
  const Item &r = *top(1), &c = *top();
  if (isNumber(r) && isNumber(c)) {
    consoleCursor().row = int(wholeOf(r));
    consoleCursor().col = int(wholeOf(c));
  }
  drop();
  return 0;
}

HandlerResult fTransform() {
  const Item &v = *top(1), &pic = *top();
  bool valueOk = isText(v) || isLogical(v) || isNumber(v) || isDate(v);
  if (!valueOk || !(isText(pic) || isNil(pic))) return argumentError(OPN_TRANSFORM, 2);
  std::string out;
  if (!FormatWithPicture(v, isNil(pic) ? std::string_view() : textOf(pic), out))
    return argumentError(OPN_TRANSFORM, 2);
  replaceWithText(2, out);
  return 0;
}

const InlineOpcode kOpcodes[] = {
    {OP_F_TRANSFORM, fTransform},
    {OP_F_COL, fCol},
    {OP_F_ROW, fRow},
    {OP_F_SETPOS, fSetpos},
};

}  // namespace
}  // namespace tarn::inl
