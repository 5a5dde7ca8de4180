/*
 * Keeps one process-wide record of GDI handles that is filled on demand. Both font getters run
 * Make first, the bitmap getter loads its own handle, and the release function empties the record
 * so that a later call builds everything again. The record owns the handles, so callers borrow
 * them and must not delete them.
 */
#include "gui/core/screenfonts.h"

#include <cstring>

#include "gui/core/font.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

namespace {

struct ScreenFonts {
  HFONT hint = nullptr;
  HFONT menu = nullptr;
  HBITMAP check = nullptr;
  int checkWidth = 0;
  int checkHeight = 0;
};

ScreenFonts& Fonts() {
  static ScreenFonts fonts;
  return fonts;
}

void Make() {
  ScreenFonts& f = Fonts();
  // Each font is also tested singly below, so a retry after one failed creation makes just the
  // missing one and does not leak the other.
  if (f.hint && f.menu) return;
  NONCLIENTMETRICS ncm;
  if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
    if (!f.hint) f.hint = CreateFontIndirect(&ncm.lfStatusFont);
    if (!f.menu) f.menu = CreateFontIndirect(&ncm.lfMenuFont);
    return;
  }
  LOGFONT lf{};
  // A negative height asks for character height without internal leading: at 96 pixels per inch, 8
  // * 96 / 72 rounds to 11, giving -11.
  lf.lfHeight = -MulDiv(8, ScreenPixelsPerInch(), 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = 1;  // DEFAULT_CHARSET
  strncpy(lf.lfFaceName, "MS Sans Serif", sizeof lf.lfFaceName - 1);
  if (!f.hint) f.hint = CreateFontIndirect(&lf);
  LOGFONT system{};
  GetObject(GetStockObject(SYSTEM_FONT), sizeof system, &system);
  if (!f.menu) f.menu = CreateFontIndirect(&system);
}

}  // namespace

HFONT HintFont() {
  Make();
  return Fonts().hint;
}

HFONT MenuFont() {
  Make();
  return Fonts().menu;
}

HBITMAP CheckBitmap(int* width, int* height) {
  ScreenFonts& f = Fonts();
  if (!f.check) {
    f.check = LoadBitmap(nullptr, OBM_CHECK);
    BITMAP bm;
    // The size stays 0 by 0 when the bitmap cannot be loaded, and the next call tries again.
    if (f.check && GetObject(f.check, sizeof bm, &bm)) {
      f.checkWidth = bm.bmWidth;
      f.checkHeight = bm.bmHeight;
    }
  }
  if (width) *width = f.checkWidth;
  if (height) *height = f.checkHeight;
  return f.check;
}

void ReleaseScreenFonts() {
  ScreenFonts& f = Fonts();
  if (f.hint) DeleteObject(f.hint);
  if (f.menu) DeleteObject(f.menu);
  if (f.check) DeleteObject(f.check);
  f = ScreenFonts{};
}

}  // namespace tarn::gui
