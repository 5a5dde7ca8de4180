// The threaded loop: one function that jumps from handler to handler through a
// table of label addresses (computed goto), with PC, the stack top and the frame
// in locals.  The hot instructions run here in line; each does its checks first
// and, when one fails or the case is not the common one, goes to the installed
// handler instead, with the registers stored back, so every error, retry and
// diagnostic comes from the original instruction exactly as the plain loop gives it.
// An opcode whose handler has been replaced at run time always takes that handler.
//
// A DO or CALL of a p-code procedure, a SEND to a method with a p-code body and an
// EVAL_BLOCK of compiled code run in this same loop: the calling sequence's two
// halves, the method's or block's steps before and after its code, and run()'s
// bookkeeping (saved PC and module, depth, the 667 test) are done here, with a call
// record in place of the native frames.  Their end and their unwinding go through
// the same steps the nested run would take.  A send of an accessor the object system
// answers without a frame is answered here first.
#include <cstdint>
#include <cstring>

#include "vm/block.h"
#include "vm/call_records.h"
#include "vm/dispatch.h"
#include "vm/gc.h"
#include "vm/hooks.h"
#include "vm/loop_support.h"
#include "vm/interp.h"
#include "vm/opcode.h"
#include "vm/send_site.h"
#include "vm/settings.h"
#include "vm/translate.h"

namespace tarn {

[[gnu::noinline]] Item* enterCall(uint16_t argc, CallerState& saved) {
  return enterFrame(argc, saved);
}
[[gnu::noinline]] void leaveCall(Item* frame, const CallerState& saved, CallKind kind,
                                 HandlerResult status) {
  leaveFrame(frame, saved, kind, status);
}

CallRecord callRecords[kCallRecords];
int callRecordsUsed = 0;

// Translated code runs in its own loop; the rest, and everything with TARN_INTERP=bytes,
// in this one.
HandlerResult threadedLoop() {
  if (translationEnabled()) {
    if (Translation* t = translationHolding(vm.pc)) return translatedLoop(t);
  }
  return byteLoop();
}

HandlerResult byteLoop() {
  using namespace loop;
  // label table, rebuilt whenever a handler is installed
  static const void* table[256];
  static uint32_t builtFor = 0;
  static bool fuseJumpFalse = false, fuseJumpTrue = false;
  Dispatch& d = dispatchState();
  if (builtFor != d.generation) [[unlikely]] {
    for (const void*& t : table) t = &&generic;
    auto inlineOp = [&](uint8_t op, const void* label) {
      if (d.handlers[op] && d.handlers[op] == d.core[op]) table[op] = label;
    };
    inlineOp(OP_NOP, &&op_nop);
    inlineOp(OP_NOP2, &&op_nop);
    inlineOp(OP_LINE, &&op_line);
    inlineOp(OP_PUSH_LOCAL, &&op_push_local);
    inlineOp(OP_POP_LOCAL, &&op_pop_local);
    inlineOp(OP_PUSH_STATIC, &&op_push_static);
    inlineOp(OP_POP_STATIC, &&op_pop_static);
    inlineOp(OP_PUSH_INT, &&op_push_int);
    inlineOp(OP_PUSH_WORD, &&op_push_word);
    inlineOp(OP_PUSH_ZERO, &&op_push_zero);
    inlineOp(OP_PUSH_ONE, &&op_push_one);
    inlineOp(OP_PUSH_NIL, &&op_push_nil);
    inlineOp(OP_PUSH_TRUE, &&op_push_true);
    inlineOp(OP_PUSH_FALSE, &&op_push_false);
    inlineOp(OP_PUSH_DOUBLE, &&op_push_double);
    inlineOp(OP_PUSH_FUNCTION, &&op_push_function);
    inlineOp(OP_EVENT_POLL, &&op_event_poll);
    inlineOp(OP_DUP, &&op_dup);
    inlineOp(OP_POP, &&op_pop);
    inlineOp(OP_POP_RETURN, &&op_pop_return);
    inlineOp(OP_PLUS, &&op_plus);
    inlineOp(OP_MINUS, &&op_minus);
    inlineOp(OP_MULT, &&op_mult);
    inlineOp(OP_DIVIDE, &&op_divide);
    inlineOp(OP_INC, &&op_inc);
    inlineOp(OP_DEC, &&op_dec);
    inlineOp(OP_NOT, &&op_not);
    inlineOp(OP_LESS, &&op_less);
    inlineOp(OP_LESS_EQUAL, &&op_less_equal);
    inlineOp(OP_GREATER, &&op_greater);
    inlineOp(OP_GREATER_EQUAL, &&op_greater_equal);
    inlineOp(OP_EQUAL, &&op_equal);
    inlineOp(OP_EXACT_EQUAL, &&op_equal);
    inlineOp(OP_NOT_EQUAL, &&op_not_equal);
    inlineOp(OP_JUMP, &&op_jump);
    inlineOp(OP_JUMP_FALSE, &&op_jump_false);
    inlineOp(OP_JUMP_TRUE, &&op_jump_true);
    inlineOp(OP_ARRAY_GET, &&op_array_get);
    inlineOp(OP_ARRAY_GET_AT, &&op_array_get_at);
    inlineOp(OP_ARRAY_PUT, &&op_array_put);
    inlineOp(OP_PUSH_SYMBOL, &&op_push_symbol);
    inlineOp(OP_PUSH_SELF, &&op_push_self);
    inlineOp(OP_SET_STATICS, &&op_set_statics);
    inlineOp(OP_FRAME, &&op_frame);
    inlineOp(OP_SEND, &&op_send);
    inlineOp(OP_EVAL_BLOCK, &&op_eval_block);
    inlineOp(OP_DO, &&op_do);
    inlineOp(OP_CALL, &&op_call);
    inlineOp(OP_END_PROC, &&op_end);
    inlineOp(OP_END_BLOCK, &&op_end);
    fuseJumpFalse = table[OP_JUMP_FALSE] == &&op_jump_false;
    fuseJumpTrue = table[OP_JUMP_TRUE] == &&op_jump_true;
    builtFor = d.generation;
  }

  const uint8_t* pc = vm.pc;
  Item* sp = evalStack.top;
  Item* frame = vm.frame;
  Item* const limit = evalStack.limit;
  const NameRecord* module = vm.module;
  bool test = false;  // a comparison's result on its way to a fused jump
  Item* a;
  const int callBase = callRecordsUsed;
  HandlerResult status;
  CallKind kind;
  const Function* callee;  // the code a call in line runs

#define DISPATCH() goto* table[*pc]
#define NEXT(n)  \
  do {           \
    pc += (n);   \
    DISPATCH();  \
  } while (0)

  DISPATCH();

generic: {
  vm.pc = pc + 1;
  evalStack.top = sp;
  status = d.handlers[*pc]();
  if (status) [[unlikely]] {
    status = vmErrorHook(status);
    if (status) goto leave;
  }
  if (!vm.running) [[unlikely]] {
    status = STATUS_OK;
    goto leave;
  }
  pc = vm.pc;
  sp = evalStack.top;
  frame = vm.frame;
  module = vm.module;
  DISPATCH();
}

op_end:
  evalStack.top = sp;
  vm.pc = pc + 1;
  status = STATUS_OK;
  goto leave;

// The end of the running code: out of the loop, or back into the caller of a call
// that ran in line, which then treats the status as its CALL handler's result.
leave:
  while (callRecordsUsed > callBase) {
    CallerResume back;
    if (!returnFromCall(status, back)) continue;
    pc = vm.pc;
    sp = evalStack.top;
    frame = vm.frame;
    module = vm.module;
    DISPATCH();
  }
  return status;

op_do:
  kind = CallKind::Do;
  goto call;
op_call:
  kind = CallKind::Call;
call: {
  uint16_t argc = operandU16(pc + 1);
  Item* f = sp - argc - 1;
  if (f < evalStack.base || !(f->type & ITEM_SYMBOL) || callRecordsUsed == kCallRecords ||
      vm.depth >= kMaxDepth) [[unlikely]] {
    goto generic;
  }
  Symbol* sym = f->v.sym;
  callee = sym ? sym->entry : nullptr;
  if (!callee || callee->native || !callee->pcode) goto generic;
  evalStack.top = sp;
  CallRecord& rec = callRecords[callRecordsUsed++];
  rec.kind = kind;
  rec.method = 0;
  rec.frame = enterCall(argc, rec.saved);
  vm.callerModule = module;
  goto enter;
}

// A send: an accessor answered without a frame, else a method whose p-code (its own,
// or the body its dispatcher runs) runs in line, else the handler.
op_send: {
  uint16_t argc = operandU16(pc + 1);
  Item* f = sp - argc - 1;
  if (f < evalStack.base || !(f->type & ITEM_SYMBOL) || !f->v.sym) [[unlikely]] goto generic;
  Symbol* message = f->v.sym;
  VmHooks& hooks = vmHooks();
  // answered from the send's site when it holds (vm/send_site.h): no hook, no look-up
  if (const SendSite& site = sendSiteAt(pc + 3);
      site.kind != SITE_NONE && siteHolds(site, message, f[1], module) && site.argc == argc &&
      hooks.fillSendSite) {
    vm.pc = pc + 3;
    evalStack.top = sp;
    if (site.kind == SITE_GET || site.kind == SITE_SET) {
      answerFromSite(site, f + 1, f);
      sp = f;
      *returnSlot() = nilItem();  // as the calling sequence leaves it
      NEXT(3);
    }
    if (site.kind == SITE_BODY && hooks.methodDone && callRecordsUsed < kCallRecords &&
        vm.depth < kMaxDepth) {
      callee = site.body;
      uint16_t definingClass = site.definingClass;
      CallRecord& rec = callRecords[callRecordsUsed++];
      rec.kind = CallKind::Send;
      rec.method = site.answerSelf ? 2 : 1;
      rec.frame = enterCall(argc, rec.saved);
      vm.callerModule = module;
      setLookupClass(rec.frame[1], definingClass);
      goto enter;
    }
  }
  if (hooks.answerSend) {
    vm.pc = pc + 3;
    evalStack.top = sp;
    if (hooks.answerSend(message, f + 1, argc, f)) {
      sp = f;
      *returnSlot() = nilItem();  // as the calling sequence leaves it
      NEXT(3);
    }
  }
  if (!hooks.findMethod || callRecordsUsed == kCallRecords || vm.depth >= kMaxDepth) goto generic;
  // resolved as the calling sequence would (lookups only: nothing changes yet)
  const NameRecord* outer = vm.callerModule;
  vm.callerModule = module;
  const Function* method = hooks.findMethod(message, f + 1);
  vm.callerModule = outer;
  MethodPlan plan{};
  uint8_t kindOfBody = 0;
  if (!method) goto generic;
  if (method->native) {
    if (!hooks.planMethod || !hooks.methodDone || !hooks.planMethod(method, message, f + 1, &plan)) {
      goto generic;
    }
    callee = plan.body;
    kindOfBody = plan.answerSelf ? 2 : 1;
  } else if (method->pcode) {
    callee = method;
  } else {
    goto generic;
  }
  evalStack.top = sp;
  CallRecord& rec = callRecords[callRecordsUsed++];
  rec.kind = CallKind::Send;
  rec.method = kindOfBody;
  rec.frame = enterCall(argc, rec.saved);
  vm.callerModule = module;
  if (kindOfBody) setLookupClass(rec.frame[1], plan.definingClass);
  goto enter;
}

// EVAL_BLOCK of a block whose code was compiled (made at run time, it copies its
// literals: the handler runs it).
op_eval_block: {
  uint16_t argc = operandU16(pc + 1);
  Item* f = sp - argc - 1;
  if (f < evalStack.base || !(f->type & ITEM_SYMBOL) || callRecordsUsed == kCallRecords ||
      vm.depth >= kMaxDepth) [[unlikely]] {
    goto generic;
  }
  Item* block = f + 1;
  if (!(block->type & ITEM_BLOCK) || !block->v.gc ||
      block->v.gc->block->codeKind == BLOCK_CODE_OWNED) {
    goto generic;
  }
  evalStack.top = sp;
  CallRecord& rec = callRecords[callRecordsUsed++];
  rec.kind = CallKind::EvalBlock;
  rec.method = 0;
  rec.frame = enterBlockCall(argc, rec.saved);
  const BlockRecord* b = rec.frame[1].v.gc->block;
  rec.returnPc = pc + 3;
  rec.module = module;
  rec.running = vm.running;
  ++vm.depth;
  if (evalStack.top > limit) fatalError(667);
  vm.running = 1;
  pc = b->code;
  module = b->module;
  vm.module = module;
  frame = vm.frame;
  DISPATCH();
}

// run()'s part of a call in line: the caller's PC and module kept, one level deeper.
enter: {
  CallRecord& rec = callRecords[callRecordsUsed - 1];
  rec.returnPc = pc + 3;
  rec.module = module;
  rec.running = vm.running;
  ++vm.depth;
  if (evalStack.top > limit) fatalError(667);
  vm.running = 1;
  pc = callee->pcode;
  module = callee->module;
  vm.module = module;
  frame = vm.frame;
  DISPATCH();
}

op_nop:
  NEXT(1);

op_line:
  vm.line = operandU16(pc + 1);
  NEXT(3);

op_push_local: {
  uint16_t k = operandU16(pc + 1);
  Item* slot = frame + k + 1;
  if (k == 0 || slot > sp || sp >= limit) [[unlikely]] goto generic;
  if (slot->type & ITEM_MASK_REF) slot = dereference(slot);
  copyItem(*++sp, *slot);
  NEXT(3);
}

op_pop_local: {
  uint16_t k = operandU16(pc + 1);
  Item* slot = frame + k + 1;
  if (k == 0 || slot > sp) [[unlikely]] goto generic;
  if (slot->type & ITEM_MASK_REF) storeThrough(slot, *sp); else storeDirect(slot, *sp);
  --sp;
  NEXT(3);
}

op_push_static: {
  uint16_t k = operandU16(pc + 1);
  Item* base = vm.staticsBase;
  if (!base || k == 0) [[unlikely]] goto generic;
  Item* slot = base + k - 1;
  if (slot > staticArea.end || sp >= limit) [[unlikely]] goto generic;
  copyItem(*++sp, *dereference(slot));
  NEXT(3);
}

op_pop_static: {
  uint16_t k = operandU16(pc + 1);
  Item* base = vm.staticsBase;
  if (!base || k == 0) [[unlikely]] goto generic;
  Item* slot = base + k - 1;
  if (slot > staticArea.end) [[unlikely]] goto generic;
  if (slot->type & ITEM_MASK_REF) storeThrough(slot, *sp); else storeDirect(slot, *sp);
  --sp;
  NEXT(3);
}

op_push_int:
  if (sp >= limit) [[unlikely]] goto generic;
  *++sp = intItem(int16_t(operandU16(pc + 1)));
  NEXT(3);

op_push_word:
  if (sp >= limit) [[unlikely]] goto generic;
  *++sp = intItem(operandU16(pc + 1));
  NEXT(3);

op_push_zero:
  if (sp >= limit) [[unlikely]] goto generic;
  *++sp = intItem(0);
  NEXT(1);

op_push_one:
  if (sp >= limit) [[unlikely]] goto generic;
  *++sp = intItem(1);
  NEXT(1);

op_push_nil:
  if (sp >= limit) [[unlikely]] goto generic;
  *++sp = nilItem();
  NEXT(1);

op_push_true:
  if (sp >= limit) [[unlikely]] goto generic;
  *++sp = logicalItem(true);
  NEXT(1);

op_push_false:
  if (sp >= limit) [[unlikely]] goto generic;
  *++sp = logicalItem(false);
  NEXT(1);

op_push_double: {
  if (sp >= limit) [[unlikely]] goto generic;
  double x;
  std::memcpy(&x, pc + 3, 8);
  *++sp = doubleItem(x, pc[1], pc[2]);
  NEXT(11);
}

op_event_poll:
  vm.pc = pc + 1;
  evalStack.top = sp;
  collectIfDue();
  if (vmHooks().idle) vmHooks().idle();
  sp = evalStack.top;
  frame = vm.frame;
  NEXT(1);

op_push_function:
  if (sp + 1 >= limit) [[unlikely]] goto generic;
  *++sp = symbolItem(module[operandU16(pc + 1)].symbol);
  *++sp = nilItem();
  NEXT(3);

op_push_symbol:
  if (sp >= limit) [[unlikely]] goto generic;
  *++sp = symbolItem(module[operandU16(pc + 1)].symbol);
  NEXT(3);

op_push_self: {
  if (sp >= limit) [[unlikely]] goto generic;
  Item* self = dereference(frame + 1);
  copyItem(sp[1], *self);
  ++sp;
  if ((sp->type & ITEM_ARRAY) && sp->v.gc && sp->v.gc->classHandle) {
    sp->pinned = 1;
    setLookupClass(*sp, sp->v.gc->classHandle);
  }
  NEXT(1);
}

op_set_statics:
  vm.staticsBase = staticArea.end - module[operandU16(pc + 1)].symbol->area;
  NEXT(3);

// The parameters padded with NIL or cut to the declared count, then the locals.
op_frame: {
  uint8_t params = pc[1], locals = pc[2];
  uint16_t passed = vm.paramCount;
  uint32_t missing = passed < params ? params - passed : 0;
  if (sp + missing + locals > limit) [[unlikely]] goto generic;
  vm.localCount = uint8_t(params + locals);
  if (passed > params) sp -= passed - params;
  for (uint32_t i = missing + locals; i > 0; --i) *++sp = nilItem();
  NEXT(3);
}

op_dup:
  if (sp >= limit) [[unlikely]] goto generic;
  a = dereference(sp);
  copyItem(sp[1], *a);
  ++sp;
  NEXT(1);

op_pop:
  --sp;
  NEXT(1);

op_pop_return:
  if (evalStack.base->type & ITEM_MASK_REF) storeThrough(evalStack.base, *sp);
  else storeDirect(evalStack.base, *sp);
  --sp;
  NEXT(1);

op_plus:
  a = sp - 1;
  if (a->type == ITEM_INTEGER && sp->type == ITEM_INTEGER) {
    int64_t v = int64_t(a->v.i) + sp->v.i;
    if (v < INT32_MIN || v > INT32_MAX) goto generic;
    *a = intItem(int32_t(v), 0);
    sp = a;
    NEXT(1);
  }
  if (!plainNumber(a->type) || !plainNumber(sp->type)) goto generic;
  *a = doubleItem(numberOf(*a) + numberOf(*sp), 0,
                  capped(decimalsOf(*a) > decimalsOf(*sp) ? decimalsOf(*a) : decimalsOf(*sp)));
  sp = a;
  NEXT(1);

op_minus:
  a = sp - 1;
  if (a->type == ITEM_INTEGER && sp->type == ITEM_INTEGER) {
    int64_t v = int64_t(a->v.i) - sp->v.i;
    if (v < INT32_MIN || v > INT32_MAX) goto generic;
    *a = intItem(int32_t(v), 0);
    sp = a;
    NEXT(1);
  }
  if (!plainNumber(a->type) || !plainNumber(sp->type)) goto generic;
  *a = doubleItem(numberOf(*a) - numberOf(*sp), 0,
                  capped(decimalsOf(*a) > decimalsOf(*sp) ? decimalsOf(*a) : decimalsOf(*sp)));
  sp = a;
  NEXT(1);

op_mult:
  a = sp - 1;
  if (!plainNumber(a->type) || !plainNumber(sp->type)) goto generic;
  *a = doubleItem(numberOf(*a) * numberOf(*sp), 0,
                  capped(uint32_t(decimalsOf(*a)) + decimalsOf(*sp)));
  sp = a;
  NEXT(1);

op_divide:
  a = sp - 1;
  if (!plainNumber(a->type) || !plainNumber(sp->type) || numberOf(*sp) == 0) goto generic;
  *a = doubleItem(numberOf(*a) / numberOf(*sp), 0, runtimeSettings().decimals);
  sp = a;
  NEXT(1);

op_inc:
  if (sp->type == ITEM_INTEGER && sp->v.i != INT32_MAX) {
    *sp = intItem(sp->v.i + 1, 0);
    NEXT(1);
  }
  if (sp->type != ITEM_DOUBLE) goto generic;
  *sp = doubleItem(sp->v.n + 1, 0, sp->d);
  NEXT(1);

op_dec:
  if (sp->type == ITEM_INTEGER && sp->v.i != INT32_MIN) {
    *sp = intItem(sp->v.i - 1, 0);
    NEXT(1);
  }
  if (sp->type != ITEM_DOUBLE) goto generic;
  *sp = doubleItem(sp->v.n - 1, 0, sp->d);
  NEXT(1);

op_not:
  if (!(sp->type & ITEM_LOGICAL)) goto generic;
  *sp = logicalItem(sp->v.i == 0);
  NEXT(1);

// Comparisons of two numbers (an integer with a double compares as doubles); the
// others go to the handler.
#define COMPARE(RELATION)                                                   \
  a = sp - 1;                                                               \
  {                                                                         \
    int c;                                                                  \
    if (a->type == ITEM_INTEGER && sp->type == ITEM_INTEGER) {              \
      c = order(a->v.i, sp->v.i);                                           \
    } else if (plainNumber(a->type) && plainNumber(sp->type)) {             \
      c = order(numberOf(*a), numberOf(*sp));                               \
    } else {                                                                \
      goto generic;                                                         \
    }                                                                       \
    test = c RELATION 0;                                                    \
  }                                                                         \
  goto compared;

op_less:
  COMPARE(<)
op_less_equal:
  COMPARE(<=)
op_greater:
  COMPARE(>)
op_greater_equal:
  COMPARE(>=)
op_equal:
  COMPARE(==)
op_not_equal:
  COMPARE(!=)
#undef COMPARE

// A comparison followed by a conditional jump takes the jump at once.
compared:
  if (pc[1] == OP_JUMP_FALSE && fuseJumpFalse) {
    sp = a - 1;
    pc += 4;
    if (!test) pc += int16_t(operandU16(pc - 2));
    DISPATCH();
  }
  if (pc[1] == OP_JUMP_TRUE && fuseJumpTrue) {
    sp = a - 1;
    pc += 4;
    if (test) pc += int16_t(operandU16(pc - 2));
    DISPATCH();
  }
  *a = logicalItem(test);
  sp = a;
  NEXT(1);

op_jump:
  pc += 3 + int16_t(operandU16(pc + 1));
  DISPATCH();

op_jump_false:
  if (!(sp->type & ITEM_LOGICAL)) goto generic;
  test = sp->v.i != 0;
  --sp;
  pc += 3;
  if (!test) pc += int16_t(operandU16(pc - 2));
  DISPATCH();

op_jump_true:
  if (!(sp->type & ITEM_LOGICAL)) goto generic;
  test = sp->v.i != 0;
  --sp;
  pc += 3;
  if (test) pc += int16_t(operandU16(pc - 2));
  DISPATCH();

op_array_get: {
  a = sp - 1;
  if (!(a->type & ITEM_ARRAY) || vmHooks().arrayGet) goto generic;
  Item* e = elementAt(*a, indexOf(*sp));
  if (!e) goto generic;
  copyItem(*a, *e);
  sp = a;
  NEXT(1);
}

op_array_get_at: {
  if (!(sp->type & ITEM_ARRAY) || vmHooks().arrayGet) goto generic;
  Item* e = elementAt(*sp, operandU16(pc + 1));
  if (!e) goto generic;
  copyItem(*sp, *e);
  NEXT(3);
}

op_array_put: {
  a = sp - 1;
  if (!(a->type & ITEM_ARRAY) || vmHooks().arrayPut) goto generic;
  Item* e = elementAt(*a, indexOf(*sp));
  if (!e) goto generic;
  storeDirect(e, sp[-2]);
  sp -= 3;
  NEXT(1);
}

#undef NEXT
#undef DISPATCH
}

}  // namespace tarn
