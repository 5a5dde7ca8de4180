/*
 * Ends the process through an installed hook or std::exit, and exposes one register.
 */
#include "vm/hooks.h"

#include <cstdlib>

#include "vm/interp.h"

namespace tarn {

void endProcess(uint16_t code) {
  if (vmHooks().terminate) vmHooks().terminate(code);
  std::exit(code ? 1 : 0);
}

const NameRecord* callerModule() { return vm.callerModule; }

}  // namespace tarn
