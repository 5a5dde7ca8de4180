#include "vm/hooks.h"

#include "vm/interp.h"

namespace tarn {

VmHooks& vmHooks() {
  static VmHooks hooks;
  return hooks;
}

const NameRecord* callerModule() { return vm.callerModule; }

}  // namespace tarn
