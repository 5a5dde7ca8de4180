/*
 * Recovers straight-alpha pixels from an icon by letting GDI draw it twice, over black and over
 * white, and comparing the results. Each drawing goes through a temporary bitmap whose bits are
 * copied out before it is deleted. Alpha comes from the green channel alone, and colour comes from
 * the black drawing divided by that alpha.
 */
#include "platform/win/iconpixels.h"

#include <algorithm>

#include "platform/win/gdi.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

// The icon drawn over a solid background, as 0x00RRGGBB pixels.
std::vector<uint32_t> drawnOver(HICON icon, int size, COLORREF background) {
  std::vector<uint32_t> pixels(size_t(size) * size_t(size), 0);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(mem, bitmap);
  HBRUSH brush = CreateSolidBrush(background);
  RECT r{0, 0, size, size};
  FillRect(mem, &r, brush);
  DeleteObject(brush);
  DrawIconEx(mem, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  // The bitmap is deselected before its bits are read and before it is deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  GetBitmapBits(bitmap, LONG(pixels.size() * 4), pixels.data());
  DeleteObject(bitmap);
  return pixels;
}

}  // namespace

std::vector<uint32_t> IconPixels(HICON icon, int size) {
  if (!icon || size <= 0) return std::vector<uint32_t>(size_t(std::max(size, 0)) * size_t(std::max(size, 0)), 0);
  std::vector<uint32_t> black = drawnOver(icon, size, 0x000000);
  std::vector<uint32_t> white = drawnOver(icon, size, 0xFFFFFF);
  std::vector<uint32_t> out(black.size());
  for (size_t i = 0; i < out.size(); ++i) {
    uint32_t argb = 0;
    // over black a pixel is c*a; over white c*a + (1-a): their difference is 1-a
    int alpha = 255 - std::clamp(int((white[i] >> 8) & 0xFF) - int((black[i] >> 8) & 0xFF), 0, 255);
    if (alpha > 0) {
      argb = uint32_t(alpha) << 24;
      for (int shift : {16, 8, 0}) {
        // Half-covered red reads 128 over black with alpha 128, so 128 * 255 / 128 restores 255.
        // Rounding can exceed 255, hence the clamp below.
        int c = int((black[i] >> shift) & 0xFF) * 255 / alpha;
        argb |= uint32_t(std::min(c, 255)) << shift;
      }
    }
    out[i] = argb;
  }
  return out;
}

}  // namespace tarn::win
