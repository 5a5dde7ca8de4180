/*
 * Finds a control's font and measures text on a borrowed screen DC without drawing; the DC gets
 * its old font back before release, and the screen's width is where word-wrapping formats break.
 */
#include "gui/controls/textmeasure.h"

#include "gui/core/wincontrol.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

HFONT ControlFontOf(TWinControl* control) {
  if (control) return control->fontHandle();
  return reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

SIZE MeasureText(HFONT font, const std::string& text, UINT format) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), 0};
  DrawText(dc, text.c_str(), int(text.size()), &r, format | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace tarn::gui
