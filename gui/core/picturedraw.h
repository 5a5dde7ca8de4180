// Drawing pictures for the image control and bitmaps for the menus: fitted or stretched
// copies, transparent copies through a mask colour, and the embossed disabled look.
#pragma once

#include <cstdint>

#include "platform/win/palette.h"
#include "platform/win/types.h"

namespace tarn::gui {

class TPicture;

// Draws the picture's current image in the box (x, y, width, height). Colours may be system
// colours (negative), as everywhere in this library.
void DrawPicture(TPicture* picture, win::HDC dc, int x, int y, int width, int height,
                 int32_t background, bool monochrome, bool centre, bool stretch);

// With emboss: the disabled look of the bitmap's non-mask pixels (highlight one pixel down and
// right, shadow in place); without: a transparent copy whose mask-colour pixels show the
// background colour.
void DrawDisabled(win::HDC dc, win::HBITMAP bitmap, win::HPALETTE palette, int x, int y,
                  int width, int height, int32_t background, int32_t mask, bool emboss);

// A new bitmap of the same size in which every pixel of colour `from` has colour `to`.
win::HBITMAP RecolorBitmap(win::HBITMAP bitmap, win::COLORREF from, win::COLORREF to);

// The box an image of imageW x imageH takes in (x, y, width, height).
win::RECT FitImage(int imageW, int imageH, int x, int y, int width, int height, bool centre,
                   bool stretch);

}  // namespace tarn::gui
