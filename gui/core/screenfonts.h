// The screen's fonts and bitmap for hints and owner-drawn menus, made once on first use and
// released with the screen.
#pragma once

#include "platform/win/types.h"

namespace tarn::gui {

// From the system's status-bar font; "MS Sans Serif" 8 points when the system gives none.
win::HFONT HintFont();
// From the system's menu font; the SYSTEM_FONT stock font's when the system gives none.
win::HFONT MenuFont();
// The OBM_CHECK bitmap and its size.
win::HBITMAP CheckBitmap(int* width = nullptr, int* height = nullptr);
// Deletes the two fonts and the bitmap (TScreen's Destroy).
void ReleaseScreenFonts();

}  // namespace tarn::gui
