// RaiseError and the raising operations built on it.
#include "error/raise.h"

#include <cstdio>

#include "error/errorobject.h"
#include "error/errorsystem.h"
#include "image/module.h"
#include "vm/console.h"
#include "vm/fallback.h"
#include "vm/interp.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace tarn {

namespace {

// At the base of the stack no function is running, so the name is "" there.
const char* runningName() {
  Symbol* sym = vm.frame && vm.frame != evalStack.base ? frameSymbol() : nullptr;
  return sym && sym->name ? sym->name : "";
}

[[noreturn]] void noErrorBlock() {
  char where[128];
  currentPosition(where, sizeof where);
  char text[192];
  int len = std::snprintf(text, sizeof text, "\r\nNo ERRORBLOCK() for error at: %s", where);
  // snprintf returns the length it wanted to write, so the count is capped at 191, the most that
  // text can hold before its terminator.
  diagnosticWrite(text, size_t(len < int(sizeof text) ? len : int(sizeof text) - 1));
  terminate(1);
}

ErrorInfo errorOf(uint16_t genCode, const char* subsystem, uint16_t subCode, uint16_t flags,
                  const char* operation) {
  ErrorInfo info;
  info.severity = SEVERITY_ERROR;
  info.genCode = genCode;
  info.subsystem = subsystem;
  info.subCode = subCode;
  info.flags = flags;
  info.operation = operation;
  return info;
}

// False for a value that isn't logical, so such an answer matches neither retry nor default.
bool returnedLogical(bool value) {
  const Item& r = *returnSlot();
  return isLogical(r) && (r.v.i != 0) == value;
}

// The answer to an error that cannot substitute: default, retry or no recovery.
uint16_t recoveryAnswer(uint16_t flags) {
  // True means retry and false means default, each only if its flag allows it. Any other answer
  // ends the program in RecoveryFailure, which doesn't return.
  if ((flags & ERROR_CAN_RETRY) && returnedLogical(true)) return 1;
  if ((flags & ERROR_CAN_DEFAULT) && returnedLogical(false)) return 0;
  RecoveryFailure();
}

}  // namespace

bool errorsSuppressed() {
  if (vm.vmFlags & VMF_SUPPRESS) return true;
  // The base frame has no caller whose saved flags could be read.
  if (!vm.frame || vm.frame == evalStack.base) return false;
  return (callerFlags() & VMF_SUPPRESS) != 0;
}

uint16_t RaiseError(const ErrorInfo* info, const Item* args, uint16_t count) {
  if (errorsSuppressed()) {
    vm.status = STATUS_UNWIND;
    return STATUS_UNWIND;
  }
  ErrorSystem& es = errorSystem();
  // An error raised while the error block is running ends the program instead of entering the
  // block again.
  if (es.inErrorBlock) terminate(1);
  // Working on a copy lets the description be filled in without changing the caller's descriptor.
  ErrorInfo copy = *info;
  if (!copy.description && copy.genCode > 0) copy.description = ErrorText(copy.genCode);

  Item object = newErrorObject(copy, args, count);
  // Keeps the object alive while the block runs.
  Item* held = NewHolder(&object);
  const Item* block = currentErrorBlock();
  if (!block) {
    ReleaseHolder(held);
    noErrorBlock();
  }
  es.inErrorBlock = true;
  uint16_t status = EvalBlock1(block, held);
  ReleaseHolder(held);
  // Reached on a break as well, because EvalBlock1 reports it as a status; otherwise the next
  // error would end the program.
  es.inErrorBlock = false;
  return status == 0 ? 0 : STATUS_UNWIND;
}

uint16_t RaiseOperandError(const ErrorInfo* info, uint16_t count) {
  // top points at the last operand, so with count 2 the first is at top - 1.
  const Item* operands = evalStack.top - count + 1;
  uint16_t status = RaiseError(info, operands, count);
  if (status != 0) return status;
  if (info->flags & ERROR_CAN_SUBSTITUTE) {
    // The substitute is taken from the ReturnSlot, replaces all the operands as one value, and the
    // slot is then reset to NIL.
    Item value = *returnSlot();
    drop(count);
    push(value);
    *returnSlot() = nilItem();
    return 0;
  }
  // The operands are still on the stack here, so a retry finds them in place.
  return recoveryAnswer(info->flags);
}

// With no operands to replace, substitution is ruled out, and the block's answer can only mean
// default or retry.
uint16_t RaiseErrorNoArgs(ErrorInfo* info) {
  info->flags &= uint16_t(~ERROR_CAN_SUBSTITUTE);
  if (RaiseError(info, nullptr, 0) != 0) return STATUS_UNWIND;
  return recoveryAnswer(info->flags);
}

uint16_t RaiseCallError(uint16_t genCode, const char* subsystem, uint16_t subCode,
                        uint16_t flags) {
  // Retry is removed because this function has no such result: it gives 0 or STATUS_UNWIND.
  ErrorInfo info = errorOf(genCode, subsystem, subCode, uint16_t(flags & ~ERROR_CAN_RETRY),
                           runningName());
  uint16_t argc = vm.frame && vm.frame != evalStack.base ? vm.paramCount : 0;
  if (RaiseError(&info, argc ? localSlot(1) : nullptr, argc) != 0) return STATUS_UNWIND;
  // Either flag accepts whatever the block returned, without checking its type. With neither,
  // returning from the block is a recovery failure.
  if (info.flags & (ERROR_CAN_SUBSTITUTE | ERROR_CAN_DEFAULT)) return 0;
  RecoveryFailure();
}

uint16_t RaiseArgError(const char* subsystem, uint16_t subCode, uint16_t flags) {
  return RaiseCallError(GEN_ARGUMENT, subsystem, subCode, flags);
}

uint16_t RaiseNoTableError(const char* subsystem, uint16_t subCode) {
  ErrorInfo info = errorOf(GEN_NOTABLE, subsystem, subCode, ERROR_CAN_DEFAULT, runningName());
  uint16_t r = RaiseErrorNoArgs(&info);
  if (r == STATUS_UNWIND || r == 0) return r;
  RecoveryFailure();
}

// Raises again, with tries 1, 2, 3 and so on, until the alias has a work area or a break unwinds.
// Retry is the only flag, so an answer other than true ends the program.
uint16_t RaiseAliasError(Symbol* alias) {
  uint16_t tries = 0;
  do {
    ErrorInfo info = errorOf(GEN_NOALIAS, "BASE", 1002, ERROR_CAN_RETRY, alias->name);
    info.tries = ++tries;
    if (RaiseErrorNoArgs(&info) == STATUS_UNWIND) return STATUS_UNWIND;
  } while (alias->area == 0);
  return 0;
}

// Raises once; unlike RaiseAliasError, the caller does the looping and supplies the count.
uint16_t RaiseVariableError(Symbol* name, uint16_t tries) {
  ErrorInfo info = errorOf(GEN_NOVAR, "BASE", 1003, ERROR_CAN_RETRY, name->name);
  info.tries = tries;
  return RaiseErrorNoArgs(&info);
}

bool NetErr() { return errorSystem().netErr; }
void SetNetErr(bool value) { errorSystem().netErr = value; }

}  // namespace tarn
