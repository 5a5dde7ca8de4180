// The runtime settings. They start with the fixed values of this system; the SET
// command and SET() change them.
#pragma once

#include <cstdint>

namespace tarn {

struct RuntimeSettings {
  uint16_t decimals = 2;
  bool exact = false;
  bool fixed = false;
  int epochYear = 1900;  // a two-digit or sub-100 year counts from here
};

inline RuntimeSettings& runtimeSettings() {
  static RuntimeSettings settings;
  return settings;
}

}  // namespace tarn
