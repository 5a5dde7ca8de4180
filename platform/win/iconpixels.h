// An icon as ARGB pixels, for the native window icon of a display.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/types.h"

namespace tarn::win {

// size x size pixels, 0xAARRGGBB, premultiplication undone; all zero for no icon.
std::vector<uint32_t> IconPixels(HICON icon, int size);

}  // namespace tarn::win
