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
// enterBlockFrame kept out of the loops' bodies.
Item* enterBlockCall(uint16_t argc, CallerState& saved);

// The running block's home: its frame while that frame runs, else the locals it left.
inline void bindBlockHome(BlockRecord* rec, const Item* base) {
  Item* home = rec->homeFrame;
  if (home && (rec->detached.type & ITEM_ARRAY) &&
      (rec->detached.v.gc->flags & ARRAY_HOME_RETURNED)) [[unlikely]] {
    rec->homeFrame = home = nullptr;
  }
  if (home) [[likely]] {
    vm.homeFrame = uint32_t(home - base);
    vm.homeArray = nullptr;
  } else {
    vm.homeFrame = kHomeDetached;
    vm.homeArray = (rec->detached.type & ITEM_ARRAY) ? rec->detached.v.gc : nullptr;
  }
}

// The interpreter depth at which a call ends with 667 (the depth counter's range).
constexpr uint16_t kMaxDepth = 0xFFFE;

// The steps every frame shares: the caller's registers saved, its counts, flags and
// line left where diagnostics and blocks made further down find them, the frame linked
// to its caller.  The caller finishes the new frame's registers and its Symbol.
inline Item* beginFrame(Item* base, uint16_t argc, CallerState& saved, FrameSide*& side) {
  FrameSide* sides = evalStack.sides;
  Item* top = evalStack.top;
  *base = nilItem();  // the ReturnSlot
  Item* caller = vm.frame;
  uint64_t counts;
  std::memcpy(&counts, frameRegisters(), 8);
  std::memcpy(&saved.regs, frameRegisters(), sizeof saved.regs);
  saved.caller = caller;
  saved.callerModule = vm.callerModule;
  uint32_t callerIndex = uint32_t(caller - base);
  // the ReturnSlot keeps its own fields: the outermost caller has no counts to keep
  if (callerIndex) caller->d = uint16_t(counts | ((counts >> 8) & 0xFF00));
  uint32_t flagsAndLine = uint32_t(counts >> 32);
  std::memcpy(&sides[callerIndex].vmFlags, &flagsAndLine, 4);

  Item* frame = top - argc - 1;
  side = &sides[frame - base];
  side->caller = callerIndex;
  frame->w = uint16_t(callerIndex);
  vm.frame = frame;
  return frame;
}

// Builds the frame over the Symbol, self and argc arguments on the stack.
inline Item* enterFrame(uint16_t argc, CallerState& saved) {
  FrameSide* side;
  Item* base = evalStack.base;
  Item* frame = beginFrame(base, argc, saved, side);
  side->procSymbol = (frame->type & ITEM_SYMBOL) ? frame->v.sym : nullptr;
  uint64_t fresh = argc;  // no locals yet, no flags, line 0
  std::memcpy(frameRegisters(), &fresh, 8);
  return frame;
}

// enterFrame and enterBlock in one, for a frame whose self Item is a compiled block.
inline Item* enterBlockFrame(uint16_t argc, CallerState& saved) {
  FrameSide* side;
  Item* base = evalStack.base;
  Item* frame = beginFrame(base, argc, saved, side);
  BlockRecord* rec = frame[1].v.gc->block;
  side->procSymbol = rec->procSymbol;
  uint64_t fresh = argc | (uint64_t(rec->localCount) << 16);  // no flags, line 0
  std::memcpy(frameRegisters(), &fresh, 8);
  vm.staticsBase = rec->staticsBase;
  bindBlockHome(rec, base);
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
