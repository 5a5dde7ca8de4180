// Running macro code on the current frame.
#pragma once

#include <cstdint>
#include <vector>

namespace tarn {

// Runs compiled macro code in literal-copy mode (strings and blocks it makes
// own their bytes, since the code is freed after the run) with extra vmFlags.
uint16_t runMacroCode(const std::vector<uint8_t>& code, uint16_t extraFlags = 0);

// True when macros are nested too deeply to run another one.
bool macroTooDeep();

}  // namespace tarn
