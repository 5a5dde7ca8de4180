// The window manager's state: classes, windows in Z order, focus, activation and capture.
// Internal to the platform layer; callers use the Win32-shaped functions.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/scrollbars.h"
#include "platform/win/types.h"

namespace tarn::win {

struct WindowClass {
  ATOM atom = 0;
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
  bool system = false;
  std::vector<uint8_t> extra;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  uintptr_t idOrMenu = 0;  // child: control id; top-level: menu bar
  HINSTANCE instance = nullptr;
  HWND parent = nullptr;  // children only; top-level windows hang off the desktop
  HWND owner = nullptr;
  std::vector<HWND> children;  // Z order, topmost first
  RECT rect;                   // window rectangle in parent client (top-level: screen) coordinates
  RECT client;                 // client rectangle, same coordinates as rect
  std::string text;
  cairo_region_t* update = nullptr;  // client coordinates
  bool erase = false;
  bool ncPaint = false;
  bool destroying = false;
  bool destroySent = false;
  RECT normal;  // restored rectangle while minimised or maximised
  bool restoreToMaximized = false;
  bool hiddenByOwner = false;
  int menuBarSelection = -1;
  HWND lastActivePopup = nullptr;
  cairo_surface_t* surface = nullptr;  // top-level retained pixels, window size
  ScrollState scroll[2];               // the SB_HORZ and SB_VERT window scroll bars
  std::vector<uint8_t> extra;
  HICON icon[2] = {};  // WM_SETICON: ICON_SMALL, ICON_BIG
};

struct Desktop {
  std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::vector<HWND> topLevels;  // Z order, topmost first
  HWND desktop = nullptr;
  HWND focus = nullptr;
  HWND focusAnnounced = nullptr;  // the window that last received WM_SETFOCUS
  HWND active = nullptr;
  HWND capture = nullptr;
  ATOM nextAtom = 0xC000;
  // Changes whenever a window's rectangle, visibility or place among its siblings may have.
  uint64_t layoutEpoch = 0;
  bool systemClassesRegistered = false;
};

Desktop& TheDesktop();
// A class of the system itself (a predefined control): found under its name by every program,
// after the program's own classes of that name.
ATOM RegisterSystemClass(const WNDCLASS& wc);
uintptr_t NewHandle();
Window* FindWindow(HWND hwnd);  // nullptr for stale, foreign or desktop handles

// Tree helpers used across the layer.
HWND TopLevelOf(HWND hwnd);
bool IsInTree(HWND root, HWND hwnd);
bool IsReallyVisible(HWND hwnd);
POINT ClientOrigin(HWND hwnd);  // screen position of the client area's (0, 0)
POINT WindowOrigin(HWND hwnd);  // screen position of the window rectangle's (0, 0)
RECT NonClientInsets(DWORD style, DWORD exStyle, bool child, bool menu);
void ActivateWindow(HWND hwnd, int how);
void DestroyAllWindows();

// Per-window paint state owned by the paint cycle.
void InvalidateClient(HWND hwnd, const RECT* rect, bool erase, bool children);
void FreePaintState(Window& w);
void EnsureSurface(Window& w);
// The part of a window (client area, or whole window) that drawing reaches, in the
// coordinates of its top-level window's surface; origin receives the area's (0, 0) there.
cairo_region_t* VisibleRegion(HWND hwnd, bool wholeWindow, POINT* origin);

}  // namespace tarn::win
