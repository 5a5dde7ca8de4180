// Day numbers (vm/calendar.h) and the local date.
#pragma once

#include <cstdint>

#include "vm/calendar.h"

namespace tarn {

// The local date.
int32_t Today();

}  // namespace tarn
