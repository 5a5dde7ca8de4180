// The threaded loop over a translation (vm/translate.h): the operation in hand holds
// the address of its code and its operand decoded, and the fused operations run a
// whole shape at once.  Every operation does its checks before it changes anything;
// when one fails, a fused operation runs its first instruction alone and the others
// go to the installed handler, with PC (the operation's index as a byte address),
// the stack top and the frame stored back, so errors, retries and diagnostics come
// from the original instruction exactly as the byte loop gives them.
//
// Calls, sends and EVAL_BLOCKs whose code is translated run in this loop on the call
// records the byte loop uses (vm/call_records.h); each site keeps the translation it
// last ran.  Code the handler leaves PC in that is not this translation's goes on in
// the byte loop until the running code ends.
#include <cstdint>
#include <cstring>

#include "vm/block.h"
#include "vm/call_records.h"
#include "vm/dispatch.h"
#include "vm/gc.h"
#include "vm/hooks.h"
#include "vm/loop_support.h"
#include "vm/send_site.h"
#include "vm/settings.h"
#include "vm/translate.h"

namespace tarn {
namespace {

using namespace loop;

// PLUS, MINUS, MULT, DIVIDE of two plain numbers as the in-line operators give them:
// integers within int32 stay integers; false leaves the case to the handler.
template <int A>
inline bool arithmetic(const Item& x, const Item& y, Item& out) {
  if constexpr (A <= 1) {
    if (x.type == ITEM_INTEGER && y.type == ITEM_INTEGER) {
      int64_t v = A == 0 ? int64_t(x.v.i) + y.v.i : int64_t(x.v.i) - y.v.i;
      if (v < INT32_MIN || v > INT32_MAX) return false;
      out = intItem(int32_t(v), 0);
      return true;
    }
    if (!plainNumber(x.type) || !plainNumber(y.type)) return false;
    uint16_t dx = decimalsOf(x), dy = decimalsOf(y);
    double r = A == 0 ? numberOf(x) + numberOf(y) : numberOf(x) - numberOf(y);
    out = doubleItem(r, 0, capped(dx > dy ? dx : dy));
    return true;
  } else if constexpr (A == 2) {
    if (!plainNumber(x.type) || !plainNumber(y.type)) return false;
    out = doubleItem(numberOf(x) * numberOf(y), 0, capped(uint32_t(decimalsOf(x)) + decimalsOf(y)));
    return true;
  } else {
    if (!plainNumber(x.type) || !plainNumber(y.type) || numberOf(y) == 0) return false;
    out = doubleItem(numberOf(x) / numberOf(y), 0, runtimeSettings().decimals);
    return true;
  }
}

// The order of two plain numbers; false for any other pair.
inline bool orderOf(const Item& x, const Item& y, int& c) {
  if (x.type == ITEM_INTEGER && y.type == ITEM_INTEGER) {
    c = order(x.v.i, y.v.i);
    return true;
  }
  if (!plainNumber(x.type) || !plainNumber(y.type)) return false;
  c = order(numberOf(x), numberOf(y));
  return true;
}

inline void storeLocal(Item* slot, const Item& value) {
  if (slot->type & ITEM_MASK_REF) storeThrough(slot, value); else storeDirect(slot, value);
}

}  // namespace

HandlerResult translatedLoop(Translation* t) {
  static const void* labels[kXKindCount];
  static bool labelled = false;
  if (!labelled) [[unlikely]] {
#define TARN_BASIC_LABEL(name) labels[XK_##name] = &&x_##name;
#define TARN_FUSED_LABEL(name)                      \
  labels[XK_##name] = &&x_##name;                   \
  labels[XK_##name + kLinePrefix] = &&line_##name;  \
  labels[XK_##name + kPollPrefix] = &&poll_##name;
    TARN_XKINDS_BASIC(TARN_BASIC_LABEL)
    TARN_XKINDS_FUSED(TARN_FUSED_LABEL)
#undef TARN_BASIC_LABEL
#undef TARN_FUSED_LABEL
    labelled = true;
  }
  Dispatch& d = dispatchState();
  if (t->generation != d.generation) chooseLabels(*t, labels);

  XOp* op;
  Item* sp = evalStack.top;
  Item* frame = vm.frame;
  Item* const limit = evalStack.limit;
  const NameRecord* module = vm.module;
  Item* a;
  bool test;
  const int callBase = callRecordsUsed;
  HandlerResult status;
  CallKind kind;
  const uint8_t* entry;      // the code a call in line runs
  Translation* target;       // ... and its translation
  const NameRecord* calleeModule;

#define DISPATCH() goto* op->op.label
#define NEXT(n)  \
  do {           \
    op += (n);   \
    DISPATCH();  \
  } while (0)
#define PC_OF(o) (t->code + ((o) - t->ops))
#define SYNC_AT(o)              \
  do {                          \
    vm.pc = PC_OF(o) + 1;       \
    evalStack.top = sp;         \
  } while (0)
#define POLL()                                       \
  do {                                               \
    SYNC_AT(op);                                     \
    collectIfDue();                                  \
    if (vmHooks().idle) vmHooks().idle();            \
    sp = evalStack.top;                              \
    frame = vm.frame;                                \
  } while (0)

  goto resume;

// Go on at vm.pc: in this translation when it is an instruction of it, else in the
// byte loop until the running code ends.
resume: {
  const uint8_t* pc = vm.pc;
  size_t off = size_t(pc - t->code);
  if (t->generation != d.generation) [[unlikely]] chooseLabels(*t, labels);
  if (off < t->length && t->starts[off]) [[likely]] {
    op = t->ops + off;
    DISPATCH();
  }
  goto bytes;
}

x_BAIL:
  vm.pc = PC_OF(op);
  evalStack.top = sp;
bytes:
  status = byteLoop();
  goto leave;

x_GENERIC: {
  const uint8_t* pc = PC_OF(op);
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
  sp = evalStack.top;
  frame = vm.frame;
  module = vm.module;
  goto resume;
}

x_END:
  SYNC_AT(op);
  status = STATUS_OK;
  goto leave;

// The end of the running code: out of the loop, or back into the caller of a call
// that ran in line, which then treats the status as its CALL handler's result.
leave:
  while (callRecordsUsed > callBase) {
    CallerResume back;
    if (!returnFromCall(status, back)) continue;
    sp = evalStack.top;
    frame = vm.frame;
    module = vm.module;
    t = back.translation;
    // back at the operation after the call, unless a recovery moved PC
    if (t && vm.pc == back.pc && t->generation == d.generation) [[likely]] {
      op = back.op;
      DISPATCH();
    }
    goto resume;
  }
  return status;

x_DO:
  kind = CallKind::Do;
  goto call;
x_CALL:
  kind = CallKind::Call;
call: {
  uint16_t argc = uint16_t(op->op.a.u);
  Item* f = sp - argc - 1;
  if (f < evalStack.base || !(f->type & ITEM_SYMBOL) || callRecordsUsed == kCallRecords ||
      vm.depth >= kMaxDepth) [[unlikely]] {
    goto x_GENERIC;
  }
  Symbol* sym = f->v.sym;
  const Function* callee = sym ? sym->entry : nullptr;
  if (!callee || callee->native || !callee->pcode) goto x_GENERIC;
  CallSite& site = op[1].site;
  if (site.key != callee) [[unlikely]] {
    site.key = callee;
    site.target = translationHolding(callee->pcode);
    op[2].op.a.p = nullptr;
  }
  if (!site.target) goto x_GENERIC;
  target = site.target;
  entry = callee->pcode;
  calleeModule = callee->module;
  evalStack.top = sp;
  CallRecord& rec = callRecords[callRecordsUsed++];
  rec.kind = kind;
  rec.method = 0;
  rec.frame = enterCall(argc, rec.saved);
  vm.callerModule = module;
  goto enter;
}

// A send, through the site its operation holds: an accessor answered without a frame,
// a method body or p-code method whose code is translated run in line; anything else
// (and any send while the object system keeps no sites) takes the handler.
x_SEND: {
  uint16_t argc = uint16_t(op->op.a.u);
  Item* f = sp - argc - 1;
  if (f < evalStack.base || !(f->type & ITEM_SYMBOL) || !f->v.sym) [[unlikely]] goto x_GENERIC;
  Symbol* message = f->v.sym;
  Item* receiver = f + 1;
  VmHooks& hooks = vmHooks();
  SendSite& send = *reinterpret_cast<SendSite*>(uintptr_t(op->op.a.u >> 16));
  vm.pc = PC_OF(op) + 3;
  evalStack.top = sp;
  if (!siteHolds(send, message, *receiver, module) || send.argc != argc) [[unlikely]] {
    if (!hooks.fillSendSite) goto x_GENERIC;
    hooks.fillSendSite(&send, message, receiver, argc, module);
    if (send.generation == 0) goto x_GENERIC;
  }
  const Function* callee;
  uint8_t kindOfBody = 0;
  switch (send.kind) {
    case SITE_GET:
    case SITE_SET:
      answerFromSite(send, receiver, f);
      sp = f;
      *returnSlot() = nilItem();  // as the calling sequence leaves it
      NEXT(3);
    case SITE_BODY:
      if (!hooks.methodDone) goto x_GENERIC;
      callee = send.body;
      kindOfBody = send.answerSelf ? 2 : 1;
      break;
    case SITE_METHOD:
      callee = send.method;
      break;
    default:
      goto x_GENERIC;
  }
  if (!callee || callee->native || !callee->pcode || callRecordsUsed == kCallRecords ||
      vm.depth >= kMaxDepth) {
    goto x_GENERIC;
  }
  CallSite& site = op[1].site;
  if (site.key != callee) {
    site.key = callee;
    site.target = translationHolding(callee->pcode);
    op[2].op.a.p = nullptr;
  }
  if (!site.target) goto x_GENERIC;
  target = site.target;
  entry = callee->pcode;
  calleeModule = callee->module;
  CallRecord& rec = callRecords[callRecordsUsed++];
  rec.kind = CallKind::Send;
  rec.method = kindOfBody;
  rec.frame = enterCall(argc, rec.saved);
  vm.callerModule = module;
  if (kindOfBody) setLookupClass(rec.frame[1], send.definingClass);
  goto enter;
}

// EVAL_BLOCK of a block whose code was compiled (made at run time, it copies its
// literals: the handler runs it).
x_EVAL_BLOCK: {
  uint16_t argc = uint16_t(op->op.a.u);
  Item* f = sp - argc - 1;
  if (f < evalStack.base || !(f->type & ITEM_SYMBOL) || callRecordsUsed == kCallRecords ||
      vm.depth >= kMaxDepth) [[unlikely]] {
    goto x_GENERIC;
  }
  Item* block = f + 1;
  if (!(block->type & ITEM_BLOCK) || !block->v.gc ||
      block->v.gc->block->codeKind == BLOCK_CODE_OWNED) {
    goto x_GENERIC;
  }
  const uint8_t* code = block->v.gc->block->code;
  CallSite& site = op[1].site;
  if (site.key != code) {
    site.key = code;
    site.target = translationHolding(code);
    op[2].op.a.p = nullptr;
  }
  if (!site.target) goto x_GENERIC;
  target = site.target;
  evalStack.top = sp;
  CallRecord& rec = callRecords[callRecordsUsed++];
  rec.kind = CallKind::EvalBlock;
  rec.method = 0;
  rec.frame = enterBlockCall(argc, rec.saved);
  const BlockRecord* b = rec.frame[1].v.gc->block;
  entry = b->code;
  calleeModule = b->module;
  goto enter;
}

// run()'s part of a call in line: the caller's PC and module kept, one level deeper.
enter: {
  CallRecord& rec = callRecords[callRecordsUsed - 1];
  rec.returnPc = PC_OF(op) + 3;
  rec.returnOp = op + 3;
  rec.module = module;
  rec.translation = t;
  rec.running = vm.running;
  ++vm.depth;
  if (evalStack.top > limit) fatalError(667);
  vm.running = 1;
  module = calleeModule;
  vm.module = module;
  frame = vm.frame;
  sp = evalStack.top;
  XOp* site = op + 2;  // the callee's first operation, found once per site
  t = target;
  if (t->generation == d.generation) [[likely]] {
    if (!site->op.a.p) [[unlikely]] {
      size_t off = size_t(entry - t->code);
      if (off < t->length && t->starts[off]) {
        XOp* first = t->ops + off;
        // a procedure's opening LINE 0 finds the line the new frame already has
        if (first->op.label == labels[XK_LINE] && first->op.a.u == 0) first += 3;
        site->op.a.p = first;
      }
    }
    if (site->op.a.p) [[likely]] {
      op = static_cast<XOp*>(const_cast<void*>(site->op.a.p));
      DISPATCH();
    }
  }
  vm.pc = entry;
  goto resume;
}

x_NOP:
  NEXT(1);

x_LINE:
  vm.line = uint16_t(op->op.a.u);
  NEXT(3);

x_PUSH_LOCAL: {
  Item* slot = frame + op->op.a.u + 1;
  if (slot > sp || sp >= limit) [[unlikely]] goto x_GENERIC;
  copyItem(*++sp, *dereference(slot));
  NEXT(3);
}

// A block's outer local while its home frame runs; a detached one, and every error, in
// the handler.
x_PUSH_OUTER_LOCAL: {
  uint32_t home = vm.homeFrame;
  uint64_t k = op->op.a.u;
  if (home == kHomeDetached || k == 0 || sp >= limit) [[unlikely]] goto x_GENERIC;
  Item* slot = evalStack.base + home + k + 1;
  if (slot > limit) [[unlikely]] goto x_GENERIC;
  copyItem(*++sp, *dereference(slot));
  NEXT(3);
}

x_POP_LOCAL: {
  Item* slot = frame + op->op.a.u + 1;
  if (slot > sp) [[unlikely]] goto x_GENERIC;
  storeLocal(slot, *sp);
  --sp;
  NEXT(3);
}

x_PUSH_STATIC: {
  Item* base = vm.staticsBase;
  if (!base) [[unlikely]] goto x_GENERIC;
  Item* slot = base + op->op.a.u - 1;
  if (slot > staticArea.end || sp >= limit) [[unlikely]] goto x_GENERIC;
  copyItem(*++sp, *dereference(slot));
  NEXT(3);
}

x_POP_STATIC: {
  Item* base = vm.staticsBase;
  if (!base) [[unlikely]] goto x_GENERIC;
  Item* slot = base + op->op.a.u - 1;
  if (slot > staticArea.end) [[unlikely]] goto x_GENERIC;
  storeLocal(slot, *sp);
  --sp;
  NEXT(3);
}

x_PUSH_INT: {
  if (sp >= limit) [[unlikely]] goto x_GENERIC;
  *++sp = intItem(int32_t(uint32_t(op->op.a.u)));
  NEXT(op->op.a.u >> 32);
}

x_PUSH_NIL:
  if (sp >= limit) [[unlikely]] goto x_GENERIC;
  *++sp = nilItem();
  NEXT(1);

x_PUSH_TRUE:
  if (sp >= limit) [[unlikely]] goto x_GENERIC;
  *++sp = logicalItem(true);
  NEXT(1);

x_PUSH_FALSE:
  if (sp >= limit) [[unlikely]] goto x_GENERIC;
  *++sp = logicalItem(false);
  NEXT(1);

x_PUSH_DOUBLE:
  if (sp >= limit) [[unlikely]] goto x_GENERIC;
  copyItem(*++sp, op[1].item);
  NEXT(11);

x_EVENT_POLL:
  POLL();
  NEXT(1);

x_PUSH_FUNCTION:
  if (sp + 1 >= limit) [[unlikely]] goto x_GENERIC;
  *++sp = symbolItem(module[op->op.a.u].symbol);
  *++sp = nilItem();
  NEXT(3);

x_PUSH_SYMBOL:
  if (sp >= limit) [[unlikely]] goto x_GENERIC;
  *++sp = symbolItem(module[op->op.a.u].symbol);
  NEXT(3);

x_PUSH_SELF: {
  if (sp >= limit) [[unlikely]] goto x_GENERIC;
  Item* self = dereference(frame + 1);
  copyItem(sp[1], *self);
  ++sp;
  if ((sp->type & ITEM_ARRAY) && sp->v.gc && sp->v.gc->classHandle) {
    sp->pinned = 1;
    setLookupClass(*sp, sp->v.gc->classHandle);
  }
  NEXT(1);
}

x_SET_STATICS:
  vm.staticsBase = staticArea.end - module[op->op.a.u].symbol->area;
  NEXT(3);

// The parameters padded with NIL or cut to the declared count, then the locals.
x_FRAME: {
  uint8_t params = uint8_t(op->op.a.u), locals = uint8_t(op->op.a.u >> 8);
  uint16_t passed = vm.paramCount;
  uint32_t missing = passed < params ? params - passed : 0;
  if (sp + missing + locals > limit) [[unlikely]] goto x_GENERIC;
  vm.localCount = uint8_t(params + locals);
  if (passed > params) sp -= passed - params;
  for (uint32_t i = missing + locals; i > 0; --i) *++sp = nilItem();
  NEXT(3);
}

x_DUP:
  if (sp >= limit) [[unlikely]] goto x_GENERIC;
  a = dereference(sp);
  copyItem(sp[1], *a);
  ++sp;
  NEXT(1);

x_POP:
  --sp;
  NEXT(1);

x_POP_RETURN:
  storeLocal(evalStack.base, *sp);
  --sp;
  NEXT(1);

#define BINARY(A)                                         \
  {                                                       \
    Item r;                                               \
    if (!arithmetic<A>(sp[-1], *sp, r)) goto x_GENERIC;   \
    --sp;                                                 \
    *sp = r;                                              \
    NEXT(1);                                              \
  }
x_PLUS:
  BINARY(0)
x_MINUS:
  BINARY(1)
x_MULT:
  BINARY(2)
x_DIVIDE:
  BINARY(3)
#undef BINARY

x_INC:
  if (sp->type == ITEM_INTEGER && sp->v.i != INT32_MAX) {
    *sp = intItem(sp->v.i + 1, 0);
    NEXT(1);
  }
  if (sp->type != ITEM_DOUBLE) goto x_GENERIC;
  *sp = doubleItem(sp->v.n + 1, 0, sp->d);
  NEXT(1);

x_DEC:
  if (sp->type == ITEM_INTEGER && sp->v.i != INT32_MIN) {
    *sp = intItem(sp->v.i - 1, 0);
    NEXT(1);
  }
  if (sp->type != ITEM_DOUBLE) goto x_GENERIC;
  *sp = doubleItem(sp->v.n - 1, 0, sp->d);
  NEXT(1);

x_NOT:
  if (!(sp->type & ITEM_LOGICAL)) goto x_GENERIC;
  *sp = logicalItem(sp->v.i == 0);
  NEXT(1);

// Comparisons of two numbers (an integer with a double compares as doubles); the
// others go to the handler.
x_COMPARE: {
  int c;
  if (!orderOf(sp[-1], *sp, c)) goto x_GENERIC;
  --sp;
  *sp = logicalItem((op->op.a.u >> (c + 1)) & 1);
  NEXT(1);
}

// ... and one whose result a conditional jump takes at once.
x_COMPARE_JUMP: {
  int c;
  if (!orderOf(sp[-1], *sp, c)) goto x_GENERIC;
  sp -= 2;
  test = (op->op.a.u >> (c + 1)) & 1;
  ++op;
  op += test == bool(op[-1].op.a.u >> 8) ? op->op.a.i : 3;
  DISPATCH();
}

x_JUMP:
  op += op->op.a.i;
  DISPATCH();

x_JUMP_FALSE:
  if (!(sp->type & ITEM_LOGICAL)) goto x_GENERIC;
  test = sp->v.i != 0;
  --sp;
  op += test ? 3 : op->op.a.i;
  DISPATCH();

x_JUMP_TRUE:
  if (!(sp->type & ITEM_LOGICAL)) goto x_GENERIC;
  test = sp->v.i != 0;
  --sp;
  op += test ? op->op.a.i : 3;
  DISPATCH();

x_ARRAY_GET: {
  a = sp - 1;
  if (!(a->type & ITEM_ARRAY) || vmHooks().arrayGet) goto x_GENERIC;
  Item* e = elementAt(*a, indexOf(*sp));
  if (!e) goto x_GENERIC;
  copyItem(*a, *e);
  sp = a;
  NEXT(1);
}

x_ARRAY_GET_AT: {
  if (!(sp->type & ITEM_ARRAY) || vmHooks().arrayGet) goto x_GENERIC;
  Item* e = elementAt(*sp, uint32_t(op->op.a.u));
  if (!e) goto x_GENERIC;
  copyItem(*sp, *e);
  NEXT(3);
}

x_ARRAY_PUT: {
  a = sp - 1;
  if (!(a->type & ITEM_ARRAY) || vmHooks().arrayPut) goto x_GENERIC;
  Item* e = elementAt(*a, indexOf(*sp));
  if (!e) goto x_GENERIC;
  storeDirect(e, sp[-2]);
  sp -= 3;
  NEXT(1);
}

// --- fused operations ---------------------------------------------------------------
// Each checks what its instructions would check, in their order, before it stores
// anything; a check that fails runs the first instruction alone.

// A local and a second operand, an operator; the result pushed or stored into a local.
#define LOCAL_PAIR(NAME, A, SECOND, POPS)                                             \
  x_##NAME : {                                                                        \
    const Fused& f = op[2].fused;                                                     \
    Item* s1 = frame + op->op.a.u + 1;                                                \
    if (s1 > sp || sp + 1 >= limit) [[unlikely]] goto x_PUSH_LOCAL;                   \
    const Item* y;                                                                    \
    if (SECOND) {                                                                     \
      Item* s2 = frame + f.other + 1;                                                 \
      if (s2 > sp + 1) [[unlikely]] goto x_PUSH_LOCAL;                                \
      y = dereference(s2);                                                            \
    } else {                                                                          \
      y = &op[1].item;                                                                \
    }                                                                                 \
    Item r;                                                                           \
    if (!arithmetic<A>(*dereference(s1), *y, r)) goto x_PUSH_LOCAL;                   \
    if (POPS) {                                                                       \
      Item* sd = frame + f.store + 1;                                                 \
      if (sd > sp + 1) [[unlikely]] goto x_PUSH_LOCAL;                                \
      storeLocal(sd, r);                                                              \
    } else {                                                                          \
      *++sp = r;                                                                      \
    }                                                                                 \
    NEXT(f.next);                                                                     \
  }
  LOCAL_PAIR(LL_PLUS, 0, true, false)
  LOCAL_PAIR(LC_PLUS, 0, false, false)
  LOCAL_PAIR(LL_MINUS, 1, true, false)
  LOCAL_PAIR(LC_MINUS, 1, false, false)
  LOCAL_PAIR(LL_MULT, 2, true, false)
  LOCAL_PAIR(LC_MULT, 2, false, false)
  LOCAL_PAIR(LL_DIVIDE, 3, true, false)
  LOCAL_PAIR(LC_DIVIDE, 3, false, false)
  LOCAL_PAIR(LL_PLUS_POP, 0, true, true)
  LOCAL_PAIR(LC_PLUS_POP, 0, false, true)
  LOCAL_PAIR(LL_MINUS_POP, 1, true, true)
  LOCAL_PAIR(LC_MINUS_POP, 1, false, true)
  LOCAL_PAIR(LL_MULT_POP, 2, true, true)
  LOCAL_PAIR(LC_MULT_POP, 2, false, true)
  LOCAL_PAIR(LL_DIVIDE_POP, 3, true, true)
  LOCAL_PAIR(LC_DIVIDE_POP, 3, false, true)
#undef LOCAL_PAIR

// A local compared with a second operand, then the conditional jump.
#define LOCAL_JUMP(NAME, SECOND)                                                      \
  x_##NAME : {                                                                        \
    const Fused& f = op[2].fused;                                                     \
    Item* s1 = frame + op->op.a.u + 1;                                                \
    if (s1 > sp || sp + 1 >= limit) [[unlikely]] goto x_PUSH_LOCAL;                   \
    const Item* y;                                                                    \
    if (SECOND) {                                                                     \
      Item* s2 = frame + f.other + 1;                                                 \
      if (s2 > sp + 1) [[unlikely]] goto x_PUSH_LOCAL;                                \
      y = dereference(s2);                                                            \
    } else {                                                                          \
      y = &op[1].item;                                                                \
    }                                                                                 \
    int c;                                                                            \
    if (!orderOf(*dereference(s1), *y, c)) goto x_PUSH_LOCAL;                         \
    test = (f.mask >> (c + 1)) & 1;                                                   \
    NEXT(test == bool(f.sense) ? f.taken : f.next);                                   \
  }
  LOCAL_JUMP(LL_JUMP, true)
  LOCAL_JUMP(LC_JUMP, false)
#undef LOCAL_JUMP

// A local plus or minus one, stored into a local.
#define LOCAL_STEP(NAME, UP)                                                          \
  x_##NAME : {                                                                        \
    const Fused& f = op[2].fused;                                                     \
    Item* s1 = frame + op->op.a.u + 1;                                                \
    Item* sd = frame + f.store + 1;                                                   \
    if (s1 > sp || sp >= limit || sd > sp + 1) [[unlikely]] goto x_PUSH_LOCAL;        \
    const Item& x = *dereference(s1);                                                 \
    Item r;                                                                           \
    if (x.type == ITEM_INTEGER && x.v.i != (UP ? INT32_MAX : INT32_MIN)) {            \
      r = intItem(UP ? x.v.i + 1 : x.v.i - 1, 0);                                     \
    } else if (x.type == ITEM_DOUBLE) {                                               \
      r = doubleItem(UP ? x.v.n + 1 : x.v.n - 1, 0, x.d);                             \
    } else {                                                                          \
      goto x_PUSH_LOCAL;                                                              \
    }                                                                                 \
    storeLocal(sd, r);                                                                \
    NEXT(f.next);                                                                     \
  }
  LOCAL_STEP(L_INC_POP, true)
  LOCAL_STEP(L_DEC_POP, false)
#undef LOCAL_STEP

// The stack top and a local or a constant, an operator.
x_push_constant:  // a constant push alone, its Item where the fused operation keeps it
  if (sp >= limit) [[unlikely]] goto x_GENERIC;
  copyItem(*++sp, op[1].item);
  NEXT(op[2].fused.other);

#define TOP_AND(NAME, A, LOCAL, POPS)                                                 \
  x_##NAME : {                                                                        \
    const Fused& f = op[2].fused;                                                     \
    const Item* y;                                                                    \
    if (LOCAL) {                                                                      \
      Item* s = frame + op->op.a.u + 1;                                               \
      if (s > sp || sp >= limit) [[unlikely]] goto x_PUSH_LOCAL;                      \
      y = dereference(s);                                                             \
    } else {                                                                          \
      if (sp >= limit) [[unlikely]] goto x_push_constant;                             \
      y = &op[1].item;                                                                \
    }                                                                                 \
    Item r;                                                                           \
    Item* sd = frame + f.store + 1;                                                   \
    if (!arithmetic<A>(*sp, *y, r) || (POPS && sd > sp)) {                            \
      if (LOCAL) goto x_PUSH_LOCAL;                                                   \
      goto x_push_constant;                                                           \
    }                                                                                 \
    if (POPS) {                                                                       \
      storeLocal(sd, r);                                                              \
      --sp;                                                                           \
    } else {                                                                          \
      *sp = r;                                                                        \
    }                                                                                 \
    NEXT(f.next);                                                                     \
  }
  TOP_AND(TL_PLUS, 0, true, false)
  TOP_AND(TC_PLUS, 0, false, false)
  TOP_AND(TL_MINUS, 1, true, false)
  TOP_AND(TC_MINUS, 1, false, false)
  TOP_AND(TL_MULT, 2, true, false)
  TOP_AND(TC_MULT, 2, false, false)
  TOP_AND(TL_DIVIDE, 3, true, false)
  TOP_AND(TC_DIVIDE, 3, false, false)
  TOP_AND(TL_PLUS_POP, 0, true, true)
  TOP_AND(TC_PLUS_POP, 0, false, true)
  TOP_AND(TL_MINUS_POP, 1, true, true)
  TOP_AND(TC_MINUS_POP, 1, false, true)
  TOP_AND(TL_MULT_POP, 2, true, true)
  TOP_AND(TC_MULT_POP, 2, false, true)
  TOP_AND(TL_DIVIDE_POP, 3, true, true)
  TOP_AND(TC_DIVIDE_POP, 3, false, true)
#undef TOP_AND

// The operator on the two top Items, the result into a local.
#define TOP_TWO(NAME, A, PLAIN)                                                       \
  x_##NAME : {                                                                        \
    Item r;                                                                           \
    Item* sd = frame + op[1].op.a.u + 1;                                              \
    if (!arithmetic<A>(sp[-1], *sp, r) || sd > sp - 1) goto PLAIN;                    \
    storeLocal(sd, r);                                                                \
    sp -= 2;                                                                          \
    NEXT(4);                                                                          \
  }
  TOP_TWO(TT_PLUS_POP, 0, x_PLUS)
  TOP_TWO(TT_MINUS_POP, 1, x_MINUS)
  TOP_TWO(TT_MULT_POP, 2, x_MULT)
  TOP_TWO(TT_DIVIDE_POP, 3, x_DIVIDE)
#undef TOP_TWO

// A local array indexed by a local: the element pushed, or given the stack top.
x_LL_ARRAY_GET: {
  const Fused& f = op[2].fused;
  Item* s1 = frame + op->op.a.u + 1;
  Item* s2 = frame + f.other + 1;
  if (s1 > sp || sp + 1 >= limit || s2 > sp + 1) [[unlikely]] goto x_PUSH_LOCAL;
  const Item& array = *dereference(s1);
  if (!(array.type & ITEM_ARRAY) || vmHooks().arrayGet) goto x_PUSH_LOCAL;
  Item* e = elementAt(array, indexOf(*dereference(s2)));
  if (!e) goto x_PUSH_LOCAL;
  copyItem(*++sp, *e);
  NEXT(f.next);
}

x_LL_ARRAY_PUT: {
  const Fused& f = op[2].fused;
  Item* s1 = frame + op->op.a.u + 1;
  Item* s2 = frame + f.other + 1;
  if (s1 > sp || sp + 1 >= limit || s2 > sp + 1) [[unlikely]] goto x_PUSH_LOCAL;
  const Item& array = *dereference(s1);
  if (!(array.type & ITEM_ARRAY) || vmHooks().arrayPut) goto x_PUSH_LOCAL;
  Item* e = elementAt(array, indexOf(*dereference(s2)));
  if (!e) goto x_PUSH_LOCAL;
  storeDirect(e, *sp);
  --sp;
  NEXT(f.next);
}

// A LINE or an EVENT_POLL, then the fused operation after it.
#define PREFIXES(NAME)                \
  line_##NAME : vm.line = uint16_t(op->op.a.u); \
  op += 3;                            \
  goto x_##NAME;                      \
  poll_##NAME : POLL();               \
  op += 1;                            \
  goto x_##NAME;
  TARN_XKINDS_FUSED(PREFIXES)
#undef PREFIXES

#undef POLL
#undef SYNC_AT
#undef PC_OF
#undef NEXT
#undef DISPATCH
}

}  // namespace tarn
