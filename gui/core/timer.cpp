/*
 * Turns the WM_TIMER messages of a hidden window into calls of a native hook and then the OnTimer
 * event. Create makes the window at once, CreateWnd starts the timer if the object is enabled, and
 * later changes of the enabled state or the interval start, stop or restart it. Starting and
 * stopping do nothing while there is no window.
 */
#include "gui/core/timer.h"

#include "gui/core/application.h"
#include "gui/core/form.h"
#include "gui/core/guistate.h"
#include "platform/win.h"
#include "vm/symbol.h"

namespace tarn::gui {

using namespace win;

namespace {
constexpr UINT_PTR kTimerId = 1;
}  // namespace

TTimer::TTimer() { className = "TTimer"; }

void TTimer::Create(TOwnedObject* owner) {
  TWinControl::Create(owner);
  // Not one of the form's controls: no place in its layout or tab order.
  if (parent) setParentControl(nullptr);
  visible = false;
  tabStop = false;
  if (TApplication* app = guiState().application) parentWindow = app->window;
  // UpdateShowing makes windows just for visible controls, so this hidden one has to ask for its
  // own.
  HandleNeeded();
}

void TTimer::Destroy() {
  // Must come before the inherited Destroy, which clears hwnd and would leave stop with nothing to
  // act on.
  stop();
  onTimer.clear();
  TWinControl::Destroy();
}

void TTimer::CreateParams(CreateParamsData* p) {
  TWinControl::CreateParams(p);
  p->style &= ~(WS_TABSTOP | WS_GROUP | WS_VISIBLE);
  if (!p->parent) p->parent = parentWindow;
}

bool TTimer::CreateWnd() {
  if (!TWinControl::CreateWnd()) return false;
  // Enabled may have been set before the window existed, when start had no effect.
  if (enabled) start();
  return true;
}

void TTimer::start() {
  if (hwnd) SetTimer(hwnd, kTimerId, UINT(interval_ > 0 ? interval_ : 0), nullptr);
}

void TTimer::stop() {
  if (hwnd) KillTimer(hwnd, kTimerId);
}

void TTimer::EnabledChanged() {
  TWinControl::EnabledChanged();
  if (enabled) {
    start();
  } else {
    stop();
  }
}

void TTimer::setInterval(int32_t ms) {
  if (ms == interval_) return;
  interval_ = ms;
  // Restarting makes the new period count from now; otherwise the value just waits for the next
  // start.
  if (enabled && hwnd) {
    stop();
    start();
  }
}

LRESULT TTimer::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_TIMER || !hwnd) return TWinControl::Perform(msg, wParam, lParam);
  // The hook may destroy this object, so the serial is copied first and onTimer is touched only if
  // the object is still alive.
  uint64_t serial = this->serial();
  if (timerHook) timerHook(this);
  if (IsAlive(this, serial)) EventCall(onTimer, this).run();
  return 0;
}

LRESULT TTimer::WMDestroy(WPARAM wParam, LPARAM lParam) {
  if (enabled) stop();
  return TWinControl::WMDestroy(wParam, lParam);
}

void TTimer::RegisterMethods(uint16_t cls) {
  TWinControl::RegisterMethods(cls);
  NumberProperty<&TTimer::interval, &TTimer::setInterval>(cls, "Interval");
  EventProperty<&TTimer::onTimer>(cls, "OnTimer");
}

namespace {
uint16_t TTimerFunction() { return ClassFunction<TTimer>(); }
}  // namespace

TARN_MODULE(gui_timer) = {{}, TARN_NATIVE("TTIMER", TTimerFunction)};

}  // namespace tarn::gui
