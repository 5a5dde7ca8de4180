// Seams through which later subsystems join start-up and termination.
#pragma once

#include <cstdint>

namespace tarn {

struct RuntimeHooks {
  void (*startErrors)() = nullptr;     // the error system, before any p-code runs
  void (*startDatabase)() = nullptr;   // work areas and drivers
  void (*startMacros)() = nullptr;     // the macro compiler's run state
  void (*closeDatabase)() = nullptr;   // close every work area, release the drivers
  void (*resetErrorBlock)() = nullptr; // ERRORBLOCK(NIL) after the EXIT procedures
  void (*releaseClasses)() = nullptr;  // the class table
  void (*broadcast)(uint16_t level) = nullptr;  // initialisation levels; 0 announces the end
  // Where the process ends, after the termination path, instead of exit(status):
  // a test or fuzz harness that goes on with the next program (must not return).
  void (*processExit)(int status) = nullptr;
};

RuntimeHooks& runtimeHooks();

}  // namespace tarn
