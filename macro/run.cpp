#include "macro/run.h"

#include "vm/interp.h"

namespace tarn {

namespace {

constexpr int kMaxNesting = 100;  // macros evaluating macros

struct MacroState {
  int nesting = 0;
};
MacroState state;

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
