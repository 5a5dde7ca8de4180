// The calling sequence's two halves (vm/interp.cpp's callSequence runs them around
// the callee; the threaded loop runs them around a call it keeps in line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vm/block.h"
#include "vm/interp.h"
#include "vm/memvar.h"
#include "vm/stack.h"

namespace tarn {

// The registers a call saves and restores as one piece: Registers from paramCount
// to homeArray, in that order (paramCount, localCount, vmFlags and line share the
// first word).
struct FrameRegisters {
  uint64_t counts;
  Item* staticsBase;
  uint64_t homeFrame;
  GcBlock* homeArray;
};
static_assert(offsetof(Registers, localCount) == offsetof(Registers, paramCount) + 2);
static_assert(offsetof(Registers, vmFlags) == offsetof(Registers, paramCount) + 4);
static_assert(offsetof(Registers, line) == offsetof(Registers, paramCount) + 6);
static_assert(offsetof(Registers, staticsBase) == offsetof(Registers, paramCount) + 8);
static_assert(offsetof(Registers, homeFrame) == offsetof(Registers, paramCount) + 16);
static_assert(offsetof(Registers, homeArray) == offsetof(Registers, paramCount) + 24);
static_assert(offsetof(FrameSide, line) == offsetof(FrameSide, vmFlags) + 2);

inline void* frameRegisters() { return reinterpret_cast<char*>(&vm) + offsetof(Registers, paramCount); }

// The caller's registers, kept while its callee runs.
struct CallerState {
  Item* caller;
  const NameRecord* callerModule;
  FrameRegisters regs;
};

// A codeblock's registers on its frame (its statics, locals and home frame); answers
// its record.  The frame's self Item is the block.
BlockRecord* enterBlock(Item* frame);

// The interpreter depth at which a call ends with 667 (the depth counter's range).
constexpr uint16_t kMaxDepth = 0xFFFE;

// Builds the frame over the Symbol, self and argc arguments on the stack.
inline Item* enterFrame(uint16_t argc, CallerState& saved) {
  Item* base = evalStack.base;
  *base = nilItem();  // the ReturnSlot
  Item* caller = vm.frame;
  uint64_t counts;
  std::memcpy(&counts, frameRegisters(), 8);
  std::memcpy(&saved.regs, frameRegisters(), sizeof saved.regs);
  saved.caller = caller;
  saved.callerModule = vm.callerModule;
  uint32_t callerIndex = uint32_t(caller - base);
  // the caller's counts on its frame Item (the ReturnSlot has none), its flags and line
  // beside it, where diagnostics and blocks made further down find them
  if (callerIndex) caller->d = uint16_t(counts | ((counts >> 8) & 0xFF00));
  uint32_t flagsAndLine = uint32_t(counts >> 32);
  std::memcpy(&evalStack.sides[callerIndex].vmFlags, &flagsAndLine, 4);

  uint64_t fresh = argc;  // no locals yet, no flags, line 0
  std::memcpy(frameRegisters(), &fresh, 8);
  Item* frame = evalStack.top - argc - 1;
  FrameSide& side = evalStack.sides[frame - base];
  side.caller = callerIndex;
  side.procSymbol = (frame->type & ITEM_SYMBOL) ? frame->v.sym : nullptr;
  frame->w = uint16_t(callerIndex);
  vm.frame = frame;
  return frame;
}

// The caller's registers back, and the result (CALL, SEND) or nothing (DO, or an
// unwinding call) left where the Symbol was.
inline void restoreCaller(Item* frame, const CallerState& saved, CallKind kind,
                          HandlerResult status) {
  vm.frame = saved.caller;
  std::memcpy(frameRegisters(), &saved.regs, sizeof saved.regs);
  vm.callerModule = saved.callerModule;
  if (kind == CallKind::Do || status == STATUS_UNWIND) {
    evalStack.top = frame - 1;
  } else {
    evalStack.top = frame;
    Item* slot = returnSlot();
    copyItem(*frame, *slot);
    *slot = nilItem();
  }
}

// A frame whose locals a block captured, or that declared PRIVATEs, is taken down here.
void leaveFrameWithCleanup(Item* frame, const CallerState& saved, CallKind kind,
                           HandlerResult status);

// Takes the frame down again.
inline void leaveFrame(Item* frame, const CallerState& saved, CallKind kind, HandlerResult status) {
  if ((frame->type & ITEM_ARRAY) || (vm.vmFlags & VMF_PRIVATES)) [[unlikely]] {
    leaveFrameWithCleanup(frame, saved, kind, status);
    return;
  }
  restoreCaller(frame, saved, kind, status);
}

}  // namespace tarn
