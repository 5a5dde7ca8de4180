// The menu bar's part in the default window procedure (internal).
#pragma once

#include "platform/win/types.h"

namespace tarn::win {

// The class of popup menu windows.
inline constexpr const char* kPopupMenuClass = "#32768";

void PaintMenuBar(HWND hwnd, HDC windowDc, const RECT& bar);
// Opens the bar item's popup (index -1: the first item) and posts the chosen command.
void TrackMenuBar(HWND hwnd, int index);
int MenuBarItemAt(HWND hwnd, POINT screen);
int MenuBarMnemonic(HWND hwnd, int ch);

}  // namespace tarn::win
