// Natives of the program's life: ERRORLEVEL, __QUIT and EVAL.
#include <cmath>

#include "image/module.h"
#include "vm/interp.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace tarn {
namespace {

uint16_t ErrorLevel() {
  uint16_t previous = errorLevel();
  if (ParamCount() >= 1) {
    const Item* v = ParamItem(1);
    uint16_t level = 0;
    if (v->type & ITEM_INTEGER) level = uint16_t(v->v.i);
    else if (v->type & ITEM_DOUBLE)  // clamped first: converting 1e300 is undefined
      level = !std::isfinite(v->v.n) ? 0
              : v->v.n >= 9.2e18     ? 0xFFFF
              : v->v.n <= -9.2e18    ? 0
                                     : uint16_t(int64_t(v->v.n));
    setErrorLevel(level);
  }
  ReturnInt32(previous);
  return 0;
}

uint16_t Quit() { terminate(0); }

// EVAL(block, args...): the block evaluated with the remaining arguments.
uint16_t Eval() {
  uint16_t argc = vm.paramCount ? uint16_t(vm.paramCount - 1) : 0;
  PushSymbol(evalSymbol());
  push(*ParamItem(1));
  for (uint16_t i = 2; i <= vm.paramCount; ++i) push(*localSlot(i));
  return evalFromNative(argc);
}

}  // namespace

// Start-up references this so the module is linked into every program.
void linkBaseNatives() {}

}  // namespace tarn

TARN_MODULE(base_natives) = {
    {},
    TARN_NATIVE("ERRORLEVEL", ::tarn::ErrorLevel),
    TARN_NATIVE("__QUIT", ::tarn::Quit),
    TARN_NATIVE("EVAL", ::tarn::Eval),
};
