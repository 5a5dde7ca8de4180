/*
 * Supplies the last-resort behaviour for calls that find no code, unanswered messages, unhandled
 * error words and fatal errors. Apart from calls whose caller suppresses errors, these paths write
 * a short report with the current position and end the process. Reports go straight to standard
 * error, while fatal errors pass through the diagnostic writer and so can reach the log and the
 * message box.
 */
#include "vm/fallback.h"

#include <cstdio>
#include <cstring>

#include "vm/console.h"
#include "vm/errorword.h"
#include "vm/hooks.h"
#include "vm/interp.h"
#include "vm/stack.h"

namespace tarn {
namespace {

const char* calleeName() {
  Symbol* s = vm.frame ? frameSide(vm.frame).procSymbol : nullptr;
  return s && s->name ? s->name : "";
}

// Reads the flags that beginFrame stored in the caller's side entry, since vm.vmFlags was cleared
// for the callee. The outermost frame has no caller to ask.
bool callerSuppressed() {
  if (!vm.frame || vm.frame == evalStack.base) return false;
  return frameSide(stackAt(frameSide(vm.frame).caller)).vmFlags & VMF_SUPPRESS;
}

[[noreturn]] void reportAndEnd(const char* what, const char* name) {
  char text[160];
  char where[96];
  currentPosition(where, sizeof where);
  std::snprintf(text, sizeof text, "Error BASE/%s %s at %s\n", what, name, where);
  consoleErr(text, std::strlen(text));
  endProcess(1);
}

HandlerResult undefinedFunction() {
  // With this status restoreCaller drops the callee's frame and leaves no result on the stack.
  if (callerSuppressed()) return STATUS_UNWIND;
  reportAndEnd("1001 Funci\xF3n no definida:", calleeName());
}

HandlerResult noMethod() {
  if (callerSuppressed()) return STATUS_UNWIND;
  reportAndEnd("1004 No existe el m\xE9todo:", calleeName());
}

// The line breaks are written as separate pieces because diagnosticWrite opens no box for a bare
// one.
[[noreturn]] void defaultFatal(uint16_t code) {
  char where[96];
  currentPosition(where, sizeof where);
  diagnosticWrite("\r\n");
  if (*where) diagnosticWrite(where);
  diagnosticWrite("  ");
  char text[160];
  std::snprintf(text, sizeof text, "Error no recuperable %u: %s", unsigned(code),
                defaultErrorText(code));
  diagnosticWrite(text);
  diagnosticWrite("\r\n");
  endProcess(1);
}

}  // namespace

const Function kUndefinedFallback{undefinedFunction, nullptr, nullptr};
const Function kNoMethodFallback{noMethod, nullptr, nullptr};

// Should the hook return after all, defaultFatal still ends the process.
void fatalError(uint16_t code) {
  if (vmHooks().fatal) vmHooks().fatal(code);  // does not come back
  defaultFatal(code);
}

// For 0x9154 the low 11 bits are 340, giving sub-code 1340, and the low six are 20, so the report
// begins "Error BASE/1340 /". It does not return, despite the result type.
uint16_t unhandledErrorWord(uint16_t word) {
  char name[32];
  std::snprintf(name, sizeof name, "%u %s", unsigned(errorSubCode(word)),
                operationName(errorOperation(word)));
  reportAndEnd(name, "");
}

void currentPosition(char* out, uint32_t size) {
  // Set first so that the caller gets an empty string when there is no frame; size must be at
  // least 1.
  out[0] = 0;
  Item* frame = frameAt(0);
  if (!frame) return;
  char name[80];
  procName(frame, true, name, sizeof name);
  std::snprintf(out, size, "%s (%u)", name, unsigned(frameLine(frame)));
}

// The texts are in code page 1252, as the console functions expect.
const char* defaultErrorText(uint16_t code) {
  switch (code) {
    case 667:
    case 668:
    case 669:
      return "Fallo en la pila de evaluaci\xF3n";
    case 5304:
      return "Poca memoria";
    case 9998:
      return "Error no recuperable";
    default:
      return "Error interno";
  }
}

const char* operationName(uint8_t operation) {
  // Positions must match the OPN_ values: entry 20, OPN_DIVIDE, is "/".
  static const char* const names[61] = {
      "", "&", "conditional", "array dimension", "array access", "array assign", "==", "=",
      "<>", "<", "<=", ">", ">=", ".NOT.", ".AND.", ".OR.", "-", "+", "-", "*", "/", "%",
      "++", "--", "^", "ABS", "INT", "WORD", "MIN", "MAX", "ROUND", "LOG", "EXP", "SQRT",
      "VAL", "STR", "TRIM", "LTRIM", "UPPER", "LOWER", "CHR", "SPACE", "REPLICATE", "ASC",
      "AT", "$", "SUBSTR", "LEN", "YEAR", "MONTH", "DAY", "DOW", "CMONTH", "CDOW", "DTOC",
      "CTOD", "DTOS", "TYPE", "TRANSFORM", "AADD", "LEFT"};
  // An error word's operation field has six bits, so 61 to 63 can arrive and must not index the
  // table.
  return operation <= 60 ? names[operation] : "";
}

}  // namespace tarn
