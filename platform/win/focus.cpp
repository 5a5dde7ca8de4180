// Keyboard focus, activation of top-level windows and mouse capture.
#include "platform/backend/backend.h"
#include "platform/win/desktop.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace tarn::win {

// Makes hwnd the active top-level window, or none for null. A SendMessage may run a handler that
// destroys windows or activates another, so windows are looked up again and d.active is compared
// before going on.
void ActivateWindow(HWND hwnd, int how) {
  auto& d = TheDesktop();
  if (hwnd && !FindWindow(hwnd)) return;
  HWND old = d.active;
  if (old == hwnd) return;
  if (hwnd) {
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
    if (!FindWindow(hwnd)) return;
  }
  d.active = hwnd;
  if (FindWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)),
                LPARAM(HandleValue(hwnd)));
  }
  if (d.active != hwnd) return;  // a handler activated another window
  // WM_ACTIVATEAPP goes out only when activation starts from or ends at no window, not on a switch
  // between two. The list is copied because handlers may change topLevels.
  if (!old || !hwnd) {
    std::vector<HWND> tops = d.topLevels;
    for (HWND t : tops) {
      if (FindWindow(t)) SendMessage(t, WM_ACTIVATEAPP, hwnd ? TRUE : FALSE, 0);
    }
  }
  if (!hwnd) {
    if (d.focus) SetFocus(nullptr);
    return;
  }
  if (Window* w = FindWindow(hwnd); w && w->owner) {
    if (Window* o = FindWindow(w->owner)) o->lastActivePopup = hwnd;
  }
  // Focus held in another top-level window is dropped first, so its WM_KILLFOCUS precedes the new
  // window's WM_ACTIVATE.
  if (d.focus && TopLevelOf(d.focus) != hwnd) SetFocus(nullptr);
  if (d.active != hwnd || !FindWindow(hwnd)) return;
  SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
  SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(hwnd)), LPARAM(HandleValue(old)));
  if (FindWindow(hwnd)) CurrentBackend().windowRaised(hwnd);
}

HWND SetActiveWindow(HWND hwnd) {
  auto& d = TheDesktop();
  HWND old = d.active;
  if (hwnd) {
    hwnd = TopLevelOf(hwnd);
    if (!hwnd || !IsWindowEnabled(hwnd)) return nullptr;
  }
  ActivateWindow(hwnd, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() { return TheDesktop().active; }

BOOL SetForegroundWindow(HWND hwnd) {
  HWND top = TopLevelOf(hwnd);
  if (!top) return FALSE;
  ActivateWindow(top, WA_ACTIVE);
  return TRUE;
}

HWND GetForegroundWindow() { return TheDesktop().active; }

// d.focus is where the focus is; d.focusAnnounced is the window last told so by WM_SETFOCUS.
// Keeping both lets a nested call send WM_KILLFOCUS just to a window that had WM_SETFOCUS.
HWND SetFocus(HWND hwnd) {
  auto& d = TheDesktop();
  HWND old = d.focus;
  if (hwnd) {
    Window* w = FindWindow(hwnd);
    if (!w || w->destroying) return nullptr;
    HWND top = TopLevelOf(hwnd);
    Window* tw = FindWindow(top);
    if (tw && (tw->style & WS_MINIMIZE) && top != hwnd) return nullptr;
    if (d.active != top) {
      ActivateWindow(top, WA_ACTIVE);
      if (!FindWindow(hwnd) || d.active != top) return nullptr;
      // Activation can run handlers that move the focus, so the value read on entry may be stale.
      old = d.focus;
    }
    if (old == hwnd && d.focusAnnounced == hwnd) return old;
  }
  d.focus = hwnd;
  HWND told = d.focusAnnounced;
  if (told && told != hwnd) {
    // Cleared before the message, so a SetFocus inside the handler does not send WM_KILLFOCUS to
    // this window again.
    d.focusAnnounced = nullptr;
    SendMessage(told, WM_KILLFOCUS, WPARAM(HandleValue(hwnd)), 0);
  }
  // A SetFocus made inside the handler wins.
  if (d.focus != hwnd) return old;
  if (hwnd && FindWindow(hwnd)) {
    d.focusAnnounced = hwnd;
    SendMessage(hwnd, WM_SETFOCUS, WPARAM(HandleValue(told)), 0);
  }
  return old;
}

HWND GetFocus() { return TheDesktop().focus; }

// A null or unknown window is refused and the present capture stays; ReleaseCapture is the way to
// end it.
HWND SetCapture(HWND hwnd) {
  auto& d = TheDesktop();
  HWND old = d.capture;
  if (!FindWindow(hwnd)) return nullptr;
  if (old == hwnd) return old;
  d.capture = hwnd;
  if (FindWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, LPARAM(HandleValue(hwnd)));
  CurrentBackend().captureChanged(true);
  return old;
}

BOOL ReleaseCapture() {
  auto& d = TheDesktop();
  HWND old = d.capture;
  d.capture = nullptr;
  CurrentBackend().captureChanged(false);
  if (FindWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return TheDesktop().capture; }

}  // namespace tarn::win
