/*
 * Owns the process-wide error state and connects the raising functions to the interpreter's and
 * the runtime's hooks. A static initialiser does this at load time, and the runtime can repeat it
 * through startErrors.
 */
#include "error/errorsystem.h"

#include "error/raise.h"
#include "error/vmerror.h"
#include "image/runtime.h"
#include "object/classtable.h"
#include "vm/hooks.h"

namespace tarn {

// Being local to the function, the state is built on first use, so install() can reach it during
// static initialisation.
ErrorSystem& errorSystem() {
  static ErrorSystem es;
  return es;
}

void errorSystemInit() {
  // Also forgets the cached ERROR class handle and the running-block flag.
  errorSystem() = ErrorSystem{};
  VmHooks& hooks = vmHooks();
  hooks.handleError = VmErrorHandler;
  hooks.fatal = FatalError;
  hooks.undefinedFunction = &kNative<UndefinedFunctionHandler>;
  hooks.variableError = RaiseVariableError;
  hooks.aliasError = RaiseAliasError;
}

namespace {

void resetErrorBlock() { setErrorBlock(nullptr); }

// Linked whole into every program: start-up and termination find us through their hooks.
bool install() {
  errorSystemInit();
  RuntimeHooks& runtime = runtimeHooks();
  runtime.startErrors = errorSystemInit;
  runtime.resetErrorBlock = resetErrorBlock;
  return true;
}
const bool installed = install();

}  // namespace

}  // namespace tarn
