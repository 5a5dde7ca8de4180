// The runtime settings: fixed values, since nothing changes them after start-up.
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
