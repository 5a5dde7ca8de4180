// Update regions and the paint cycle.
#pragma once

#include "platform/win/constants.h"

namespace tarn::win {

// Declares the calls that mark window areas for repainting and hand out device contexts to draw
// in: BeginPaint pairs with EndPaint, and GetDC and GetWindowDC with ReleaseDC.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

}  // namespace tarn::win
