// The p-code interpreter: registers, the dispatch tables, the calling
// sequence and the error contract between handlers and the loop.
//
// Handlers read their operands at PC and advance it themselves.  A handler
// that raises a retryable error does so with PC still right after the opcode
// byte, so that a retry can step back onto the opcode.
#pragma once

#include <cstdint>
#include <cstring>

#include "vm/item.h"
#include "vm/stack.h"
#include "vm/status.h"
#include "vm/symbol.h"

namespace tarn {

using OpcodeHandler = HandlerResult (*)();
// Install the handler of an opcode (the in-line opcodes 126..207 come from lib/inline/).
void registerOpcode(uint8_t op, OpcodeHandler h);
// Whether an opcode has a handler (an invalid opcode has none).
bool opcodeInstalled(uint8_t op);

enum : uint16_t {
  VMF_LITERAL_COPY = 0x0004,  // code made at run time: literals and blocks copy their bytes
  VMF_PRIVATES = 0x0008,      // the frame created PRIVATEs to release on return
  VMF_SUPPRESS = 0x0040,      // TYPE(): an error unwinds at once
};
// homeFrame value once a block's home locals live in the detached array.
constexpr uint32_t kHomeDetached = 0xFFFFFFFF;

struct Registers {
  const uint8_t* pc = nullptr;
  const NameRecord* module = nullptr;
  uint8_t running = 0;
  uint16_t depth = 0;
  Item* frame = nullptr;
  uint16_t paramCount = 0;
  uint8_t localCount = 0;
  uint16_t vmFlags = 0;
  uint16_t line = 0;
  Item* staticsBase = nullptr;
  uint32_t homeFrame = 0;            // stack index of a running block's home frame
  GcBlock* homeArray = nullptr;      // the detached locals when homeFrame is kHomeDetached
  uint16_t status = 0;
  const NameRecord* callerModule = nullptr;  // module of the caller of the current call
};

extern Registers vm;

// --- operand access ----------------------------------------------------------
inline uint8_t readU8() { return *vm.pc++; }
inline uint16_t peekU16(int at = 0) {
  uint16_t v;
  std::memcpy(&v, vm.pc + at, 2);
  return v;
}
inline uint16_t readU16() {
  uint16_t v = peekU16();
  vm.pc += 2;
  return v;
}
inline int16_t readI16() { return int16_t(readU16()); }
inline Symbol* peekSym(int at = 0) { return vm.module[peekU16(at)].symbol; }
inline Symbol* readSym() { return vm.module[readU16()].symbol; }
inline Symbol* peekSymPtr(int at = 0) {
  Symbol* s;
  std::memcpy(&s, vm.pc + at, sizeof s);
  return s;
}
inline Symbol* readSymPtr() {
  Symbol* s = peekSymPtr();
  vm.pc += sizeof s;
  return s;
}

// --- frames -------------------------------------------------------------------
// Local or parameter k (1-based) of the current frame.
inline Item* localSlot(uint32_t k) { return vm.frame + k + 1; }
inline Item* selfItem() { return vm.frame + 1; }
// Local k of the running block's detached locals (a NIL past their end).
Item* detachedLocalSlot(uint32_t k);
// Local k of the running block's home frame, or of the detached array.
inline Item* outerLocalSlot(uint32_t k) {
  if (vm.homeFrame != kHomeDetached) [[likely]] return stackAt(vm.homeFrame) + k + 1;
  return detachedLocalSlot(k);
}
// The Symbol the current frame called (PROCNAME's name).
inline Symbol* frameSymbol() { return frameSide(vm.frame).procSymbol; }
// The frame that called the current one (the stack base for the outermost).
inline Item* callerFrame() { return stackAt(frameSide(vm.frame).caller); }
// The caller's vmFlags as spilled by the current call.
inline uint16_t callerFlags() { return frameSide(callerFrame()).vmFlags; }

// --- running code ---------------------------------------------------------------
HandlerResult run(const uint8_t* pcode, const NameRecord* module);
HandlerResult runAnonymous(const uint8_t* pcode);
// The blank module table used by code whose symbol operands are Symbol pointers.
const NameRecord* anonymousModule();

enum class CallKind : uint8_t { Do, Call, Send, EvalBlock };
// The calling sequence over the Symbol, self Item and argc arguments on the stack.
HandlerResult callSequence(CallKind kind, uint16_t argc);

// Codeblock evaluation on an already built frame (its self Item is the block):
// runs the block and leaves its value in the ReturnSlot.  Used by the EVAL_BLOCK
// step of the calling sequence and by the object system's EVAL fallback.
HandlerResult evalBlockFrame(Item* frame);

// What the loop does with a non-zero handler result: 0 goes on, else the run ends.
HandlerResult vmErrorHook(HandlerResult word);

// --- BEGIN SEQUENCE --------------------------------------------------------------
// What a sequence callback is told: a record was pushed, used for a recovery, or removed.
enum class SequenceEvent : uint8_t { Begin = 1, Recover = 2, End = 3 };
using SequenceCallback = void (*)(SequenceEvent event, uintptr_t* argument);
bool registerSequenceCallback(SequenceCallback cb);
void beginSequence(const uint8_t* recoverAt);
void endSequence();
int activeSequences();

// Registers and tables back to their start-up state (start-up and tests).
void interpreterReset();

}  // namespace tarn
