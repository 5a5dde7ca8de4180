// What the interpreter does when no error or object system is installed.
#pragma once

#include <cstdint>

#include "vm/symbol.h"

namespace tarn {

// Bound to a called Symbol without code, and run for a message no one answers.
extern const Function kUndefinedFallback;
extern const Function kNoMethodFallback;

// An error word with no error handler installed: a short report, then the end.
uint16_t unhandledErrorWord(uint16_t word);

// "PROC (line)" of the current frame, or "" when no frame is active.
void currentPosition(char* out, uint32_t size);

const char* defaultErrorText(uint16_t code);

}  // namespace tarn
