// The current backend, native window events and the fresh start used by tests.
#include "platform/backend/backend.h"

#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/shell/shellstate.h"
#include "platform/win/desktop.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/queue.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

}  // namespace

Backend& CurrentBackend() {
  auto& b = Slot();
  if (!b) b = headless::MakeBackend(1024, 768);
  return *b;
}

bool DisplayInstalled() { return Slot() && Slot()->hasDisplay(); }

static std::vector<void (*)()>& DisplayCallbacks() {
  static std::vector<void (*)()> callbacks;
  return callbacks;
}

void WhenDisplayInstalled(void (*callback)()) { DisplayCallbacks().push_back(callback); }

void InstallBackend(std::unique_ptr<Backend> backend) {
  DestroyAllWindows();
  ResetQueue();
  Slot() = std::move(backend);
  if (DisplayInstalled()) {
    for (auto callback : DisplayCallbacks()) callback();
  }
}

void ResetPlatform() {
  DestroyAllWindows();
  ResetQueue();
  ResetShell();
}

void NativeCloseRequest(HWND hwnd) {
  if (FindWindow(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// A move or resize made by the window manager is offered to the window first (WM_MOVING,
// WM_SIZING), which may change the rectangle; a changed one is pushed back to the display.
void NativeMoved(HWND hwnd, int x, int y) {
  Window* w = FindWindow(hwnd);
  if (!w || w->parent || (w->style & WS_MINIMIZE) || (w->rect.left == x && w->rect.top == y)) return;
  RECT proposed{x, y, x + (w->rect.right - w->rect.left), y + (w->rect.bottom - w->rect.top)};
  SendMessage(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&proposed));
  if (!FindWindow(hwnd)) return;
  SetWindowPos(hwnd, nullptr, proposed.left, proposed.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if ((proposed.left != x || proposed.top != y) && FindWindow(hwnd)) CurrentBackend().windowChanged(hwnd);
}

void NativeResized(HWND hwnd, int width, int height) {
  Window* w = FindWindow(hwnd);
  if (!w || w->parent || (w->style & WS_MINIMIZE)) return;  // the iconic rectangle is ours
  if (w->rect.right - w->rect.left == width && w->rect.bottom - w->rect.top == height) return;
  RECT proposed{w->rect.left, w->rect.top, w->rect.left + width, w->rect.top + height};
  constexpr WPARAM kBottomRightEdge = 8;  // WMSZ_BOTTOMRIGHT: the window manager drags a corner
  SendMessage(hwnd, WM_SIZING, kBottomRightEdge, reinterpret_cast<LPARAM>(&proposed));
  if (!FindWindow(hwnd)) return;
  int w2 = proposed.right - proposed.left, h2 = proposed.bottom - proposed.top;
  SetWindowPos(hwnd, nullptr, proposed.left, proposed.top, w2, h2, SWP_NOZORDER | SWP_NOACTIVATE);
  if ((w2 != width || h2 != height) && FindWindow(hwnd)) CurrentBackend().windowChanged(hwnd);
}

// The window is already iconic (or back) on the display; the layer follows as ShowWindow would,
// so the window gets WM_SIZE and its owned windows their show states. Our own minimise echoed
// back by the display finds the state already taken and does nothing.
void NativeMinimized(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  if (w && !w->parent && (w->style & WS_VISIBLE) && !(w->style & WS_MINIMIZE))
    ShowWindow(hwnd, SW_MINIMIZE);
}

void NativeRestored(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  if (w && !w->parent && (w->style & WS_MINIMIZE)) ShowWindow(hwnd, SW_RESTORE);
}

void NativeFocus(HWND hwnd, bool gained) {
  if (gained) {
    if (FindWindow(hwnd) && IsWindowEnabled(hwnd)) ActivateWindow(hwnd, WA_ACTIVE);
  } else if (TheDesktop().active == hwnd) {
    ActivateWindow(nullptr, WA_INACTIVE);
  }
}

}  // namespace tarn::win
