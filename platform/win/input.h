// Focus, activation, capture, keyboard state and cursors.
#pragma once

#include "platform/win/constants.h"

namespace tarn::win {

HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
int16_t GetKeyState(int vk);
int16_t GetAsyncKeyState(int vk);
BOOL GetCursorPos(POINT* pt);
BOOL SetCursorPos(int x, int y);

HCURSOR LoadCursor(HINSTANCE instance, uintptr_t name);
HICON LoadIcon(HINSTANCE instance, uintptr_t name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL DestroyCursor(HCURSOR cursor);
// A cursor's hot spot (fIcon FALSE) and copies of its bitmaps, which the caller deletes.
BOOL GetIconInfo(HCURSOR cursor, ICONINFO* out);

// Builds a cursor from a monochrome AND/XOR mask pair (the program's own hand cursor); the
// picture is kept and shown as it was given.
HCURSOR CreateCursor(HINSTANCE instance, int xHot, int yHot, int width, int height,
                     const void* andMask, const void* xorMask);

}  // namespace tarn::win
