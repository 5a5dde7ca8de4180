// A WM_PAINT drawn off screen and copied to the window in one piece.
#include "platform/win/bufferedpaint.h"

#include "platform/win/gdi.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace tarn::win {

BufferedPaint::BufferedPaint(HWND hwnd) : hwnd_(hwnd) {
  GetClientRect(hwnd, &client_);
  HDC screen = GetDC(nullptr);
  bitmap_ = CreateCompatibleBitmap(screen, client_.right, client_.bottom);
  mem_ = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  oldBitmap_ = SelectObject(mem_, bitmap_);
  dc_ = BeginPaint(hwnd, &ps_);
}

BufferedPaint::~BufferedPaint() {
  BitBlt(dc_, 0, 0, client_.right, client_.bottom, mem_, 0, 0, SRCCOPY);
  EndPaint(hwnd_, &ps_);
  SelectObject(mem_, oldBitmap_);
  DeleteDC(mem_);
  DeleteObject(bitmap_);
}

}  // namespace tarn::win
