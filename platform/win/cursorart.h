// The pictures of cursors: the system ones drawn by us and those a program made (internal).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/types.h"

namespace tarn::win {

struct CursorPicture {
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  std::vector<uint32_t> argb;  // 0xAARRGGBB rows, straight alpha
};

// The picture of an IDC_* cursor, 32x32.
CursorPicture DrawSystemCursor(int idc);
// A cursor showing the picture, destroyable with DestroyCursor.
HCURSOR CursorFromPicture(CursorPicture pic);
// The picture a cursor handle shows (null for a stale handle).
const CursorPicture* CursorPictureOf(HCURSOR cursor);

}  // namespace tarn::win
