// ERRORBLOCK and NETERR.
#include "error/errorsystem.h"
#include "error/raise.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace tarn {

// Answers null when the held item is not a block, so callers need not test its type.
const Item* currentErrorBlock() {
  const Item* held = errorSystem().currentErrorBlock;
  return held && isBlock(*held) ? held : nullptr;
}

void setErrorBlock(const Item* block) {
  ErrorSystem& es = errorSystem();
  if (es.currentErrorBlock) ReleaseHolder(es.currentErrorBlock);
  // Anything but a block, NIL included, leaves no error block installed.
  es.currentErrorBlock = block && isBlock(*block) ? NewHolder(block) : nullptr;
}

namespace {

// ERRORBLOCK([bNew]) -> the codeblock installed before the call, or NIL.
uint16_t ErrorBlock() {
  const Item* previous = currentErrorBlock();
  // Copied before setErrorBlock() runs, because that releases the holder previous points to.
  Item answer = previous ? *previous : nilItem();
  if (ParamCount() >= 1) setErrorBlock(ParamItem(1));
  ReturnItem(answer);
  return 0;
}

// NETERR([lNew]) -> the flag before the call.
uint16_t NetErrFunction() {
  bool previous = NetErr();
  // An argument that is not logical leaves the flag unchanged; the old value is returned either
  // way.
  if (ParamCount() >= 1 && isLogical(*ParamItem(1))) SetNetErr(ParamItem(1)->v.i != 0);
  ReturnLogical(previous);
  return 0;
}

}  // namespace

TARN_MODULE(error_natives) = {
    {},
    TARN_NATIVE("ERRORBLOCK", ErrorBlock),
    TARN_NATIVE("NETERR", NetErrFunction),
};

}  // namespace tarn
