// Seams through which later subsystems plug into the interpreter.
// The interpreter works without them (plain defaults); the error system
// and the object system install theirs during start-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/item.h"
#include "vm/symbol.h"

namespace tarn {

struct SendSite;

// How a method runs its p-code body on the send's frame (see VmHooks::planMethod).
struct MethodPlan {
  const Function* body;
  uint16_t definingClass;  // the receiver's lookup class while the body runs
  bool answerSelf;         // the send answers the receiver, not the body's value
};

struct VmHooks {
  // Run the error handler for an ErrorWord an opcode or native returned,
  // with the operands on the stack.  Answers 0 (substituted or defaulted,
  // the value is on the stack), 1 (retry) or anything else (break).
  uint16_t (*handleError)(uint16_t errorWord) = nullptr;

  // Report an unrecoverable error (code as in the error tables) and end
  // the program.  Never returns.
  void (*fatal)(uint16_t code) = nullptr;

  // The function a message send runs for the receiver, or an error raiser.
  const Function* (*findMethod)(Symbol* message, Item* receiver) = nullptr;

  // The function a call of a Symbol without code runs.
  const Function* undefinedFunction = nullptr;

  // A send the object system answers without a frame (true: the answer is in
  // *answer); tried before the calling sequence.
  bool (*answerSend)(Symbol* message, Item* receiver, uint16_t argc, Item* answer) = nullptr;

  // For a method the send resolved to: whether it runs a p-code body the interpreter
  // may run in line (filling the plan; nothing changes yet), and the steps after the
  // body (on the send's frame), answering the send's status.
  bool (*planMethod)(const Function* method, Symbol* message, Item* receiver, MethodPlan* plan) =
      nullptr;
  HandlerResult (*methodDone)(HandlerResult status, bool answerSelf) = nullptr;

  // The full look-up of a send, kept in the site (vm/send_site.h) with what it depended
  // on; module is the calling module.  Nothing changes but the site.
  void (*fillSendSite)(SendSite* site, Symbol* message, const Item* receiver, uint16_t argc,
                       const NameRecord* module) = nullptr;

  // The function run for a message nobody answers (also EVAL of a non-block).
  const Function* noMethod = nullptr;

  // The nation's comparison of character values (-1, 0, 1; exactOperator for "==",
  // otherwise the EXACT setting applies); byte order until it is installed.
  int (*compareStrings)(const char* left, size_t leftLen, const char* right, size_t rightLen,
                        bool exactOperator) = nullptr;

  // Operator hooks: offered operands before a mismatch error is raised.
  uint16_t (*unaryOperator)(uint8_t opcode, uint16_t errorWord) = nullptr;
  uint16_t (*binaryOperator)(uint8_t opcode, uint16_t errorWord) = nullptr;

  // PUSH_SUPER (installed by the object system).
  uint16_t (*pushSuper)() = nullptr;

  // Variable and alias errors (generic 14 / 1003 and 15 / 1002, retry allowed).
  // Answer 0 (default), 1 (retry) or 0xFFFF (stop).
  uint16_t (*variableError)(Symbol* name, uint16_t tries) = nullptr;
  uint16_t (*aliasError)(Symbol* name) = nullptr;

  // Fields (the database layer).  area 0 is the current work area.  Answer -1
  // when the name is no field there, else a status word; a read pushes the
  // value, a write pops it.
  int (*readField)(Symbol* name, uint16_t area) = nullptr;
  int (*writeField)(Symbol* name, uint16_t area) = nullptr;

  // Array element access (hook slots of the dispatch table).  Answer 0 or an
  // error word; the defaults are the plain array read and write.
  uint16_t (*arrayGet)(Item* array, uint32_t index, Item* out) = nullptr;
  uint16_t (*arrayPut)(Item* array, uint32_t index, const Item* value) = nullptr;

  // The runtime's idle event (EVENT_POLL, the message loop); the collection
  // test is always run first.
  void (*idle)() = nullptr;

  // The name of a class handle (procedure names of methods).
  const char* (*className)(uint16_t classHandle) = nullptr;

  // The program image's termination path (installed at start-up); it ends the process.
  void (*terminate)(uint16_t code) = nullptr;

  // Set by the object system when it initialises (the leak report reads it).
  bool objectsInitialised = false;
};

// Constant-initialised, so hooks may be installed from any static initialiser.
inline VmHooks& vmHooks() {
  static constinit VmHooks hooks;
  return hooks;
}

// Ends the process through the installed termination path (a plain exit before
// start-up installs one).
[[noreturn]] void endProcess(uint16_t code);

// The module table of the caller of the current DO, CALL or SEND
// (decides whether a hidden method may be called).
const NameRecord* callerModule();

}  // namespace tarn
