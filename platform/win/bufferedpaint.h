// A WM_PAINT drawn off screen: the paint draws into a memory DC the size of the client area,
// and the window gets the finished picture in one copy when the paint ends, so it never shows
// one half drawn.
#pragma once

#include "platform/win/constants.h"
#include "platform/win/types.h"

namespace tarn::win {

class BufferedPaint {
 public:
  // BeginPaint, and the memory DC over a new bitmap of the client area's size.
  explicit BufferedPaint(HWND hwnd);
  // The copy to the window, EndPaint (on the handle the paint began with, so a window destroyed
  // while painting is still handed back), and the memory DC freed.
  ~BufferedPaint();
  BufferedPaint(const BufferedPaint&) = delete;
  BufferedPaint& operator=(const BufferedPaint&) = delete;

  HDC dc() const { return mem_; }
  const RECT& client() const { return client_; }

 private:
  HWND hwnd_;
  RECT client_{};
  HBITMAP bitmap_ = nullptr;
  HDC mem_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  PAINTSTRUCT ps_{};
  HDC dc_ = nullptr;
};

}  // namespace tarn::win
