// Control flow, calls, frames and sequences.
#include "vm/errorword.h"
#include "vm/gc.h"
#include "vm/hooks.h"
#include "vm/interp.h"
#include "vm/opcode.h"
#include "vm/opcodes.h"

namespace tarn {
namespace {

constexpr uint16_t kConditionalError = makeErrorWord(OPN_CONDITIONAL, GEN_ARGUMENT, 1, false, false);

// The distance is signed and counts from the byte after the operand: with the operand at 100, a
// distance of -10 leads to 92.
void jumpBy() {
  int16_t rel = readI16();
  vm.pc += rel;
}

HandlerResult nop() { return 0; }

HandlerResult beginSequence() {
  int16_t rel = readI16();
  // Qualified because the handler itself hides the function of the same name. The target counts
  // from after the operand, as in jumpBy.
  tarn::beginSequence(vm.pc + rel);
  return 0;
}

HandlerResult jump() {
  jumpBy();
  return 0;
}

// Jumps when the condition equals want. With keep, a taken jump leaves the condition on the stack
// as the result, as a short-circuit .AND. or .OR. needs; when the jump is not taken, it is
// dropped.
uint16_t jumpIf(bool want, bool keep) {
  Item* l = top();
  if (!(l->type & ITEM_LOGICAL)) return kConditionalError;
  bool value = l->v.i != 0;
  if (value == want) {
    if (!keep) drop();
    jumpBy();
  } else {
    drop();
    vm.pc += 2;
  }
  return 0;
}

HandlerResult jumpFalse() { return jumpIf(false, false); }
HandlerResult jumpFalseKeep() { return jumpIf(false, true); }
HandlerResult jumpTrue() { return jumpIf(true, false); }
HandlerResult jumpTrueKeep() { return jumpIf(true, true); }

// Fractions are cut off, so jumpNotEqualInt treats 2.9 and 2 as equal. Doubles beyond the 32-bit
// range clamp to its ends.
int32_t asInteger(const Item& it) {
  if (it.type & ITEM_DOUBLE) {
    double x = it.v.n;
    return x >= 2147483647.0 ? INT32_MAX : x <= -2147483648.0 ? INT32_MIN : int32_t(x);
  }
  return it.v.i;
}

HandlerResult jumpNotEqualInt() {
  Item* lower = top(1);
  Item* upper = top();
  if (!(lower->type & ITEM_MASK_NUMERIC) || !(upper->type & ITEM_MASK_NUMERIC)) {
    vm.pc += 2;  // a substitute goes on after the instruction, not in its operand
    return argumentError(OPN_EXACT_EQUAL, 2);
  }
  bool differ = asInteger(*lower) != asInteger(*upper);
  drop(2);
  if (differ) jumpBy(); else vm.pc += 2;
  return 0;
}

uint16_t call(CallKind kind) {
  uint16_t argc = readU16();
  // compiled code is outside input: the call must find its Symbol where it belongs
  if (uint32_t(argc) + 1 > stackIndex(evalStack.top)) fatalError(999);
  // top is the last argument: with argc 2 the symbol is at top - 3, the receiver at top - 2 and
  // the arguments above it.
  Item* frame = evalStack.top - argc - 1;
  if (!(frame->type & ITEM_SYMBOL)) fatalError(999);
  // The hook may answer a send without a call. It writes its result over the symbol's place, which
  // then becomes the stack top.
  if (kind == CallKind::Send && vmHooks().answerSend &&
      vmHooks().answerSend(frame->v.sym, frame + 1, argc, frame)) {
    evalStack.top = frame;
    *returnSlot() = nilItem();  // as the calling sequence leaves it
    return 0;
  }
  return callSequence(kind, argc);
}
HandlerResult doOp() { return call(CallKind::Do); }
HandlerResult callOp() { return call(CallKind::Call); }
HandlerResult sendOp() { return call(CallKind::Send); }
HandlerResult evalBlockOp() { return call(CallKind::EvalBlock); }

// Fits the arguments to the declared parameters: with 3 declared and 1 passed, two NILs are added,
// while surplus arguments are dropped. The locals follow as NILs directly above, so this must run
// before any local is used.
HandlerResult frameOp() {
  uint8_t params = readU8();
  uint8_t locals = readU8();
  vm.localCount = uint8_t(params + locals);
  if (vm.paramCount > params) {
    drop(vm.paramCount - params);
  } else {
    for (uint32_t i = vm.paramCount; i < params; ++i) pushNil();
  }
  for (uint32_t i = 0; i < locals; ++i) pushNil();
  return 0;
}

HandlerResult line() {
  vm.line = readU16();
  return 0;
}

// The value of the BREAK travels in the ReturnSlot while the unwind status passes up through the
// callers.
HandlerResult breakOp() {
  *returnSlot() = pop();
  return STATUS_UNWIND;
}

HandlerResult endRun() {
  vm.running = 0;
  return 0;
}

HandlerResult endSequence() {
  tarn::endSequence();
  return 0;
}

// Collects garbage if it is due, then gives the idle hook its turn if one is installed.
HandlerResult eventPoll() {
  collectIfDue();
  if (vmHooks().idle) vmHooks().idle();
  return 0;
}

// Works only with the hook installed; without it the run ends.
HandlerResult pushSuper() {
  if (vmHooks().pushSuper) return vmHooks().pushSuper();
  fatalError(999);
}

}  // namespace

void installFlowOpcodes() {
  registerOpcode(OP_NOP, nop);
  registerOpcode(OP_NOP2, nop);
  registerOpcode(OP_BEGIN_SEQUENCE, beginSequence);
  registerOpcode(OP_SKIP_DEBUG_BLOCK, jump);
  registerOpcode(OP_JUMP_FALSE, jumpFalse);
  registerOpcode(OP_JUMP_FALSE_KEEP, jumpFalseKeep);
  registerOpcode(OP_JUMP, jump);
  registerOpcode(OP_JUMP_NOT_EQUAL_INT, jumpNotEqualInt);
  registerOpcode(OP_JUMP_TRUE, jumpTrue);
  registerOpcode(OP_JUMP_TRUE_KEEP, jumpTrueKeep);
  registerOpcode(OP_DO, doOp);
  registerOpcode(OP_FRAME, frameOp);
  registerOpcode(OP_CALL, callOp);
  registerOpcode(OP_LINE, line);
  registerOpcode(OP_SEND, sendOp);
  registerOpcode(OP_EVAL_BLOCK, evalBlockOp);
  registerOpcode(OP_BREAK, breakOp);
  registerOpcode(OP_END_BLOCK, endRun);
  registerOpcode(OP_END_PROC, endRun);
  registerOpcode(OP_END_SEQUENCE, endSequence);
  registerOpcode(OP_EVENT_POLL, eventPoll);
  registerOpcode(OP_PUSH_SUPER, pushSuper);
}

// Installs all four opcode groups; the data group also resets the WITH OBJECT levels and registers
// their sequence callback.
void installCoreOpcodes() {
  installDataOpcodes();
  installFlowOpcodes();
  installOperatorOpcodes();
  installVariableOpcodes();
}

}  // namespace tarn
