/*
 * Paints a caption in a window that can fit itself to the text. With autoSize, each change of
 * bounds, text or font goes on to Measure, which sets the size through the base class. A
 * transparent label gets its background by filling with the parent's brush, so a change of the
 * parent's colour repaints it. Text is drawn in PaintOverlay over that background.
 */
#include "gui/controls/label.h"

#include "gui/controls/textmeasure.h"
#include "gui/core/font.h"
#include "image/module.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

TLabel::TLabel() {
  className = "TLabel";
  nonFocusable = true;
  parentColor = false;
}

void TLabel::CreateParams(CreateParamsData* p) {
  TWinControl::CreateParams(p);
  // The redraw styles repaint the whole label when its size changes, which right-aligned and
  // centred text needs because it moves with the width.
  p->windowClass.style = CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  if (borderStyle == 1) p->style |= WS_BORDER;
}

bool TLabel::overSheet() const { return parent && parent->is(KIND_EXPLORERSHEET); }

void TLabel::Measure() {
  // Guards against re-entry: a size change that led back here while the bounds are being set would
  // otherwise measure again without end.
  if (measuring_) return;
  measuring_ = true;
  SIZE s = MeasureText(ControlFontOf(this), caption(), DT_EXPANDTABS);
  // Room for the border: text measuring 60 by 13 gives a label of 65 by 16.
  if (borderStyle == 1) {
    s.cx += 5;
    s.cy += 3;
  }
  TWinControl::SetBounds(left, top, s.cx, s.cy);
  measuring_ = false;
}

void TLabel::SetBounds(int l, int t, int w, int h) {
  TWinControl::SetBounds(l, t, w, h);
  // The requested bounds are applied first, so the position holds while the measured size replaces
  // the width and height.
  if (autoSize) Measure();
}

void TLabel::SetText(const std::string& text) {
  TWinControl::SetText(text);
  if (autoSize) Measure();
  // Over an explorer sheet, the area beneath the label is repainted at once, before the label
  // itself is invalidated. The rectangle is in the parent's client coordinates and uses the size
  // after measuring.
  if (hwnd && transparent && overSheet() && parent->hwnd) {
    RECT under{left, top, left + width, top + height};
    InvalidateRect(parent->hwnd, &under, FALSE);
    UpdateWindow(parent->hwnd);
  }
  Invalidate(false);
}

void TLabel::FontChanged() {
  TWinControl::FontChanged();
  if (autoSize) Measure();
  Invalidate(false);
}

void TLabel::ParentColorChanged() {
  TWinControl::ParentColorChanged();
  // An opaque label fills with its own brush, so the parent's colour does not affect it.
  if (transparent) Invalidate(false);
}

LRESULT TLabel::WMEraseBkgnd(WPARAM wParam, LPARAM lParam) {
  if (wParam != WPARAM(lParam) || !wParam) return 1;  // only the call from painting
  RECT client{};
  ::tarn::win::GetClientRect(hwnd, &client);
  HBRUSH brush = transparent && parent ? parent->brushHandle() : brushHandle();
  FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
  return 1;
}

void TLabel::PaintOverlay(HDC dc) {
  RECT r{};
  ::tarn::win::GetClientRect(hwnd, &r);
  TFont* font = fontObject();
  SetTextColor(dc, ResolveColor(font ? font->color() : TFont::kDefaultColor));
  // Keeps DrawText from filling behind the characters, so the background already painted shows
  // through.
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old = SelectObject(dc, ControlFontOf(this));
  UINT format = (alignment == 1 ? DT_RIGHT : alignment == 2 ? DT_CENTER : DT_LEFT) |
                (wordWrap ? UINT(DT_WORDBREAK) : 0u) | DT_EXPANDTABS | DT_VCENTER;
  if (borderStyle == 1) r.left += 1;
  std::string text = caption();
  DrawText(dc, text.c_str(), int(text.size()), &r, format);
  SelectObject(dc, old);
}

void TLabel::setAlignment(int32_t v) {
  alignment = uint8_t(v);
  Invalidate(false);
  if (parent && parent->hwnd) UpdateWindow(parent->hwnd);
}

void TLabel::setAutoSize(bool v) {
  autoSize = v;
  if (v) Measure();
}

void TLabel::setBorderStyle(int32_t v) {
  borderStyle = uint8_t(v);
  // WS_BORDER is applied in CreateParams, so the window has to be made again for the new style.
  // Measuring follows because the border changes the size needed.
  RecreateWnd();
  if (autoSize) Measure();
}

void TLabel::setTransparent(bool v) {
  transparent = v;
  Invalidate(false);
}

void TLabel::setWordWrap(bool v) {
  wordWrap = v;
  Invalidate(false);
}

void TLabel::RegisterMethods(uint16_t cls) {
  TWinControl::RegisterMethods(cls);
  NumberProperty<&TLabel::alignmentValue, &TLabel::setAlignment>(cls, "Alignment");
  LogicalProperty<&TLabel::autoSize, &TLabel::setAutoSize>(cls, "AutoSize");
  NumberProperty<&TLabel::borderStyleValue, &TLabel::setBorderStyle>(cls, "BorderStyle");
  LogicalProperty<&TLabel::transparent, &TLabel::setTransparent>(cls, "Transparent");
  LogicalProperty<&TLabel::wordWrap, &TLabel::setWordWrap>(cls, "WordWrap");
}

TARN_MODULE(gui_label) = {{}, TARN_NATIVE("TLABEL", ClassFunction<TLabel>)};

}  // namespace tarn::gui
