/*
 * Runs p-code and settles what happens when an instruction fails. callSequence builds a frame and
 * picks a function, method or block; run executes a p-code body by saving registers, entering one
 * of two loops and restoring them, so nested calls recurse on the native stack. In plainLoop a
 * non-zero handler result goes to vmErrorHook, which continues, retries, jumps to a sequence's
 * recovery address or lets the status climb to the enclosing run. These steps share vm, dispatch
 * and seq, which interpreterReset prepares before code runs.
 */
#include "vm/interp.h"

#include <sys/resource.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vm/block.h"
#include "vm/console.h"
#include "vm/dispatch.h"
#include "vm/errorword.h"
#include "vm/fallback.h"
#include "vm/hooks.h"
#include "vm/memvar.h"
#include "vm/opcodes.h"
#include "vm/translate.h"

namespace tarn {

Registers vm;

namespace {

HandlerResult invalidOpcode() {
  char text[32];
  // The loop moves PC past the opcode before calling the handler, so the offending byte is one
  // back.
  std::snprintf(text, sizeof text, "_0ERR() %lX", static_cast<unsigned long>(vm.pc[-1]));
  diagnosticWrite(text);
  fatalError(999);
}

constexpr Dispatch emptyDispatch() {
  Dispatch d;
  for (auto& e : d.handlers) e = invalidOpcode;
  return d;
}

// Entries 0..125 are the first table, 126..255 the second.  Constant-initialised,
// so opcodes may be installed from any static initialiser.
constinit Dispatch dispatch = emptyDispatch();

struct SequenceRecord {
  uint16_t level;
  const uint8_t* recoverAt;
  uint16_t callbackCount;
  SequenceCallback callbacks[8];
  uintptr_t arguments[8];
};

struct Sequences {
  // Slot 0 stays unused, so 16 slots hold at most 15 open sequences, the limit beginSequence
  // enforces.
  SequenceRecord records[16];  // 1-based
  int count = 0;
  SequenceCallback callbacks[8] = {};
  int callbackCount = 0;
};
Sequences seq;

const NameRecord blankModule[1] = {};

// Deep recursion would exhaust the native stack before the EvalStack: both end as 667.
struct NativeStack {
  const char* base = nullptr;
  size_t budget = 0;
};
NativeStack nativeStack;

void nativeStackMark() {
  char here;
  nativeStack.base = &here;
  rlimit rl{};
  size_t size = 8u << 20;
  if (getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) size = rl.rlim_cur;
  // Holds back room for native code that runs between two checks: an 8 MB stack gives a 7 MB
  // budget, a 2 MB stack gives 1 MB.
  nativeStack.budget = size > (2u << 20) ? size - (1u << 20) : size / 2;
}

bool nativeStackExhausted() {
  char here;
  if (!nativeStack.base) return false;
  // Assumes a stack growing downwards. If this frame lies above the base, the unsigned difference
  // wraps to a huge value, and the second test rejects it.
  return size_t(nativeStack.base - &here) > nativeStack.budget && nativeStack.base > &here;
}

HandlerResult invoke(const Function* fn) {
  if (fn->native) return fn->native();
  return run(fn->pcode, fn->module);
}

const Function* noMethod() {
  return vmHooks().noMethod ? vmHooks().noMethod : &kNoMethodFallback;
}

const Function* methodFor(Symbol* message, Item* receiver) {
  const Function* fn =
      message && vmHooks().findMethod ? vmHooks().findMethod(message, receiver) : nullptr;
  return fn ? fn : noMethod();
}

void callSequenceCallbacks(SequenceRecord& r, SequenceEvent event) {
  for (int i = 0; i < r.callbackCount; ++i) r.callbacks[i](event, &r.arguments[i]);
}

}  // namespace

HandlerResult evalBlockFrame(Item* frame) {
  Item* self = frame + 1;
  // An Item that is no block is treated as a message send to itself, with the frame's Symbol as
  // the message.
  if (!(self->type & ITEM_BLOCK) || !self->v.gc) {
    return invoke(methodFor(frameSide(frame).procSymbol, self));
  }
  BlockRecord* rec = enterBlock(frame);
  uint16_t status;
  if (rec->codeKind == BLOCK_CODE_OWNED) {
    vm.vmFlags |= VMF_LITERAL_COPY;
    status = runAnonymous(rec->code);
    vm.vmFlags &= uint16_t(~VMF_LITERAL_COPY);
  } else {
    status = run(rec->code, rec->module);
  }
  // Only a normal end leaves a value on the stack to move into the return slot; after an unwind
  // the top is not ours to pop.
  if (status == 0) copyItem(*returnSlot(), *evalStack.top--);
  return status;
}

namespace {

void stackTopCallback(SequenceEvent event, uintptr_t* argument) {
  if (event == SequenceEvent::Begin) {
    *argument = stackIndex(evalStack.top);
  } else if (event == SequenceEvent::Recover) {
    // Recovery can only cut the stack back to the height noted at Begin. A lower top means Items
    // beneath the sequence were already consumed.
    if (stackIndex(evalStack.top) < *argument) fatalError(12);
    evalStack.top = stackAt(uint32_t(*argument));
  }
}

}  // namespace

void registerOpcode(uint8_t op, OpcodeHandler h) {
  dispatch.handlers[op] = h ? h : invalidOpcode;
  ++dispatch.generation;
}

bool opcodeInstalled(uint8_t op) { return dispatch.handlers[op] != invalidOpcode; }

Dispatch& dispatchState() { return dispatch; }

const NameRecord* anonymousModule() { return blankModule; }

HandlerResult run(const uint8_t* pcode, const NameRecord* module) {
  const uint8_t* savedPc = vm.pc;
  // read alone: the caller's handler has just stored PC, and one wide load of PC and the
  // module together could not be served from that store
  asm("" : "+r"(savedPc));
  const NameRecord* savedModule = vm.module;
  vm.pc = pcode;
  vm.module = module;
  ++vm.depth;
  // Depth is raised before this test, so the run being entered counts towards the limit.
  if (evalStack.top > evalStack.limit || vm.depth > kMaxDepth || nativeStackExhausted()) {
    fatalError(667);
  }
  uint8_t savedRunning = vm.running;
  vm.running = 1;
  HandlerResult status = dispatch.plain ? plainLoop() : threadedLoop();
  vm.pc = savedPc;
  vm.module = savedModule;
  vm.running = savedRunning;
  --vm.depth;
  return status;
}

HandlerResult plainLoop() {
  const uint8_t* pc = vm.pc;
  while (vm.running) {
    const uint8_t* next = pc + 1;
    vm.pc = next;
    HandlerResult r = dispatch.handlers[*pc]();
    // Most handlers leave PC alone: going on from the value in hand spares the fetch of
    // the next opcode the wait for a load of PC.
    const uint8_t* now = vm.pc;
    if (now == next) [[likely]] {
      pc = next;
      asm("" : "+r"(pc));  // keeps the compiler from using the loaded value instead
    } else {
      pc = now;
    }
    // The hook may have moved PC, back for a retry or on to a recovery address, so the local copy
    // must be reloaded.
    if (r) [[unlikely]] {
      if ((r = vmErrorHook(r)) != 0) return r;
      pc = vm.pc;
    }
  }
  return STATUS_OK;
}

HandlerResult runAnonymous(const uint8_t* pcode) { return run(pcode, blankModule); }

HandlerResult callSequence(CallKind kind, uint16_t argc) {
  CallerState saved;
  Item* frame = enterFrame(argc, saved);
  uint16_t status;
  Symbol* sym = frameSide(frame).procSymbol;
  switch (kind) {
    case CallKind::Do:
    case CallKind::Call: {
      vm.callerModule = vm.module;
      if (!sym) {
        status = invoke(&kUndefinedFallback);
        break;
      }
      // The fallback is stored in the Symbol, so later calls find an entry and skip this choice,
      // even if the hook changes afterwards.
      if (!sym->entry) sym->entry = vmHooks().undefinedFunction ? vmHooks().undefinedFunction
                                                                 : &kUndefinedFallback;
      status = invoke(sym->entry);
      break;
    }
    case CallKind::Send:
      vm.callerModule = vm.module;
      status = invoke(methodFor(sym, frame + 1));
      break;
    default:
      status = evalBlockFrame(frame);
      break;
  }
  // Reached for every status, so an unwinding call also gives up its frame and the caller's state
  // comes back.
  leaveFrame(frame, saved, kind, status);
  return status;
}

HandlerResult vmErrorHook(HandlerResult word) {
  if (vm.vmFlags & VMF_SUPPRESS) return STATUS_UNWIND;
  // A status that is already unwinding skips the error handler, so one error is not handled again
  // at each level it passes.
  if (word != STATUS_UNWIND) {
    HandlerResult answer =
        vmHooks().handleError ? vmHooks().handleError(word) : unhandledErrorWord(word);
    if (answer == STATUS_OK) return STATUS_OK;
    if (answer == STATUS_RETRY) {
      // With the opcode at offset 100, PC stands at 101 when the handler fails; stepping back to
      // 100 runs it again with its operands still on the stack.
      vm.pc -= 1;
      return 0;
    }
  }
  vm.status = STATUS_UNWIND;
  if (seq.count > 0) {
    SequenceRecord& r = seq.records[seq.count];
    // Recovery happens only in the run that opened the sequence. Opened at depth 2 with an error
    // at depth 4, the status ends runs 4 and 3 first, then matches at 2. The record is removed
    // before its callbacks run, so a break in the recovery code goes to the next outer sequence.
    if (r.level == vm.depth) {
      --seq.count;
      callSequenceCallbacks(r, SequenceEvent::Recover);
      vm.pc = r.recoverAt;
      vm.status = 0;
      return 0;
    }
    if (r.level > vm.depth) endProcess(0);
  }
  return STATUS_UNWIND;
}

bool registerSequenceCallback(SequenceCallback cb) {
  if (seq.callbackCount >= 8) return false;
  seq.callbacks[seq.callbackCount++] = cb;
  return true;
}

void beginSequence(const uint8_t* recoverAt) {
  if (seq.count >= 15) fatalError(10);
  SequenceRecord& r = seq.records[++seq.count];
  r.level = vm.depth;
  r.recoverAt = recoverAt;
  // The callbacks are copied into the record, so one registered later does not join a sequence
  // already open. Each record has its own arguments, which lets nested sequences keep separate
  // stack heights.
  r.callbackCount = uint16_t(seq.callbackCount);
  for (int i = 0; i < seq.callbackCount; ++i) {
    r.callbacks[i] = seq.callbacks[i];
    r.arguments[i] = 0;
  }
  callSequenceCallbacks(r, SequenceEvent::Begin);
}

void endSequence() {
  if (seq.count == 0) fatalError(11);
  SequenceRecord& r = seq.records[seq.count--];
  callSequenceCallbacks(r, SequenceEvent::End);
}

int activeSequences() { return seq.count; }

void interpreterReset() {
  nativeStackMark();
  vm = Registers{};
  vm.frame = evalStack.base;
  // Clearing must precede the registration below, or repeated resets would add the same callback
  // until its eight places were full.
  seq = Sequences{};
  registerSequenceCallback(stackTopCallback);
  installCoreOpcodes();
  // The snapshot must follow installCoreOpcodes to include the core handlers.
  dispatch.core = dispatch.handlers;
  ++dispatch.generation;
  const char* mode = std::getenv("TARN_INTERP");
  dispatch.plain = mode && std::strcmp(mode, "plain") == 0;
  // TARN_INTERP=bytes: the threaded loop without translations (to compare the two)
  setTranslationEnabled(!(mode && std::strcmp(mode, "bytes") == 0));
}

}  // namespace tarn
