// The object system's process-wide state and its installation.
#pragma once

#include <cstdint>

#include "object/classtable.h"

namespace tarn {

struct NativeFunctionPool;

struct ObjectSystem {
  ClassRecord** classes = nullptr;
  uint16_t count = 0;
  uint16_t capacity = 0;
  bool active = false;  // set by the first class creation
  NativeFunctionPool* functions = nullptr;
};

ObjectSystem& objectSystem();

// Installs the message-send and Super hooks (idempotent; also done at load time).
void objectSystemInit();
// The first class creation: marks the object system active (twice is fatal 30).
void activateObjectSystem();
// Whether a class was ever created in this run (the leak report asks).
bool objectSystemActive();

void releaseNativeFunctions();

}  // namespace tarn
