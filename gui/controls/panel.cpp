/*
 * Draws a bevelled container in two steps: WMEraseBkgnd fills the background, and PaintOverlay
 * puts the frame and caption over it. The property setters store a value and invalidate, so the
 * next paint reads the fields afresh. BeforeAlign keeps aligned children off the bevels.
 */
#include "gui/controls/panel.h"

#include "gui/controls/textmeasure.h"
#include "gui/core/font.h"
#include "image/module.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

TPanel::TPanel() {
  className = "TPanel";
  width = 185;
  height = 41;
  container = true;
  nonFocusable = true;
  parentColor = false;
}

void TPanel::CreateParams(CreateParamsData* p) {
  TWinControl::CreateParams(p);
  // The frame and the caption's place depend on the size, so a resize has to repaint the whole
  // panel; a partial repaint would leave old edges behind.
  p->windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
}

template <auto Member>
void TPanel::setByte(int32_t v) {
  uint8_t value = uint8_t(v);
  if (this->*Member == value) return;
  this->*Member = value;
  Invalidate(false);
}

void TPanel::setTransparent(bool v) {
  if (transparent == v) return;
  transparent = v;
  Invalidate(false);
}

void TPanel::SetText(const std::string& text) {
  TWinControl::SetText(text);
  Invalidate(false);
}

void TPanel::ParentColorChanged() {
  TWinControl::ParentColorChanged();
  if (transparent) Invalidate(false);
}

void TPanel::BeforeAlign(RECT* free) {
  // An inner bevel costs 2 pixels on each side whether or not there is an outer one; an outer
  // bevel alone costs 1.
  int inset = bevelInner ? 2 : bevelOuter ? 1 : 0;
  InflateRect(free, -inset, -inset);
}

LRESULT TPanel::WMEraseBkgnd(WPARAM wParam, LPARAM lParam) {
  if (wParam != WPARAM(lParam) || !wParam) return 1;  // only the call from painting
  HDC dc = reinterpret_cast<HDC>(wParam);
  RECT client{};
  ::tarn::win::GetClientRect(hwnd, &client);
  // From a sheet the pixels are copied out of its window at the panel's offset, so the panel shows
  // what is already drawn there. Other parents lend only their brush.
  if (transparent && parent && parent->is(KIND_EXPLORERSHEET) && parent->hwnd) {
    HDC under = GetDC(parent->hwnd);
    BitBlt(dc, 0, 0, client.right, client.bottom, under, left, top, SRCCOPY);
    ReleaseDC(parent->hwnd, under);
    return 1;
  }
  FillRect(dc, &client, transparent && parent ? parent->brushHandle() : brushHandle());
  return 1;
}

void TPanel::PaintOverlay(HDC dc) {
  RECT r{};
  ::tarn::win::GetClientRect(hwnd, &r);
  UINT edge = 0;
  int bevels = 0;
  if (bevelOuter) {
    edge |= bevelOuter == 1 ? BDR_SUNKENOUTER : BDR_RAISEDOUTER;
    ++bevels;
  }
  if (bevelInner) {
    edge |= bevelInner == 1 ? BDR_SUNKENINNER : BDR_RAISEDINNER;
    ++bevels;
  }
  if (edge) DrawEdge(dc, &r, edge, BF_RECT);
  std::string text = caption();
  if (text.empty()) return;
  HFONT font = ControlFontOf(this);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The character height without internal leading, made negative, so adding it below subtracts.
  int fontHeight = -(tm.tmHeight - tm.tmInternalLeading);
  SetTextColor(dc, ResolveColor(fontObject()->color()));
  SetBkColor(dc, ResolveColor(parentColor && parent ? parent->color : color));
  SetBkMode(dc, TRANSPARENT);
  InflateRect(&r, -(bevels + 1), -(bevels + 1));
  // With a height of 41, a 13-pixel font and two bevels, r runs from 3 to 38 and b is (41 - 13 -
  // 4) / 2 = 12. Moving both edges by 11 leaves 14 to 27, just the 13 pixels of the text.
  int b = (height + fontHeight - 4) / 2;
  r.top += b - 1;
  r.bottom -= b - 1;
  UINT format = (alignment == 1 ? DT_RIGHT : alignment == 2 ? DT_CENTER : DT_LEFT) |
                DT_EXPANDTABS | DT_VCENTER;
  DrawText(dc, text.c_str(), int(text.size()), &r, format);
  SelectObject(dc, old);
}

void TPanel::RegisterMethods(uint16_t cls) {
  TWinControl::RegisterMethods(cls);
  NumberProperty<&TPanel::alignmentValue, &TPanel::setByte<&TPanel::alignment>>(cls, "Alignment");
  NumberProperty<&TPanel::bevelInnerValue, &TPanel::setByte<&TPanel::bevelInner>>(cls,
                                                                                 "BevelInner");
  NumberProperty<&TPanel::bevelOuterValue, &TPanel::setByte<&TPanel::bevelOuter>>(cls,
                                                                                 "BevelOuter");
  LogicalProperty<&TPanel::transparent, &TPanel::setTransparent>(cls, "Transparent");
}

TARN_MODULE(gui_panel) = {{}, TARN_NATIVE("TPANEL", ClassFunction<TPanel>)};

}  // namespace tarn::gui
