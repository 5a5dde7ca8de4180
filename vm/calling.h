// The calling sequence's two halves (vm/interp.cpp's callSequence runs them around
// the callee; the threaded loop runs them around a call it keeps in line).
#pragma once

#include <cstdint>

#include "vm/block.h"
#include "vm/interp.h"
#include "vm/memvar.h"
#include "vm/stack.h"

namespace tarn {

// The caller's registers, kept while its callee runs.
struct CallerState {
  Item* caller;
  uint16_t paramCount;
  uint8_t localCount;
  Item* staticsBase;
  uint32_t homeFrame;
  GcBlock* homeArray;
  const NameRecord* callerModule;
};

// A codeblock's registers on its frame (its statics, locals and home frame); answers
// its record.  The frame's self Item is the block.
BlockRecord* enterBlock(Item* frame);

// The interpreter depth at which a call ends with 667 (the depth counter's range).
constexpr uint16_t kMaxDepth = 0xFFFE;

// Builds the frame over the Symbol, self and argc arguments on the stack.
inline Item* enterFrame(uint16_t argc, CallerState& saved) {
  *returnSlot() = nilItem();
  Item* caller = vm.frame;
  FrameSide& callerSide = frameSide(caller);
  if (caller != evalStack.base) caller->d = uint16_t(vm.paramCount | (vm.localCount << 8));
  callerSide.vmFlags = vm.vmFlags;
  callerSide.line = vm.line;
  saved.caller = caller;
  saved.paramCount = vm.paramCount;
  saved.localCount = vm.localCount;
  saved.staticsBase = vm.staticsBase;
  saved.homeFrame = vm.homeFrame;
  saved.homeArray = vm.homeArray;
  saved.callerModule = vm.callerModule;

  vm.vmFlags = 0;
  vm.line = 0;
  vm.paramCount = argc;
  vm.localCount = 0;
  Item* frame = evalStack.top - argc - 1;
  FrameSide& side = frameSide(frame);
  side.caller = stackIndex(caller);
  side.procSymbol = (frame->type & ITEM_SYMBOL) ? frame->v.sym : nullptr;
  frame->w = uint16_t(side.caller);
  vm.frame = frame;
  return frame;
}

// Takes the frame down again and leaves the result (CALL, SEND) or nothing (DO, or
// an unwinding call) where the Symbol was.
inline void leaveFrame(Item* frame, const CallerState& saved, CallKind kind, HandlerResult status) {
  evalStack.top = frame;
  if (frame->type & ITEM_ARRAY) detachOnReturn(frame, vm.localCount);
  if (vm.vmFlags & VMF_PRIVATES) releaseFramePrivates();

  const FrameSide& callerSide = frameSide(saved.caller);
  vm.frame = saved.caller;
  vm.line = callerSide.line;
  vm.vmFlags = callerSide.vmFlags;
  vm.paramCount = saved.paramCount;
  vm.localCount = saved.localCount;
  vm.staticsBase = saved.staticsBase;
  vm.homeFrame = saved.homeFrame;
  vm.homeArray = saved.homeArray;
  vm.callerModule = saved.callerModule;

  if (kind == CallKind::Do || status == STATUS_UNWIND) {
    --evalStack.top;
  } else {
    copyItem(*frame, *returnSlot());
    *returnSlot() = nilItem();
  }
}

}  // namespace tarn
