// The dispatch state shared by the two loops (vm/interp.cpp runs the plain one,
// vm/threaded.cpp the threaded one).
#pragma once

#include <array>
#include <cstdint>

#include "vm/calling.h"
#include "vm/interp.h"

namespace tarn {

struct Dispatch {
  std::array<OpcodeHandler, 256> handlers{};  // the installed handler of every opcode
  std::array<OpcodeHandler, 256> core{};      // the handlers as the interpreter installed them
  uint32_t generation = 1;                    // goes up with every installation
  bool plain = false;                         // TARN_INTERP=plain: one handler call per opcode
};

Dispatch& dispatchState();


// The loops: run the current code from vm.pc until it ends; answer the run's status.
HandlerResult plainLoop();
HandlerResult threadedLoop();

}  // namespace tarn
