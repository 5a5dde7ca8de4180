/*
 * Keeps a scroll bar's limits, page and position in one range structure and mirrors them to the
 * system control through sendInfo. The property setters clamp before they send, and CreateWnd
 * sends everything to a new window. Scrolling by the user arrives through WMHScroll or WMVScroll
 * and ends in Scroll, which moves the position and then runs the hook and OnScroll.
 */
#include "gui/controls/scrollbar.h"

#include <algorithm>

#include "gui/core/form.h"
#include "image/module.h"
#include "platform/controls/controls.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

TScrollBar::TScrollBar() {
  className = "TScrollBar";
  width = 120;
  height = GetSystemMetrics(SM_CYHSCROLL);
  tabStop = true;
  color = -1;
  parentColor = false;
  noDoubleBuffer = true;
  capturesMouse = false;
  range.visible = true;
  range.min = 1;
  range.max = 100;
  range.page = 1;
  range.position = 1;
}

void TScrollBar::Destroy() {
  onScroll.clear();
  TWinControl::Destroy();
}

void TScrollBar::CreateParams(CreateParamsData* p) {
  TWinControl::CreateParams(p);
  p->systemClassName = "ScrollBar";
  if (kind == 1) p->style |= SBS_VERT;
}

bool TScrollBar::CreateWnd() {
  if (!TWinControl::CreateWnd()) return false;
  sendInfo(SIF_POS | SIF_PAGE | SIF_RANGE);
  return true;
}

void TScrollBar::sendInfo(UINT mask) {
  // Without a window only the fields change; CreateWnd sends them later.
  if (!hwnd) return;
  SCROLLINFO si{};
  si.fMask = mask;
  si.nMin = range.min;
  si.nMax = range.max;
  si.nPage = UINT(range.page);
  si.nPos = range.position;
  SetScrollInfo(hwnd, SB_CTL, &si, TRUE);
}

// The bar keeps the system's thickness whatever size it is given.
void TScrollBar::SetBounds(int l, int t, int w, int h) {
  if (kind == 1) w = GetSystemMetrics(SM_CXVSCROLL);
  else h = GetSystemMetrics(SM_CYHSCROLL);
  TWinControl::SetBounds(l, t, w, h);
}

void TScrollBar::setKind(int32_t k) {
  uint8_t value = k == 1 ? 1 : 0;
  if (value == kind) return;
  kind = value;
  RecreateWnd();
  // Height and width are passed exchanged, and SetBounds then replaces the thin side with the
  // system's thickness, so a bar 120 wide becomes 120 high.
  SetBounds(left, top, height, width);
}

void TScrollBar::setMin(int32_t v) {
  // A minimum above the maximum stops at it: with 1 to 100, setting 150 gives a minimum of 100 and
  // pulls the position up to 100.
  range.min = std::min(v, range.max);
  range.position = std::max(range.position, range.min);
  sendInfo(SIF_POS | SIF_PAGE | SIF_RANGE);
}

void TScrollBar::setMax(int32_t v) {
  range.max = std::max(v, range.min);
  // The last position still leaves a whole page in the range. With page 10, lowering the maximum
  // to 50 moves position 95 to 50 - 10 + 1 = 41. The next line wins when the page is longer than
  // the range.
  range.position = std::min(range.position, range.max - range.page + 1);
  range.position = std::max(range.position, range.min);
  sendInfo(SIF_POS | SIF_PAGE | SIF_RANGE);
}

void TScrollBar::setLargeChange(int32_t v) {
  // The page is at most the span of the range, 99 for 1 to 100; with a span of 0 the outer max
  // still gives 1.
  range.page = std::max(1, std::min(v, range.max - range.min));
  sendInfo(SIF_PAGE);
}

void TScrollBar::setPosition(int32_t v) {
  range.position = ClampScrollPosition(range, v);
  sendInfo(SIF_POS);
}

void TScrollBar::Scroll(int code) {
  int p = range.position;
  // Other codes, such as SB_ENDSCROLL, match no case and leave p alone, yet the hook and OnScroll
  // still run.
  switch (code) {
    case SB_LINEUP: p -= smallChange; break;
    case SB_LINEDOWN: p += smallChange; break;
    case SB_PAGEUP: p -= range.page; break;
    case SB_PAGEDOWN: p += range.page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      SCROLLINFO si{};
      si.fMask = SIF_ALL;
      if (hwnd && GetScrollInfo(hwnd, SB_CTL, &si)) p = si.nTrackPos;
      break;
    }
    case SB_TOP: p = range.min; break;
    case SB_BOTTOM: p = range.max; break;
  }
  p = ClampScrollPosition(range, p);
  if (p != range.position) {
    range.position = p;
    sendInfo(SIF_POS);
  }
  // The hook may destroy the bar. The serial is taken before it, so that onScroll is not read from
  // a freed object.
  uint64_t serial = this->serial();
  scrollHook.run(this, code);
  if (!IsAlive(this, serial)) return;
  EventCall(onScroll, this).number(code).run();
}

// The parent reflects its scroll messages here with lParam 0.
LRESULT TScrollBar::WMHScroll(WPARAM wParam, LPARAM lParam) {
  if (lParam) return TWinControl::WMHScroll(wParam, lParam);
  Scroll(LOWORD(wParam));
  return 0;
}

LRESULT TScrollBar::WMVScroll(WPARAM wParam, LPARAM lParam) {
  if (lParam) return TWinControl::WMVScroll(wParam, lParam);
  Scroll(LOWORD(wParam));
  return 0;
}

void TScrollBar::Create(TOwnedObject* owner) {
  TWinControl::Create(owner);
  if (tabStop && form) form->TabStopChanged(this);
}

void TScrollBar::RegisterMethods(uint16_t cls) {
  TWinControl::RegisterMethods(cls);
  NumberProperty<&TScrollBar::kindValue, &TScrollBar::setKind>(cls, "Kind");
  NumberProperty<&TScrollBar::largeChange, &TScrollBar::setLargeChange>(cls, "LargeChange");
  NumberProperty<&TScrollBar::maxValue, &TScrollBar::setMax>(cls, "Max");
  NumberProperty<&TScrollBar::minValue, &TScrollBar::setMin>(cls, "Min");
  EventProperty<&TScrollBar::onScroll>(cls, "OnScroll");
  NumberProperty<&TScrollBar::position, &TScrollBar::setPosition>(cls, "Position");
  NumberProperty<&TScrollBar::smallChange, &TScrollBar::smallChange>(cls, "SmallChange");
}

TARN_MODULE(gui_scrollbar) = {{}, TARN_NATIVE("TSCROLLBAR", ClassFunction<TScrollBar>)};

}  // namespace tarn::gui
