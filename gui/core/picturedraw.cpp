/*
 * Paints pictures through GDI, choosing the method by the kind of image and its settings.
 * DrawPicture sends icons to DrawIconEx, monochrome bitmaps to DrawDisabled, bitmaps with a mask
 * colour through three raster operations, and the rest through one stretched copy. FitImage works
 * out the target box for all of them. DrawDisabled and RecolorBitmap go pixel by pixel, so their
 * cost grows with the bitmap's area. Colours, stretch mode and palette changed on the target DC
 * are put back after use.
 */
#include "gui/core/picturedraw.h"

#include <algorithm>

#include "gui/core/basecontrol.h"
#include "gui/core/picture.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

namespace {

// A memory DC holding the bitmap for the duration of a drawing.
struct BitmapDc {
  explicit BitmapDc(HBITMAP bitmap) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    // A bitmap can be selected into only one DC at a time, so two of these must not hold the same
    // bitmap at once.
    old = SelectObject(dc, bitmap);
  }
  ~BitmapDc() {
    // The original bitmap goes back in first, which frees the caller's bitmap for use elsewhere
    // before the DC is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  HDC dc;
  HGDIOBJ old;
};

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP bm;
  // A null or unreadable bitmap measures 0 by 0, which callers take as nothing to draw.
  if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return {0, 0};
  return {bm.bmWidth, bm.bmHeight};
}

// Copies the bitmap stretched into (x, y, w, h); pixels of the mask colour leave the target.
void TransparentStretch(HDC dc, HBITMAP bitmap, SIZE size, RECT to, COLORREF mask) {
  BitmapDc image(bitmap);
  HBITMAP monoBits = CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
  BitmapDc mono(monoBits);
  DeleteObject(monoBits);  // freed when the memory DC lets go of it
  // Colour to monochrome: the source's background colour becomes white, the rest black.
  COLORREF oldBk = SetBkColor(image.dc, mask);
  BitBlt(mono.dc, 0, 0, size.cx, size.cy, image.dc, 0, 0, SRCCOPY);
  SetBkColor(image.dc, oldBk);
  int w = to.right - to.left, h = to.bottom - to.top;
  // When a monochrome bitmap is copied to a colour DC, its 0 bits take the text colour and its 1
  // bits the background colour. Black and white here make the AND below clear the shape and keep
  // the masked part.
  COLORREF oldText = SetTextColor(dc, 0), oldDestBk = SetBkColor(dc, 0xFFFFFF);
  // XOR, AND, XOR with the same boxes each time. Take target 0x0F and source 0x3C: the first step
  // gives 0x33. Where the mask is white, 0x33 stays and the last XOR restores 0x0F; where it is
  // black, the value becomes 0 and the last XOR leaves 0x3C, the source.
  StretchBlt(dc, to.left, to.top, w, h, image.dc, 0, 0, size.cx, size.cy, SRCINVERT);
  StretchBlt(dc, to.left, to.top, w, h, mono.dc, 0, 0, size.cx, size.cy, SRCAND);
  StretchBlt(dc, to.left, to.top, w, h, image.dc, 0, 0, size.cx, size.cy, SRCINVERT);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldDestBk);
}

}  // namespace

RECT FitImage(int imageW, int imageH, int x, int y, int width, int height, bool centre,
              bool stretch) {
  int w = imageW, h = imageH;
  // Both sides must be positive because each is used as a divisor below. Without stretch the image
  // keeps its own size, even if larger than the box.
  if (stretch && imageW > 0 && imageH > 0) {
    // The longer side decides which side is fitted first.
    if (imageW >= imageH) {
      // A 200 x 100 image in a 100 x 30 box first gets w = 100, h = 50. That is too high, so h =
      // 30 and w = 200 * 30 / 100 = 60.
      w = width;
      h = imageH * width / imageW;
      if (h > height) {
        h = height;
        w = imageW * height / imageH;
      }
    } else {
      h = height;
      w = imageW * height / imageH;
      if (w > width) {
        w = width;
        h = imageH * width / imageW;
      }
    }
  }
  int left = x, top = y;
  if (centre) {
    // The offset goes negative for an image larger than the box: 120 wide in 100 starts 10 to the
    // left and overhangs on both sides.
    left += (width - w) / 2;
    top += (height - h) / 2;
  }
  return {left, top, left + w, top + h};
}

void DrawPicture(TPicture* picture, HDC dc, int x, int y, int width, int height,
                 int32_t background, bool monochrome, bool centre, bool stretch) {
  TImage* image = picture ? picture->current() : nullptr;
  if (!image || !image->hasHandle()) return;
  if (image->is(KIND_ICON)) {
    // Icons are fitted as 32 x 32 whatever their real size, and the monochrome flag has no effect
    // on them.
    RECT r = FitImage(32, 32, x, y, width, height, centre, stretch);
    DrawIconEx(dc, r.left, r.top, static_cast<TIcon*>(image)->handle(), r.right - r.left,
               r.bottom - r.top, 0, nullptr, DI_NORMAL);
    return;
  }
  // Whatever is not an icon is handled as a TBitmap, so the other image classes have to derive
  // from it.
  auto* bitmap = static_cast<TBitmap*>(image);
  SIZE size{bitmap->width(), bitmap->height()};
  // The monochrome path copies pixel for pixel, so stretching is turned off to make the centred
  // position match what is drawn.
  RECT r = FitImage(size.cx, size.cy, x, y, width, height, centre, stretch && !monochrome);
  if (monochrome) {
    DrawDisabled(dc, bitmap->handle(), bitmap->palette(), r.left, r.top, size.cx, size.cy,
                 background, bitmap->maskColor(), true);
    return;
  }
  int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
  // A mask colour of 0 stands for no transparency and selects the plain copy.
  if (bitmap->maskColor() != 0) {
    TransparentStretch(dc, bitmap->handle(), size, r, ResolveColor(bitmap->maskColor()));
  } else {
    BitmapDc source(bitmap->handle());
    HPALETTE oldPalette = bitmap->palette() ? SelectPalette(dc, bitmap->palette(), FALSE) : nullptr;
    if (oldPalette) RealizePalette(dc);
    StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, source.dc, 0, 0, size.cx,
               size.cy, SRCCOPY);
    if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
  }
  if (oldMode) SetStretchBltMode(dc, oldMode);
}

void DrawDisabled(HDC dc, HBITMAP bitmap, HPALETTE palette, int x, int y, int width,
                  int height, int32_t background, int32_t mask, bool emboss) {
  SIZE size = BitmapSize(bitmap);
  // Limited to the bitmap's real size so that GetPixel does not read outside it.
  int w = std::min<int>(width, size.cx), h = std::min<int>(height, size.cy);
  if (w <= 0 || h <= 0) return;
  BitmapDc source(bitmap);
  HPALETTE oldPalette = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
  COLORREF maskColour = ResolveColor(mask), back = ResolveColor(background);
  if (!emboss) {
    for (int j = 0; j < h; j++) {
      for (int i = 0; i < w; i++) {
        COLORREF c = GetPixel(source.dc, i, j);
        SetPixel(dc, x + i, y + j, c == maskColour ? back : c);
      }
    }
  } else {
    // The shape's highlight one pixel down and right, then the shape in the shadow colour.
    COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    // The order matters where the two overlap. Drawn at (10, 10), source pixel (2, 3) puts its
    // highlight at (13, 14); if (3, 4) belongs to the shape too, its shadow must cover that spot
    // afterwards. The highlight can reach one pixel beyond the given width and height.
    for (int pass = 0; pass < 2; pass++) {
      int d = pass == 0 ? 1 : 0;
      COLORREF ink = pass == 0 ? highlight : shadow;
      for (int j = 0; j < h; j++) {
        for (int i = 0; i < w; i++) {
          if (GetPixel(source.dc, i, j) != maskColour) SetPixel(dc, x + i + d, y + j + d, ink);
        }
      }
    }
  }
  if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
}

// The source is left unchanged. The caller owns the result and has to delete it; null means the
// bitmap was unusable or no copy could be made.
HBITMAP RecolorBitmap(HBITMAP bitmap, COLORREF from, COLORREF to) {
  SIZE size = BitmapSize(bitmap);
  if (size.cx <= 0 || size.cy <= 0) return nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP copy = CreateCompatibleBitmap(screen, size.cx, size.cy);
  ReleaseDC(nullptr, screen);
  if (!copy) return nullptr;
  BitmapDc source(bitmap);
  BitmapDc target(copy);
  BitBlt(target.dc, 0, 0, size.cx, size.cy, source.dc, 0, 0, SRCCOPY);
  // GetPixel returns colours with a zero high byte, so flag bits there would prevent a match:
  // 0x020000FF is compared as 0x0000FF.
  from &= 0xFFFFFF;
  for (int j = 0; j < size.cy; j++) {
    for (int i = 0; i < size.cx; i++) {
      if (GetPixel(target.dc, i, j) == from) SetPixel(target.dc, i, j, to);
    }
  }
  return copy;
}

}  // namespace tarn::gui
