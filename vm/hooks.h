// Seams through which later subsystems plug into the interpreter.
// The interpreter works without them (plain defaults); the error system
// and the object system install theirs during start-up.
#pragma once

#include <cstdint>

#include "image/symbol.h"
#include "vm/item.h"

namespace tarn {

struct VmHooks {
  // Run the error handler for an ErrorWord an opcode or native returned,
  // with the operands on the stack.  Answers 0 (substituted or defaulted,
  // the value is on the stack), 1 (retry) or anything else (break).
  uint16_t (*handleError)(uint16_t errorWord) = nullptr;

  // Report an unrecoverable error (code as in the error tables) and end
  // the program.  Never returns.
  [[noreturn]] void (*fatal)(uint16_t code) = nullptr;

  // The function a message send runs for the receiver, or an error raiser.
  const Function* (*findMethod)(Symbol* message, Item* receiver) = nullptr;

  // The function a call of a Symbol without code runs.
  const Function* undefinedFunction = nullptr;

  // Operator hooks: offered operands before a mismatch error is raised.
  uint16_t (*unaryOperator)(uint8_t opcode, uint16_t errorWord) = nullptr;
  uint16_t (*binaryOperator)(uint8_t opcode, uint16_t errorWord) = nullptr;

  // PUSH_SUPER (installed by the object system).
  uint16_t (*pushSuper)() = nullptr;
};

VmHooks& vmHooks();

// The module table of the caller of the current DO, CALL or SEND
// (decides whether a hidden method may be called).
const NameRecord* callerModule();

}  // namespace tarn
