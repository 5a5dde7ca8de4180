// The calling sequence's less common steps, kept out of the halves the loops run
// on every call.
#include "vm/calling.h"

#include "vm/array.h"

namespace tarn {

void leaveFrameWithCleanup(Item* frame, const CallerState& saved, CallKind kind,
                           HandlerResult status) {
  evalStack.top = frame;
  if (frame->type & ITEM_ARRAY) detachOnReturn(frame, vm.localCount);
  if (vm.vmFlags & VMF_PRIVATES) releaseFramePrivates();
  restoreCaller(frame, saved, kind, status);
}

BlockRecord* enterBlock(Item* frame) {
  BlockRecord* rec = frame[1].v.gc->block;
  frameSide(frame).procSymbol = rec->procSymbol;
  vm.staticsBase = rec->staticsBase;
  vm.localCount = rec->localCount;
  bindBlockHome(rec, evalStack.base);
  return rec;
}

Item* enterBlockCall(uint16_t argc, CallerState& saved) { return enterBlockFrame(argc, saved); }

}  // namespace tarn
