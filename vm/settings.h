// The runtime settings the interpreter reads.  They start at the fixed values;
// SET DECIMALS/EXACT/FIXED and SET() change them while a program runs.
#pragma once

#include <cstdint>

namespace tarn {

struct RuntimeSettings {
  uint16_t decimals = 2;
  bool exact = false;
  bool fixed = false;
};

inline RuntimeSettings& runtimeSettings() {
  static RuntimeSettings settings;
  return settings;
}

}  // namespace tarn
