// Window classes and the window tree: creation, destruction, long values, text and parentage.
#include "platform/win/window.h"
#include "platform/win/mdi.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/backend/backend.h"
#include "platform/controls/classes.h"
#include "platform/win/desktop.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/paint.h"
#include "platform/win/system.h"
#include "platform/win/timers.h"

namespace tarn::win {

// fontconfig (and SDL through D-Bus) keep allocations unreachable until exit; they are not ours
// to free. Weak, so that a program's own suppressions take precedence.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  // LeakSanitizer finds this hook by its C name. Each "leak:" line hides the leaks whose call
  // stack passes through a module matching the pattern.
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

// The object is allocated once and not deleted, so code that runs during static destruction can
// still look windows up.
Desktop& TheDesktop() {
  static Desktop& d = *new Desktop;
  // The desktop gets a handle but no Window record: FindWindow returns null for it, and functions
  // that accept it compare the handle themselves.
  if (!d.desktop) d.desktop = HandleFrom<HWND>(NewHandle());
  return d;
}

uintptr_t NewHandle() {
  // Above the COLOR_* + 1 values that stand in for brushes, and never reused.
  static uintptr_t next = 0x10000;
  return next++;
}

// The null handle is not found either, so callers can pass one without a check. The pointer lives
// only until FreeWindow erases the window, and a message handler can cause that, which is why
// callers look the handle up again after SendMessage.
Window* FindWindow(HWND hwnd) {
  auto& d = TheDesktop();
  auto it = d.windows.find(HandleValue(hwnd));
  return it == d.windows.end() ? nullptr : it->second.get();
}


// Follows parents, not owners, so an owned dialog is its own top level. A stale handle gives null.
HWND TopLevelOf(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  while (w && w->parent) w = FindWindow(w->parent);
  return w ? w->handle : nullptr;
}

// The root counts as part of its own tree. The walk ends when a top-level window's null parent is
// looked up and not found.
bool IsInTree(HWND root, HWND hwnd) {
  for (Window* w = FindWindow(hwnd); w; w = FindWindow(w->parent)) {
    if (w->handle == root) return true;
  }
  return false;
}

// One hidden ancestor is enough to hide the window, whatever its own style says; an unknown handle
// counts as hidden.
bool IsReallyVisible(HWND hwnd) {
  for (Window* w = FindWindow(hwnd); w; w = FindWindow(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (!w->parent) return true;
  }
  return false;
}

// A child's rect is relative to its parent's client area, so this and ClientOrigin call each other
// up the tree. With a parent at x 100 whose client area starts at 104, a child at 10 has its
// origin at 104 + 10 = 114.
POINT WindowOrigin(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  if (!w) return {};
  POINT p{w->rect.left, w->rect.top};
  if (w->parent) {
    POINT o = ClientOrigin(w->parent);
    p.x += o.x;
    p.y += o.y;
  }
  return p;
}

POINT ClientOrigin(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  if (!w) return {};
  POINT p = WindowOrigin(hwnd);
  // Client and window rectangles share one coordinate space, so their difference is the inset of
  // the client area.
  p.x += w->client.left - w->rect.left;
  p.y += w->client.top - w->rect.top;
  return p;
}

// Top-level windows wear the desktop's own decorations, so only our parts count for them.
RECT NonClientInsets(DWORD style, DWORD exStyle, bool child, bool menu) {
  // Used as four edge widths, not as a rectangle. A child with WS_BORDER and WS_VSCROLL gets 1 on
  // three sides and 1 + 17 = 18 on the right.
  RECT r;
  int frame = 0;
  if (child) {
    // The frame styles exclude one another in this order, thickest first; a static edge is then
    // added to whichever was chosen.
    if (style & WS_THICKFRAME) {
      frame = 4;
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
      frame = 3;
    } else if (style & WS_BORDER) {
      frame = 1;
    }
    if (exStyle & WS_EX_STATICEDGE) frame += 1;
    r.left = r.right = r.top = r.bottom = frame;
    // WS_CAPTION is made of the border and dialog frame bits together, so the whole mask must
    // match. A plain child caption gets a frame of 3 and a top inset of 3 + 18 = 21.
    if ((style & WS_CAPTION) == WS_CAPTION) r.top += (exStyle & WS_EX_TOOLWINDOW) ? 15 : 18;
  }
  if (menu && !child) r.top += 19;
  if (exStyle & WS_EX_CLIENTEDGE) {
    r.left += 2;
    r.top += 2;
    r.right += 2;
    r.bottom += 2;
  }
  if (style & WS_VSCROLL) r.right += 17;
  if (style & WS_HSCROLL) r.bottom += 17;
  return r;
}

// ---- classes ----

static std::shared_ptr<WindowClass> FindClass(const char* name, HINSTANCE instance) {
  auto& d = TheDesktop();
  if (!name) return nullptr;
  uintptr_t atom = reinterpret_cast<uintptr_t>(name);
  std::shared_ptr<WindowClass> systemMatch;
  for (auto& c : d.classes) {
    // A value below 0x10000 is an atom carried in the pointer and must not be read as a string, so
    // this test comes before the name comparison. Names match without regard to case.
    bool match = atom < 0x10000 ? c->atom == atom : strcasecmp(c->name.c_str(), name) == 0;
    if (!match) continue;
    if (!c->system) return c;
    // A system class is only remembered while the search goes on, because an application class
    // with the same name takes precedence.
    systemMatch = c;
  }
  return systemMatch;
}

static LRESULT DesktopProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  return DefWindowProc(hwnd, msg, w, l);
}

ATOM RegisterSystemClass(const WNDCLASS& wc) {
  auto& d = TheDesktop();
  auto c = std::make_shared<WindowClass>();
  c->atom = d.nextAtom++;
  c->name = wc.lpszClassName;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->system = true;
  c->wndExtra = wc.cbWndExtra;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  d.classes.push_back(c);
  return c->atom;
}

static void RegisterSystemClasses() {
  auto& d = TheDesktop();
  if (d.systemClassesRegistered) return;
  // Set before the work starts, so a nested call returns at once instead of registering the
  // classes twice.
  d.systemClassesRegistered = true;
  RegisterControlClasses();
  RegisterMdiClientClass();
  // System windows without a procedure of their own.
  for (const char* name : {"#32769", "tooltips_class32"}) {
    auto c = std::make_shared<WindowClass>();
    c->atom = d.nextAtom++;
    c->name = name;
    c->proc = DesktopProc;
    c->system = true;
    c->wndExtra = 32;
    c->background = HandleFrom<HBRUSH>(COLOR_BTNFACE + 1);
    d.classes.push_back(c);
  }
}

// One shared set of counters, handed out by reference so that a caller can arm them. A
// registerClass value of 2 makes the next two RegisterClass calls fail, after which the counter
// rests at 0.
WindowFaults& windowFaults() {
  static WindowFaults faults;
  return faults;
}

namespace {
// Counts down one injected failure; true when this call must fail.
bool injectedFailure(int& remaining) {
  if (remaining <= 0) return false;
  --remaining;
  SetLastError(ERROR_INVALID_PARAMETER);
  return true;
}
}  // namespace

ATOM RegisterClass(const WNDCLASS* wc) {
  if (injectedFailure(windowFaults().registerClass)) return 0;
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  // An atom can find a class but cannot name a new one.
  if (reinterpret_cast<uintptr_t>(wc->lpszClassName) < 0x10000) return 0;
  RegisterSystemClasses();
  auto& d = TheDesktop();
  for (auto& c : d.classes) {
    // Only application classes clash. Reusing a system class name is allowed, and FindClass then
    // prefers the new class.
    if (!c->system && strcasecmp(c->name.c_str(), wc->lpszClassName) == 0) return 0;
  }
  // Checked before the conversion to size_t below and in CreateWindowEx, where a negative count
  // would become an enormous allocation.
  if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 40000 ||
      wc->cbWndExtra > 40000) {
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  c->atom = d.nextAtom++;
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->wndExtra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  // A small value is an integer id, not text; menuName then stays empty and GetClassInfo reports a
  // null menu name.
  if (wc->lpszMenuName && reinterpret_cast<uintptr_t>(wc->lpszMenuName) >= 0x10000) {
    c->menuName = wc->lpszMenuName;
  }
  c->extra.assign(size_t(wc->cbClsExtra), 0);
  d.classes.push_back(c);
  return c->atom;
}

BOOL UnregisterClass(const char* name, HINSTANCE instance) {
  auto& d = TheDesktop();
  auto c = FindClass(name, instance);
  if (!c || c->system) return FALSE;
  for (auto& [id, w] : d.windows) {
    // A class stays registered while any window uses it; identity is decided by the shared record,
    // not by the name.
    if (w->cls == c) return FALSE;
  }
  d.classes.erase(std::find(d.classes.begin(), d.classes.end(), c));
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, const char* name, WNDCLASS* out) {
  // Lets a caller query a system class before the first window or class has been created.
  RegisterSystemClasses();
  auto c = FindClass(name, instance);
  if (!c || !out) return FALSE;
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->cbClsExtra = int(c->extra.size());
  out->cbWndExtra = c->wndExtra;
  out->hInstance = c->instance;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  // This and the class name point into the class record, so they must not be used after the class
  // is unregistered.
  out->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
  out->lpszClassName = c->name.c_str();
  return TRUE;
}

int GetClassName(HWND hwnd, char* buffer, int size) {
  Window* w = FindWindow(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  // One byte is kept for the terminator: with size 5, "Button" is cut to "Butt" and 4 is returned.
  int n = std::min<int>(int(w->cls->name.size()), size - 1);
  memcpy(buffer, w->cls->name.data(), size_t(n));
  buffer[n] = 0;
  return n;
}

uintptr_t GetClassLongPtr(HWND hwnd, int index) {
  Window* w = FindWindow(hwnd);
  if (!w) return 0;
  WindowClass& c = *w->cls;
  switch (index) {
    case GCL_STYLE: return c.style;
    case GCLP_WNDPROC: return reinterpret_cast<uintptr_t>(c.proc);
    case GCLP_HCURSOR: return HandleValue(c.cursor);
    case GCLP_HICON: return HandleValue(c.icon);
    case GCLP_HBRBACKGROUND: return HandleValue(c.background);
    case GCL_CBWNDEXTRA: return uintptr_t(c.wndExtra);
    case GCL_CBCLSEXTRA: return c.extra.size();
  }
  // The whole value must fit inside the extra bytes: with 16 of them and 8-byte values, index 8 is
  // accepted and 9 is not. The copy goes through memcpy because the offset need not be aligned.
  if (index >= 0 && size_t(index) + sizeof(uintptr_t) <= c.extra.size()) {
    uintptr_t v;
    memcpy(&v, c.extra.data() + index, sizeof v);
    return v;
  }
  return 0;
}

uintptr_t SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = FindWindow(hwnd);
  if (!w) return 0;
  // The record is shared, so a new cursor or background applies to existing windows of the class
  // too. The procedure is different: each window copied it at creation, so a change reaches only
  // windows created later.
  WindowClass& c = *w->cls;
  uintptr_t old = GetClassLongPtr(hwnd, index);
  switch (index) {
    case GCL_STYLE: c.style = UINT(value); return old;
    case GCLP_WNDPROC: c.proc = reinterpret_cast<WNDPROC>(value); return old;
    case GCLP_HCURSOR: c.cursor = HandleFrom<HCURSOR>(uintptr_t(value)); return old;
    case GCLP_HICON: c.icon = HandleFrom<HICON>(uintptr_t(value)); return old;
    case GCLP_HBRBACKGROUND: c.background = HandleFrom<HBRUSH>(uintptr_t(value)); return old;
  }
  if (index >= 0 && size_t(index) + sizeof(uintptr_t) <= c.extra.size()) {
    memcpy(c.extra.data() + index, &value, sizeof value);
    return old;
  }
  return 0;
}

// ---- creation ----

static void CalcClient(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  if (!w) return;
  // The handler edits this copy in place, turning the window rectangle into the client rectangle.
  // Handing out the member itself would leave a dangling pointer if the handler destroyed the
  // window.
  RECT r = w->rect;
  SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  if ((w = FindWindow(hwnd)) == nullptr) return;
  // Insets can exceed a small window: a width of 10 less a 17-wide scroll bar would put right at
  // -7, and it is pulled back to left for an empty client area.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  w->client = r;
}

static void SendSizeAndMove(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  if (!w) return;
  WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                            : SIZE_RESTORED;
  // Both parameters are packed before the first send, since the WM_SIZE handler may destroy the
  // window and leave w dangling.
  LPARAM size = MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top);
  LPARAM pos = MAKELPARAM(w->client.left, w->client.top);
  SendMessage(hwnd, WM_SIZE, kind, size);
  SendMessage(hwnd, WM_MOVE, 0, pos);
}

// Builds the window, links it into the tree, then sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
// WM_SIZE and WM_MOVE in that order, and shows it last. Any handler may destroy the window, so the
// handle is looked up again between steps. A false WM_NCCREATE or a -1 from WM_CREATE abandons the
// creation and returns null.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menuOrId,
                    HINSTANCE instance, void* param) {
  if (injectedFailure(windowFaults().createWindow)) return nullptr;
  RegisterSystemClasses();
  auto& d = TheDesktop();
  auto cls = FindClass(className, instance);
  if (!cls) return nullptr;
  bool child = (style & WS_CHILD) != 0;
  // The desktop as parent is treated as no parent, which means a WS_CHILD window cannot be created
  // directly on it.
  if (parent == d.desktop) parent = nullptr;
  if (child && !FindWindow(parent)) return nullptr;
  if (parent && !FindWindow(parent)) return nullptr;

  auto w = std::make_unique<Window>();
  HWND hwnd = HandleFrom<HWND>(NewHandle());
  w->handle = hwnd;
  w->cls = cls;
  w->proc = cls->proc;
  // The visible bit is held back until ShowWindow at the end, so the creation handlers run on a
  // hidden window.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->instance = instance;
  w->idOrMenu = HandleValue(menuOrId);
  w->extra.assign(size_t(cls->wndExtra), 0);
  if (child) {
    w->parent = parent;
    w->style |= WS_CLIPSIBLINGS & style;
  } else {
    // Ownership is kept between top-level windows: naming a button inside a dialog as parent makes
    // the dialog the owner.
    w->owner = parent ? TopLevelOf(parent) : nullptr;
    if (!(style & WS_POPUP)) w->style |= WS_CLIPSIBLINGS;
  }
  // Default positions cascade by 26 and start over after eight steps: with three top-level windows
  // x is 40 + 3 * 26 = 118, with eight it is 40 again.
  if (x == CW_USEDEFAULT) x = child ? 0 : 40 + int(d.topLevels.size() % 8) * 26;
  if (x == CW_USEDEFAULT || y == CW_USEDEFAULT) y = child ? 0 : 30 + int(d.topLevels.size() % 8) * 26;
  // A default width replaces the height as well, even if the caller gave one.
  if (width == CW_USEDEFAULT) {
    width = child ? 0 : 640;
    height = child ? 0 : 480;
  }
  w->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
  // Provisional, until CalcClient has asked the window procedure.
  w->client = w->rect;
  w->normal = w->rect;
  d.layoutEpoch++;
  if (child) {
    // New children go to the bottom, so Z order is creation order.
    FindWindow(parent)->children.push_back(hwnd);
  } else {
    // The front of the list is the top of the Z order. A topmost window goes to the very front,
    // any other just behind the leading run of topmost ones.
    auto pos = d.topLevels.begin();
    if (!(exStyle & WS_EX_TOPMOST)) {
      while (pos != d.topLevels.end()) {
        Window* t = FindWindow(*pos);
        if (!t || !(t->exStyle & WS_EX_TOPMOST)) break;
        ++pos;
      }
    }
    d.topLevels.insert(pos, hwnd);
  }
  // From here FindWindow can see the window, which the checks after each message depend on. The
  // local w is empty after the move.
  d.windows[HandleValue(hwnd)] = std::move(w);

  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menuOrId;
  cs.hwndParent = parent;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  // Passes the style as requested, so WS_VISIBLE can still be seen here although the window does
  // not carry it yet.
  cs.style = LONG(style);
  cs.lpszName = title;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;

  if (!child && (style & (WS_THICKFRAME | WS_CAPTION))) {
    MINMAXINFO mmi;
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  }
  if (!FindWindow(hwnd)) return nullptr;
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  CalcClient(hwnd);
  if (!FindWindow(hwnd)) return nullptr;
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!FindWindow(hwnd)) return nullptr;
  SendSizeAndMove(hwnd);
  Window* self = FindWindow(hwnd);
  if (!self) return nullptr;
  if (child && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
    SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, int(HandleValue(menuOrId))),
                LPARAM(HandleValue(hwnd)));
  }
  if (!FindWindow(hwnd)) return nullptr;
  if (style & WS_VISIBLE) {
    // If both bits are set, maximised wins over minimised.
    int cmd = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
              : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                       : SW_SHOW;
    ShowWindow(hwnd, cmd);
  }
  return FindWindow(hwnd) ? hwnd : nullptr;
}

BOOL IsWindow(HWND hwnd) { return FindWindow(hwnd) != nullptr; }

// ---- destruction ----

static void SendDestroy(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  // The flag gives each window one WM_DESTROY, even if this is reached again from a handler.
  if (!w || w->destroySent) return;
  w->destroySent = true;
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  if ((w = FindWindow(hwnd)) == nullptr) return;
  // The list is read after the parent's handler has run, which may have changed it, and copied
  // because the children's handlers may change it again.
  std::vector<HWND> kids = w->children;
  for (HWND k : kids) {
    // The siblings are marked before any of them gets its message, so a handler that calls
    // DestroyWindow on one just gets TRUE and this pass stays in charge.
    if (Window* c = FindWindow(k)) c->destroying = true;
  }
  for (HWND k : kids) SendDestroy(k);
}

static void FreeWindow(HWND hwnd) {
  auto& d = TheDesktop();
  Window* w = FindWindow(hwnd);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  // Children are freed before their parent, the reverse of the WM_DESTROY order, so a parent's
  // WM_NCDESTROY arrives after its children are gone.
  for (HWND k : kids) FreeWindow(k);
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  if ((w = FindWindow(hwnd)) == nullptr) return;
  d.layoutEpoch++;
  if (Window* p = FindWindow(w->parent)) {
    auto& pc = p->children;
    pc.erase(std::remove(pc.begin(), pc.end(), hwnd), pc.end());
  }
  d.topLevels.erase(std::remove(d.topLevels.begin(), d.topLevels.end(), hwnd), d.topLevels.end());
  // Owners and popups are top-level windows: a child is nobody's.
  if (!w->parent) {
    for (HWND t : d.topLevels) {
      Window* other = FindWindow(t);
      if (!other) continue;
      if (other->owner == hwnd) other->owner = nullptr;
      if (other->lastActivePopup == hwnd) other->lastActivePopup = nullptr;
    }
  }
  // These are cleared directly, without messages, as a last resort: DestroyWindow has already
  // tried to move focus, activation and capture elsewhere.
  if (d.focus == hwnd) d.focus = nullptr;
  if (d.focusAnnounced == hwnd) d.focusAnnounced = nullptr;
  if (d.active == hwnd) d.active = nullptr;
  if (d.capture == hwnd) d.capture = nullptr;
  KillWindowTimers(hwnd);
  if (!w->parent) CurrentBackend().windowDestroyed(hwnd);
  FreePaintState(*w);
  // Deletes the Window object, so the paint state has to be released before this and w must not be
  // touched afterwards.
  d.windows.erase(HandleValue(hwnd));
}

BOOL DestroyWindow(HWND hwnd) {
  auto& d = TheDesktop();
  Window* w = FindWindow(hwnd);
  if (!w) return FALSE;
  // A nested call from a handler reports success while the outer call is still at work, so TRUE
  // does not mean the window is already gone.
  if (w->destroying) return TRUE;
  w->destroying = true;
  if (w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
    SendMessage(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, int(w->idOrMenu)),
                LPARAM(HandleValue(hwnd)));
    if ((w = FindWindow(hwnd)) == nullptr) return TRUE;
  }
  if (w->style & WS_VISIBLE) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    if ((w = FindWindow(hwnd)) == nullptr) return TRUE;
  }
  if (!w->parent) {
    std::vector<HWND> owned;
    // Handles are collected first because destroying a window erases it from the map being walked.
    for (auto& [id, other] : d.windows) {
      if (other->owner == hwnd) owned.push_back(other->handle);
    }
    for (HWND o : owned) DestroyWindow(o);
  }
  if (d.capture && IsInTree(hwnd, d.capture)) ReleaseCapture();
  if (d.focus && IsInTree(hwnd, d.focus)) {
    Window* cur = FindWindow(hwnd);
    HWND parent = cur ? cur->parent : nullptr;
    // Focus goes to the parent unless the parent is being destroyed as well; in that case nothing
    // gets it.
    SetFocus(parent && FindWindow(parent) && !FindWindow(parent)->destroying ? parent : nullptr);
  }
  if (d.active == hwnd) {
    Window* cur = FindWindow(hwnd);
    HWND next = cur ? cur->owner : nullptr;
    // The owner is the first choice for activation. If it is hidden, disabled or absent, the
    // topmost visible and enabled top-level window takes over, and with none left next stays null.
    if (!IsWindowVisible(next) || !IsWindowEnabled(next)) next = nullptr;
    for (HWND t : d.topLevels) {
      if (next) break;
      if (t != hwnd && IsWindowVisible(t) && IsWindowEnabled(t)) next = t;
    }
    ActivateWindow(next, WA_ACTIVE);
  }
  // Two passes over the tree: WM_DESTROY goes from parent to child while the windows still exist,
  // then FreeWindow removes them from the leaves up.
  SendDestroy(hwnd);
  FreeWindow(hwnd);
  return TRUE;
}

void DestroyAllWindows() {
  auto& d = TheDesktop();
  while (!d.topLevels.empty()) {
    HWND t = d.topLevels.back();
    // DestroyWindow returns FALSE for a handle with no window behind it; dropping that entry keeps
    // it from stalling the loop.
    if (!DestroyWindow(t)) d.topLevels.pop_back();
  }
  d.windows.clear();
  d.focus = d.focusAnnounced = d.active = d.capture = nullptr;
  // System classes must stay, because systemClassesRegistered remains set and they would not be
  // registered a second time.
  std::erase_if(d.classes, [](const auto& c) { return !c->system; });
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

// ---- long values ----

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  Window* w = FindWindow(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return LONG_PTR(HandleValue(w->instance));
    case GWLP_HWNDPARENT: return LONG_PTR(HandleValue(w->parent ? w->parent : w->owner));
    case GWLP_ID: return LONG_PTR(w->idOrMenu);
    // Styles are widened as signed 32-bit values, so one with the top bit set comes back negative;
    // convert to DWORD before comparing.
    case GWL_STYLE: return LONG_PTR(int32_t(w->style));
    case GWL_EXSTYLE: return LONG_PTR(int32_t(w->exStyle));
    case GWLP_USERDATA: return w->userData;
  }
  if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR v;
    memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  return 0;
}

static void ChangeStyle(HWND hwnd, int index, DWORD value) {
  Window* w = FindWindow(hwnd);
  DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
  DWORD old = field;
  // An unchanged value sends no messages.
  if (old == value) return;
  // The handler receives the address of this pair and may edit newStyle; the edited value is what
  // gets stored.
  struct { DWORD oldStyle, newStyle; } ss{old, value};
  SendMessage(hwnd, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
  if ((w = FindWindow(hwnd)) == nullptr) return;
  // The reference is taken afresh, since the earlier one may point into a window that the handler
  // destroyed.
  DWORD& f = index == GWL_STYLE ? w->style : w->exStyle;
  // Visibility changes only through ShowWindow and SetWindowPos.
  f = index == GWL_STYLE ? ((ss.newStyle & ~WS_VISIBLE) | (old & WS_VISIBLE)) : ss.newStyle;
  SendMessage(hwnd, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
  if (!FindWindow(hwnd)) return;
  // The backend is told about top-level windows only.
  if (!FindWindow(hwnd)->parent) CurrentBackend().windowChanged(hwnd);
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = FindWindow(hwnd);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtr(hwnd, index);
  switch (index) {
    case GWLP_WNDPROC:
      // A null procedure is refused and the present one stays in place.
      if (!value) return 0;
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE: w->instance = HandleFrom<HINSTANCE>(uintptr_t(value)); return old;
    case GWLP_HWNDPARENT:
      // This sets the owner of a top-level window and leaves a child's parent alone; SetParent is
      // the way to move a child. A null or stale handle clears the owner.
      if (!w->parent) {
        HWND owner = HandleFrom<HWND>(uintptr_t(value));
        w->owner = FindWindow(owner) ? TopLevelOf(owner) : nullptr;
      }
      return old;
    case GWLP_ID: w->idOrMenu = uintptr_t(value); return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: ChangeStyle(hwnd, index, DWORD(value)); return old;
    case GWLP_USERDATA: w->userData = value; return old;
  }
  if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  return 0;
}

// ---- tree ----

HWND GetDesktopWindow() { return TheDesktop().desktop; }

HWND GetParent(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  if (!w) return nullptr;
  if (w->parent) return w->parent;
  // An owner is reported only for popups; an owned window without WS_POPUP returns null here,
  // though GW_OWNER still finds the owner.
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = FindWindow(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent : TheDesktop().desktop;
    case GA_ROOT: return TopLevelOf(hwnd);
    case GA_ROOTOWNER: {
      HWND root = TopLevelOf(hwnd);
      // Climbs the chain of owners, as from a message box to its dialog and on to the main window,
      // and stops at the first window without one.
      while (Window* r = FindWindow(root)) {
        if (!r->owner) break;
        root = r->owner;
      }
      return root;
    }
  }
  return nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
  auto& d = TheDesktop();
  Window* w = FindWindow(child);
  if (!w) return nullptr;
  if (newParent == d.desktop) newParent = nullptr;
  // IsInTree also catches the window itself. Accepting a descendant would close a loop, and the
  // walks up the parent chain would not end.
  if (newParent && (!FindWindow(newParent) || IsInTree(child, newParent))) return nullptr;
  // A top-level window reports the desktop as its old parent, which leaves null to mean failure.
  HWND old = w->parent ? w->parent : d.desktop;
  bool visible = (w->style & WS_VISIBLE) != 0;
  // The window is hidden while it still hangs in the old tree and shown again, without activation,
  // once it is in the new one.
  if (visible) ShowWindow(child, SW_HIDE);
  if ((w = FindWindow(child)) == nullptr) return nullptr;
  if (Window* p = FindWindow(w->parent)) {
    std::erase(p->children, child);
  } else {
    std::erase(d.topLevels, child);
    // A window leaving the top level gives up its backend window and paint state.
    CurrentBackend().windowDestroyed(child);
    FreePaintState(*w);
  }
  w->parent = newParent;
  d.layoutEpoch++;
  if (newParent) {
    Window* p = FindWindow(newParent);
    // The moved child goes to the top of the Z order, whereas CreateWindowEx adds new children at
    // the bottom.
    p->children.insert(p->children.begin(), child);
  } else {
    d.topLevels.insert(d.topLevels.begin(), child);
  }
  if (visible) ShowWindow(child, SW_SHOWNA);
  return old;
}

static const std::vector<HWND>* SiblingList(Window* w) {
  // Returns the live list, not a copy, so it must not be held across anything that changes the
  // tree.
  if (Window* p = FindWindow(w->parent)) return &p->children;
  return &TheDesktop().topLevels;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = FindWindow(hwnd);
  if (!w) {
    // The desktop has no Window record, so its first child is answered here: the front of the
    // top-level list.
    if (hwnd == TheDesktop().desktop && cmd == GW_CHILD && !TheDesktop().topLevels.empty()) {
      return TheDesktop().topLevels.front();
    }
    return nullptr;
  }
  const std::vector<HWND>& sib = *SiblingList(w);
  auto it = std::find(sib.begin(), sib.end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST: return sib.empty() ? nullptr : sib.front();
    case GW_HWNDLAST: return sib.empty() ? nullptr : sib.back();
    case GW_HWNDNEXT: return (it == sib.end() || it + 1 == sib.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == sib.end() || it == sib.begin()) ? nullptr : *(it - 1);
    case GW_OWNER: return w->owner;
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front();
    case GW_ENABLEDPOPUP:
      // Finds the first visible, enabled window in Z order that this one owns directly.
      for (HWND t : TheDesktop().topLevels) {
        Window* o = FindWindow(t);
        if (o && o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) {
          return t;
        }
      }
      return nullptr;
  }
  return nullptr;
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd) hwnd = TheDesktop().desktop;
  return GetWindow(hwnd, GW_CHILD);
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = FindWindow(hwnd);
  // The window itself is excluded here, because IsInTree would count it as its own child.
  if (!w || !FindWindow(parent) || parent == hwnd) return FALSE;
  return IsInTree(parent, hwnd);
}

BOOL EnumThreadWindows(DWORD, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  // The callback may create or destroy windows, so it walks a copy and skips handles that have
  // gone stale. New windows are not visited.
  std::vector<HWND> list = TheDesktop().topLevels;
  for (HWND t : list) {
    if (FindWindow(t) && !proc(t, lParam)) return FALSE;
  }
  return TRUE;
}

static bool EnumChildren(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  Window* w = FindWindow(parent);
  if (!w) return true;
  std::vector<HWND> kids = w->children;
  for (HWND k : kids) {
    if (!FindWindow(k)) continue;
    if (!proc(k, lParam)) return false;
    // Depth first: a child is reported before its own descendants. If the callback destroyed it,
    // the nested call finds no window and the walk goes on.
    if (!EnumChildren(k, proc, lParam)) return false;
  }
  return true;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc || !FindWindow(parent)) return FALSE;
  return EnumChildren(parent, proc, lParam) ? TRUE : FALSE;
}

HWND GetLastActivePopup(HWND owner) {
  Window* w = FindWindow(owner);
  if (!w) return nullptr;
  HWND p = w->lastActivePopup;
  Window* pw = FindWindow(p);
  // The remembered popup counts only while it exists, is visible and still belongs to this owner;
  // otherwise the owner itself is the answer.
  if (!pw || pw->owner != owner || !(pw->style & WS_VISIBLE)) return owner;
  return p;
}

// The platform reports a single thread, and GetWindowThreadProcessId returns the same 1 for any
// existing window, so comparing the two succeeds.
DWORD GetCurrentThreadId() { return 1; }

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  if (!FindWindow(hwnd)) return 0;
  if (processId) *processId = 1;
  return 1;
}

// ---- text ----

int GetWindowText(HWND hwnd, char* buffer, int size) {
  if (!FindWindow(hwnd) || !buffer || size <= 0) return 0;
  // The text is fetched by message, so the window's procedure decides what it is.
  return int(SendMessage(hwnd, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
  if (!FindWindow(hwnd)) return 0;
  return int(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

std::string WindowText(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  // The extra byte holds the terminator and is cut off afterwards: for "OK" the buffer and the
  // stated size are 3, the result 2 long.
  std::string s(size_t(n) + 1, '\0');
  GetWindowText(hwnd, s.data(), n + 1);
  s.resize(size_t(n));
  return s;
}

BOOL SetWindowText(HWND hwnd, const char* text) {
  if (!FindWindow(hwnd)) return FALSE;
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

// ---- enabling ----

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  auto& d = TheDesktop();
  Window* w = FindWindow(hwnd);
  if (!w) return FALSE;
  // The result is the previous state, TRUE if the window was disabled, and not a sign of success.
  // If the state does not change, no WM_ENABLE is sent.
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    SendMessage(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // A mouse capture inside the window is cancelled before it is disabled, and the handler may
    // destroy the window, hence the new lookup.
    if (d.capture && IsInTree(hwnd, d.capture)) SendMessage(hwnd, WM_CANCELMODE, 0, 0);
    if ((w = FindWindow(hwnd)) == nullptr) return wasDisabled;
    w->style |= WS_DISABLED;
    if (d.focus && IsInTree(hwnd, d.focus)) SetFocus(nullptr);
    SendMessage(hwnd, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  // Looks at the window's own bit alone; a child of a disabled parent still counts as enabled.
  return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

// ---- rectangles ----

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = {left, top, right, bottom};
  return TRUE;
}
BOOL SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }
// A null pointer and an inverted rectangle count as empty too.
BOOL IsRectEmpty(const RECT* r) { return (!r || r->right <= r->left || r->bottom <= r->top); }
BOOL OffsetRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}
// Negative amounts shrink the rectangle and can turn it inside out, which IsRectEmpty then reports
// as empty.
BOOL InflateRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // Computed into a local first, so out may be the same object as a or b. Rectangles that merely
  // touch, such as 0 to 10 and 10 to 20, give an empty result and FALSE.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *out = {};
    return FALSE;
  }
  *out = r;
  return TRUE;
}
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // An empty rectangle is ignored, not merged, so its position does not stretch the result.
  if (IsRectEmpty(a)) {
    *out = *b;
  } else if (IsRectEmpty(b)) {
    *out = *a;
  } else {
    *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
  }
  return !IsRectEmpty(out);
}
BOOL PtInRect(const RECT* r, POINT pt) {
  // Left and top are inside, right and bottom are not: a rectangle from 0 to 10 contains 9 but not
  // 10, so adjacent rectangles share no point.
  return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}
BOOL EqualRect(const RECT* a, const RECT* b) {
  // Compares coordinates, so two empty rectangles at different places are not equal.
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
         a->bottom == b->bottom;
}
BOOL CopyRect(RECT* out, const RECT* in) {
  if (!out || !in) return FALSE;
  *out = *in;
  return TRUE;
}
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // The product is formed in 64 bits, because two ints can overflow 32 long before the quotient
  // does.
  int64_t p = int64_t(number) * numerator;
  int64_t den = denominator;
  // The sign moves to the product, so the rounding below can rely on a positive divisor.
  if (den < 0) {
    den = -den;
    p = -p;
  }
  // Halves round away from zero: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 * 1 / 2 gives -4.
  int64_t r = p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den);
  // Overflow and a zero divisor both return -1, which cannot be told apart from a true result of
  // -1.
  if (r > INT32_MAX || r < INT32_MIN) return -1;
  return int(r);
}

}  // namespace tarn::win
