// Natives bound in place of a missing function, an unknown message and the
// setter of a read-only property.
#include "error/errorsystem.h"
#include "error/raise.h"
#include "object/dispatch.h"
#include "vm/interp.h"
#include "vm/stack.h"

namespace tarn {

namespace {

uint16_t suppressedStop() {
  vm.status = STATUS_UNWIND;
  return STATUS_UNWIND;
}

// ARGS = the receiver followed by every argument; the value is the message's result.
uint16_t raiseMessageError(uint16_t genCode, uint16_t subCode, const char* operation) {
  ErrorInfo info;
  info.severity = SEVERITY_ERROR;
  info.genCode = genCode;
  info.subCode = subCode;
  info.subsystem = "BASE";
  info.flags = ERROR_CAN_SUBSTITUTE;
  info.operation = operation;
  return RaiseError(&info, selfItem(), uint16_t(vm.paramCount + 1));
}

const char* messageName() {
  Symbol* message = currentMessage();
  return message && message->name ? message->name : "";
}

}  // namespace

uint16_t UndefinedFunctionHandler() {
  if (errorsSuppressed()) return suppressedStop();
  return RaiseCallError(GEN_NOFUNC, "BASE", 1001, ERROR_CAN_SUBSTITUTE);
}

uint16_t NoMethodHandler() {
  if (errorsSuppressed()) return suppressedStop();
  const char* name = messageName();
  if (name[0] == '_') return raiseMessageError(16, 1005, name + 1);
  return raiseMessageError(13, 1004, name);
}

uint16_t ReadOnlyHandler() {
  if (errorsSuppressed()) return suppressedStop();
  const char* name = messageName();
  return raiseMessageError(39, 1005, name[0] == '_' ? name + 1 : name);
}

}  // namespace tarn
