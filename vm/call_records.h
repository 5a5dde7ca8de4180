// The call records of the threaded loops: a DO, CALL, SEND or EVAL_BLOCK that runs in
// line keeps here what run() and the calling sequence keep across a nested call.
#pragma once

#include <cstdint>

#include "vm/calling.h"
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

// The byte loop, and the loop over a translation (vm.pc inside it).
HandlerResult byteLoop();
HandlerResult translatedLoop(Translation* t);

}  // namespace tarn
