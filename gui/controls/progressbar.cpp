/*
 * Wraps the system progress control so that range and position live in the fields and the window
 * mirrors them. The setters store first and send only if there is a window. CreateWnd sends the
 * stored values to each new window, so values set early or before a recreation survive.
 */
#include "gui/controls/progressbar.h"

#include "image/module.h"
#include "platform/controls/controls.h"
#include "platform/win.h"

namespace tarn::gui {

using namespace win;

TProgressBar::TProgressBar() {
  className = "TProgressBar";
  width = 150;
  height = 16;
}

void TProgressBar::CreateParams(CreateParamsData* p) {
  TWinControl::CreateParams(p);
  InitCommonControls();
  p->systemClassName = "msctls_progress32";
  if (orientation == 1) p->style |= PBS_VERTICAL;
  if (smooth) p->style |= PBS_SMOOTH;
}

bool TProgressBar::CreateWnd() {
  if (!TWinControl::CreateWnd()) return false;
  // The range goes first, because the control limits a position to the range it has at that
  // moment.
  SendMessage(hwnd, PBM_SETRANGE32, WPARAM(min), LPARAM(max));
  SendMessage(hwnd, PBM_SETPOS, WPARAM(position), 0);
  return true;
}

void TProgressBar::SetRange(int32_t lo, int32_t hi) {
  min = lo;
  max = hi;
  if (!hwnd) return;
  SendMessage(hwnd, PBM_SETRANGE32, WPARAM(min), LPARAM(max));
  UpdateWindow(hwnd);
}

void TProgressBar::SetPosition(int32_t v) {
  position = v;
  if (!hwnd) return;
  SendMessage(hwnd, PBM_SETPOS, WPARAM(v), 0);
  UpdateWindow(hwnd);
}

void TProgressBar::setOrientation(int32_t v) {
  uint8_t value = v == 1 ? 1 : 0;
  // Setting the same orientation again must stop here, or the swap below would turn the bounds.
  if (value == orientation) return;
  orientation = value;
  RecreateWnd();
  // The bar turns by exchanging its sides: 150 by 16 becomes 16 by 150.
  RequestBounds(left, top, height, width);
}

void TProgressBar::setSmooth(bool v) {
  // CreateParams is where this becomes a window style, so the window is made again.
  smooth = v;
  RecreateWnd();
}

void TProgressBar::RegisterMethods(uint16_t cls) {
  TWinControl::RegisterMethods(cls);
  NumberProperty<&TProgressBar::max, &TProgressBar::setMax>(cls, "Max");
  NumberProperty<&TProgressBar::min, &TProgressBar::setMin>(cls, "Min");
  NumberProperty<&TProgressBar::orientationValue, &TProgressBar::setOrientation>(cls,
                                                                                  "Orientation");
  NumberProperty<&TProgressBar::position, &TProgressBar::SetPosition>(cls, "Position");
  LogicalProperty<&TProgressBar::smooth, &TProgressBar::setSmooth>(cls, "Smooth");
}

TARN_MODULE(gui_progressbar) = {{}, TARN_NATIVE("TPROGRESSBAR", ClassFunction<TProgressBar>)};

}  // namespace tarn::gui
