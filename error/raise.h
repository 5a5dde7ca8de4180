// Raising errors: every failure xBase code may observe goes through here.
//
// Results: 0 = go on (the error codeblock's value is in the ReturnSlot),
// 1 = retry, STATUS_UNWIND = a break is travelling; return it at once.
#pragma once

#include <cstdint>

#include "error/errorinfo.h"
#include "error/errortext.h"
#include "vm/errorword.h"
#include "vm/item.h"
#include "vm/symbol.h"

namespace tarn {

// The core: builds the ERROR object (ARGS = the count items at args, lowest
// first, none when count is 0) and evaluates the error codeblock with it.
// Returns 0 or STATUS_UNWIND; the codeblock's value is left in the ReturnSlot.
uint16_t RaiseError(const ErrorInfo* info, const Item* args, uint16_t count);

// Opcode failures: the operands are the count items on top of the EvalStack.
// 0 continue (a substitute replaced the operands), 1 retry, or STATUS_UNWIND.
uint16_t RaiseOperandError(const ErrorInfo* info, uint16_t count);

// No ARGS; clears ERROR_CAN_SUBSTITUTE in *info.  0 default, 1 retry, or STATUS_UNWIND.
uint16_t RaiseErrorNoArgs(ErrorInfo* info);

// From inside a native function: ARGS = its parameters, OPERATION = its name.
// 0 (the codeblock's value is the function's result) or STATUS_UNWIND.
uint16_t RaiseCallError(uint16_t genCode, const char* subsystem, uint16_t subCode,
                        uint16_t flags);
// RaiseCallError(1, ...): the argument error ("DBCMD" with flags 0 for commands).
uint16_t RaiseArgError(const char* subsystem, uint16_t subCode, uint16_t flags);
// genCode 35, can-default, no ARGS ("DBCMD", 2001 when no table is open).
uint16_t RaiseNoTableError(const char* subsystem, uint16_t subCode);

// Variable and alias access (retries while the name stays unbound).
uint16_t RaiseAliasError(Symbol* alias);
uint16_t RaiseVariableError(Symbol* name, uint16_t tries);

// Native functions bound in place of a missing body, as a class's
// unknown-message fallback, and as the setter of a read-only property.
uint16_t UndefinedFunctionHandler();
uint16_t NoMethodHandler();
uint16_t ReadOnlyHandler();

// "Error no recuperable" with the code and its text; ends the program (exit 1).
[[noreturn]] void FatalError(uint16_t code);
// "Fallo en la recuperación de un error"; ends the program (exit 1).
[[noreturn]] void RecoveryFailure();

// NETERR's flag; the database layer clears it before shared-file operations.
bool NetErr();
void SetNetErr(bool value);

}  // namespace tarn
