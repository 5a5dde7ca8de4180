#include "vm/hooks.h"

#include "vm/interp.h"

namespace tarn {

const NameRecord* callerModule() { return vm.callerModule; }

}  // namespace tarn
