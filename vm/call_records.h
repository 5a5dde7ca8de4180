// The call records of the threaded loops: a DO, CALL, SEND or EVAL_BLOCK that runs in
// line keeps here what run() and the calling sequence keep across a nested call.
#pragma once

#include <cstdint>

#include "vm/calling.h"
#include "vm/hooks.h"
#include "vm/interp.h"

namespace tarn {

struct Translation;
union XOp;

struct CallRecord {
  Item* frame;
  CallerState saved;
  const uint8_t* returnPc;
  const NameRecord* module;
  Translation* translation;  // the caller's, when it runs translated
  XOp* returnOp;             // ... and its operation after the call
  CallKind kind;
  uint8_t running;
  uint8_t method;  // a send's method body: 0 none, 1 answering its value, 2 answering self
};

// Shared by nested loops: each uses the records above the count it found on entry.
// Past the last one, calls nest through the handler as before.
constexpr int kCallRecords = 4096;
extern CallRecord callRecords[kCallRecords];
extern int callRecordsUsed;

// The calling sequence's halves kept out of the loops' bodies, which stay small enough
// for their registers to stay registers.
Item* enterCall(uint16_t argc, CallerState& saved);
void leaveCall(Item* frame, const CallerState& saved, CallKind kind, HandlerResult status);

// Where the caller of an in-line call goes on: copied out of the record before any hook
// runs, since a hook can run code whose own calls take the record's slot again.
struct CallerResume {
  const uint8_t* pc;
  Translation* translation;
  XOp* op;
};

// Ends the innermost in-line call with the status its code ended with, as the nested
// run would: the caller's PC, module, running flag and depth back, the block's or
// method's steps after its code, the calling sequence's second half, and the error hook
// for a failed status.  Answers whether the caller goes on in the loop; otherwise status
// is what the next record out (or the loop's own caller) receives.
// In line in both loops, so each keeps its registers across a return as before.
[[gnu::always_inline]] inline bool returnFromCall(HandlerResult& status, CallerResume& back) {
  CallRecord& rec = callRecords[--callRecordsUsed];
  back = {rec.returnPc, rec.translation, rec.returnOp};
  vm.pc = rec.returnPc;
  vm.module = rec.module;
  vm.running = rec.running;
  --vm.depth;
  if (rec.kind == CallKind::EvalBlock) {
    if (status == 0) copyItem(*returnSlot(), *evalStack.top--);
  } else if (rec.method) {
    status = vmHooks().methodDone(status, rec.method == 2);
  }
  leaveCall(rec.frame, rec.saved, rec.kind, status);
  if (status) {
    status = vmErrorHook(status);
    if (status) return false;
  }
  if (!vm.running) [[unlikely]] {
    status = STATUS_OK;
    return false;
  }
  return true;
}

// The byte loop, and the loop over a translation (vm.pc inside it).
HandlerResult byteLoop();
HandlerResult translatedLoop(Translation* t);

}  // namespace tarn
