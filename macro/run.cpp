#include "macro/run.h"

#include "image/runtime.h"
#include "vm/interp.h"

namespace tarn {

namespace {

constexpr int kMaxNesting = 100;  // macros evaluating macros

struct MacroState {
  int nesting = 0;
};
MacroState state;

// A run ended from inside a macro (a harness that goes on after the end of the
// process) leaves its count behind: each start begins at none.
const bool installed = [] {
  runtimeHooks().startMacros = [] { state = MacroState{}; };
  return true;
}();

}  // namespace

uint16_t runMacroCode(const std::vector<uint8_t>& code, uint16_t extraFlags) {
  uint16_t saved = vm.vmFlags;
  vm.vmFlags |= VMF_LITERAL_COPY | extraFlags;
  ++state.nesting;
  uint16_t status = runAnonymous(code.data());
  --state.nesting;
  vm.vmFlags = saved;
  return status;
}

bool macroTooDeep() { return state.nesting >= kMaxNesting; }

}  // namespace tarn
