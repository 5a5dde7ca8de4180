// The MDI client window: its list of child windows in creation order (their command ids follow
// the first child id), the active child, the window menu that lists them, tiling and
// cascading; and the default frame and child procedures that cooperate with it.
#include "platform/win/mdi.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/win/desktop.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/message.h"
#include "platform/win/paint.h"
#include "platform/win/system.h"
#include "platform/win/text.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

// Kept in the client window's extra bytes (offset 0).
struct MdiClient {
  HMENU windowMenu = nullptr;
  UINT firstId = 0;
  std::vector<HWND> children;  // creation order; child i has command id firstId + i
  // Null when no child is active. Prune clears it by the same test that drops children from the
  // list.
  HWND active = nullptr;
  int listedFrom = -1;  // window-menu position where the child list starts, -1 when none
  int cascadeNext = 0;  // default places given so far
};

int RectWidth(const RECT& r) { return r.right - r.left; }
int RectHeight(const RECT& r) { return r.bottom - r.top; }

// Null before WM_CREATE has stored the state and after WM_NCDESTROY has cleared it. Messages sent
// to a child can run handlers that destroy the client, so callers look the state up again after
// sending. The handle must be an MDI client's, because slot 0 is read as an MdiClient pointer.
MdiClient* StateOf(HWND client) {
  if (!client || !IsWindow(client)) return nullptr;
  return reinterpret_cast<MdiClient*>(GetWindowLongPtr(client, 0));
}

// Children destroyed or moved elsewhere without telling the client drop out of the list.
void Prune(HWND client, MdiClient& st) {
  auto gone = [client](HWND h) { return !IsWindow(h) || GetParent(h) != client; };
  st.children.erase(std::remove_if(st.children.begin(), st.children.end(), gone),
                    st.children.end());
  if (st.active && gone(st.active)) st.active = nullptr;
}

bool Listed(const MdiClient& st, HWND child) {
  return std::find(st.children.begin(), st.children.end(), child) != st.children.end();
}

// Cuts the window menu back to the length it had before the listing, so items appended behind the
// listing go too. With listedFrom 5 and 8 items, position 5 is deleted three times, as the rest
// move up each time. If the menu itself is gone, only the position is forgotten.
void RemoveListing(MdiClient& st) {
  if (st.listedFrom < 0 || !st.windowMenu || !IsMenu(st.windowMenu)) {
    st.listedFrom = -1;
    return;
  }
  while (GetMenuItemCount(st.windowMenu) > st.listedFrom)
    DeleteMenu(st.windowMenu, UINT(st.listedFrom), MF_BYPOSITION);
  st.listedFrom = -1;
}

// The window menu ends with a separator and one item per child, the active one checked.
void RefreshWindowMenu(HWND client, MdiClient& st) {
  Prune(client, st);
  // Closing a child shifts the later ones down, so ids are dealt out again: with firstId 100 and
  // children A, B, C, losing B moves C from 102 to 101. DefFrameProc turns a command id back into
  // a list index and relies on this.
  for (size_t i = 0; i < st.children.size(); ++i)
    SetWindowLongPtr(st.children[i], GWLP_ID, LONG_PTR(st.firstId + i));
  // The old listing must go before the items are counted below, or it would be taken for part of
  // the menu's own items.
  RemoveListing(st);
  HWND frame = GetParent(client);
  if (st.windowMenu && IsMenu(st.windowMenu) && !st.children.empty()) {
    st.listedFrom = GetMenuItemCount(st.windowMenu);
    // A menu with no items of its own gets no separator.
    if (st.listedFrom > 0) AppendMenu(st.windowMenu, MF_SEPARATOR, 0, nullptr);
    for (size_t i = 0; i < st.children.size(); ++i) {
      char title[256] = {};
      GetWindowText(st.children[i], title, sizeof title);
      std::string text = "&" + std::to_string(i + 1) + " " + title;
      UINT flags = MF_STRING | (st.children[i] == st.active ? MF_CHECKED : 0u);
      AppendMenu(st.windowMenu, flags, st.firstId + i, text.c_str());
    }
  }
  if (frame) DrawMenuBar(frame);
}

// A wParam of 1 asks for the whole frame to be painted; DefMDIChildProc answers by drawing the
// caption in the colour that fits st->active.
void RepaintCaption(HWND child) {
  if (IsWindow(child)) SendMessage(child, WM_NCPAINT, 1, 0);
}

// Makes child the active one, or none when it is null; a window not in the list is ignored. The
// old child hears of the change before the new one, and both get the losing handle in wParam and
// the gaining one in lParam. If child is already active, only the focus is looked after.
void Activate(HWND client, MdiClient& st, HWND child) {
  Prune(client, st);
  if (child && !Listed(st, child)) return;
  HWND old = st.active;
  if (old != child) {
    // Set before any message goes out: handlers that come back through DefMDIChildProc then find
    // the child already active and do not activate it again.
    st.active = child;
    if (old) {
      SendMessage(old, WM_NCACTIVATE, FALSE, 0);
      SendMessage(old, WM_MDIACTIVATE, WPARAM(HandleValue(old)), LPARAM(HandleValue(child)));
      RepaintCaption(old);
    }
    // The old child's handlers have run by now and may have destroyed the new one.
    if (child && IsWindow(child)) {
      SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      SendMessage(child, WM_NCACTIVATE, TRUE, 0);
      SendMessage(child, WM_MDIACTIVATE, WPARAM(HandleValue(old)), LPARAM(HandleValue(child)));
      RepaintCaption(child);
    }
    if (MdiClient* now = StateOf(client)) RefreshWindowMenu(client, *now);
  }
  // A handler may have destroyed the client or activated another child meanwhile; the focus is
  // then no longer this call's to move.
  MdiClient* now = StateOf(client);
  if (!now || now->active != child || !child || !IsWindow(child)) return;
  HWND focus = GetFocus();
  // A control inside the child that already has the focus keeps it.
  if (focus != child && !IsChild(child, focus)) SetFocus(child);
}

// The topmost visible child other than the one going away.
HWND NextToActivate(HWND client, const MdiClient& st, HWND leaving) {
  // The walk runs down the Z order from the top. Activate raises each child it activates, so this
  // tends to find the one used last.
  for (HWND h = GetWindow(client, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (h != leaving && Listed(st, h) && IsWindowVisible(h)) return h;
  return nullptr;
}

// Takes a child off the list and activates a successor. WM_MDIDESTROY calls it before destroying
// the window, and the child's own WM_DESTROY calls it again; the second call finds nothing listed
// and returns.
void Forget(HWND client, HWND child) {
  MdiClient* st = StateOf(client);
  if (!st || !Listed(*st, child)) return;
  st->children.erase(std::find(st->children.begin(), st->children.end(), child));
  if (st->active == child) {
    // With active cleared first, Activate sees no old child and sends no deactivation messages to
    // the one leaving.
    st->active = nullptr;
    HWND next = NextToActivate(client, *st, child);
    if (next) {
      // Activate refreshes the window menu itself, so this path needs no refresh of its own.
      Activate(client, *st, next);
      return;
    }
  }
  if ((st = StateOf(client)) != nullptr) RefreshWindowMenu(client, *st);
}

// Returns a copy in creation order, so handlers run while the windows are being moved may change
// st.children without upsetting the caller's loop. Hidden and minimized children stay where they
// are; maximized ones are included.
std::vector<HWND> Arrangeable(HWND client, MdiClient& st, bool skipDisabled) {
  Prune(client, st);
  std::vector<HWND> out;
  for (HWND h : st.children)
    if (IsWindowVisible(h) && !IsIconic(h) && (!skipDisabled || IsWindowEnabled(h))) out.push_back(h);
  return out;
}

// A child left maximized would be stretched over the client again at the next WM_SIZE, losing its
// arranged place.
void RestoreIfZoomed(HWND h) {
  if (IsZoomed(h)) ShowWindow(h, SW_SHOWNOACTIVATE);
}

// Vertical tiling puts the windows side by side (up to three in a row, then a square-ish grid
// of columns); horizontal tiling stacks them.  Sizes split the client area exactly.
void Tile(HWND client, MdiClient& st, WPARAM how) {
  std::vector<HWND> wins = Arrangeable(client, st, how & MDITILE_SKIPDISABLED);
  int n = int(wins.size());
  if (n == 0) return;
  RECT area;
  GetClientRect(client, &area);
  bool stacked = how & MDITILE_HORIZONTAL;
  // Five windows give ceil(sqrt(5)) = 3 lines holding 1, 2 and 2 windows; ten give 4 lines holding
  // 2, 2, 3 and 3.
  int lines = n <= 3 ? n : int(std::ceil(std::sqrt(double(n))));
  int across = stacked ? RectHeight(area) : RectWidth(area);
  int along = stacked ? RectWidth(area) : RectHeight(area);
  int k = 0;
  for (int line = 0; line < lines; ++line) {
    // the last lines take one window more when n does not split evenly
    int inLine = n / lines + (line >= lines - n % lines ? 1 : 0);
    // Each line ends where the next begins, so rounding leaves no gap: 100 pixels in 3 lines split
    // at 0, 33, 66 and 100.
    int a0 = across * line / lines, a1 = across * (line + 1) / lines;
    for (int j = 0; j < inLine; ++j, ++k) {
      int b0 = along * j / inLine, b1 = along * (j + 1) / inLine;
      HWND h = wins[size_t(k)];
      RestoreIfZoomed(h);
      if (stacked)
        SetWindowPos(h, nullptr, b0, a0, b1 - b0, a1 - a0, SWP_NOZORDER | SWP_NOACTIVATE);
      else
        SetWindowPos(h, nullptr, a0, b0, a1 - a0, b1 - b0, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

// One caption and one frame height, so a window's caption stays in view under the next one.
int CascadeStep() { return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME); }

RECT CascadePlace(HWND client, int index) {
  RECT area;
  GetClientRect(client, &area);
  int step = CascadeStep();
  int w = std::max(RectWidth(area) * 3 / 4, 100), h = std::max(RectHeight(area) * 3 / 4, 60);
  // start again at the top left once a window would leave the area
  int fits = std::max(1, std::min((RectWidth(area) - w) / step, (RectHeight(area) - h) / step) + 1);
  int i = index % fits;
  return {i * step, i * step, i * step + w, i * step + h};
}

// Cascading restacks the windows from the top left, the active one last (on top).
void Cascade(HWND client, MdiClient& st, WPARAM how) {
  std::vector<HWND> wins = Arrangeable(client, st, how & MDITILE_SKIPDISABLED);
  if (st.active) {
    auto at = std::find(wins.begin(), wins.end(), st.active);
    // Moves the active child to the end and keeps the order of the others: A B C D with B active
    // becomes A C D B. Each window is then put on top in turn, so the last one ends up there.
    if (at != wins.end()) std::rotate(at, at + 1, wins.end());
  }
  for (size_t i = 0; i < wins.size(); ++i) {
    RECT r = CascadePlace(client, int(i));
    RestoreIfZoomed(wins[i]);
    SetWindowPos(wins[i], HWND_TOP, r.left, r.top, RectWidth(r), RectHeight(r), SWP_NOACTIVATE);
  }
  // The next child with a default place continues the cascade behind these windows.
  st.cascadeNext = int(wins.size());
}

HWND CreateChild(HWND client, MdiClient& st, const MDICREATESTRUCT* cs) {
  if (!cs || !cs->szClass) return nullptr;
  // WS_POPUP cannot be combined with the WS_CHILD added below.
  DWORD style = cs->style & ~WS_POPUP;
  if (!(GetWindowLongPtr(client, GWL_STYLE) & MDIS_ALLCHILDSTYLES))
    style |= WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX |
             WS_MAXIMIZEBOX;
  style |= WS_CHILD | WS_CLIPSIBLINGS;
  int x = cs->x, y = cs->y, cx = cs->cx, cy = cs->cy;
  // Only x and cx are tested: a default x replaces y as well, and a default cx replaces cy. Either
  // one uses up a single cascade place.
  if (x == CW_USEDEFAULT || cx == CW_USEDEFAULT) {
    RECT place = CascadePlace(client, st.cascadeNext++);
    if (x == CW_USEDEFAULT) x = place.left, y = place.top;
    if (cx == CW_USEDEFAULT) cx = RectWidth(place), cy = RectHeight(place);
  }
  // Dead entries must go first, so that the id matches the index the child will get in the list.
  Prune(client, st);
  UINT id = st.firstId + UINT(st.children.size());
  // The new window's CREATESTRUCT carries cs in lpCreateParams, so the child can reach the
  // MDICREATESTRUCT while it is being created.
  HWND child = CreateWindowEx(WS_EX_MDICHILD, cs->szClass, cs->szTitle, style, x, y, cx, cy, client,
                              HandleFrom<HMENU>(id), cs->hOwner, const_cast<MDICREATESTRUCT*>(cs));
  // Creation runs the child's handlers, which may have destroyed the child or the client. Until
  // the push below the child is not listed, so Activate ignores requests for it that arrive during
  // creation.
  MdiClient* now = StateOf(client);
  if (!child || !now || !IsWindow(child)) return nullptr;
  now->children.push_back(child);
  if (IsWindowVisible(child))
    Activate(client, *now, child);
  else
    RefreshWindowMenu(client, *now);
  return child;
}

// Steps through the visible children in creation order, not Z order, and returns null when there
// are fewer than two. A null from means the active child; a start that is not shown counts as
// index 0.
HWND Cycle(HWND client, MdiClient& st, HWND from, bool previous) {
  Prune(client, st);
  std::vector<HWND> shown;
  for (HWND h : st.children)
    if (IsWindowVisible(h)) shown.push_back(h);
  if (shown.size() < 2) return nullptr;
  auto at = std::find(shown.begin(), shown.end(), from ? from : st.active);
  size_t i = at == shown.end() ? 0 : size_t(at - shown.begin());
  size_t n = shown.size();
  // Adding n before subtracting keeps the unsigned index from wrapping below zero: with three
  // shown, the one before index 0 is (0 + 3 - 1) % 3 = 2.
  return shown[previous ? (i + n - 1) % n : (i + 1) % n];
}

LRESULT MdiClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    // The window owns this state until WM_NCDESTROY. Children get their WM_DESTROY before that and
    // still need the list in Forget.
    auto* st = new MdiClient();
    if (cs && cs->lpCreateParams) {
      auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams);
      st->windowMenu = ccs->hWindowMenu;
      st->firstId = ccs->idFirstChild;
    }
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(st));
    return 0;
  }
  MdiClient* st = StateOf(hwnd);
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  HWND target = HandleFrom<HWND>(uintptr_t(wParam));
  switch (msg) {
    case WM_NCDESTROY:
      // Cleared before the delete, so StateOf gives null from here on instead of a dangling
      // pointer.
      SetWindowLongPtr(hwnd, 0, 0);
      delete st;
      return 0;
    case WM_MDICREATE: return LRESULT(HandleValue(CreateChild(hwnd, *st, reinterpret_cast<const MDICREATESTRUCT*>(lParam))));
    case WM_MDIDESTROY:
      if (!Listed(*st, target)) return 0;
      // Forgetting first lets the next child become active while the old window still exists.
      Forget(hwnd, target);
      if (IsWindow(target)) DestroyWindow(target);
      return 0;
    case WM_MDIACTIVATE:
      Activate(hwnd, *st, target);
      return 0;
    case WM_MDIGETACTIVE:
      Prune(hwnd, *st);
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = st->active && IsZoomed(st->active);
      return LRESULT(HandleValue(st->active));
    case WM_MDINEXT:
      if (HWND next = Cycle(hwnd, *st, target, lParam != 0)) Activate(hwnd, *st, next);
      return 0;
    case WM_MDIMAXIMIZE:
      if (Listed(*st, target)) ShowWindow(target, SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      if (Listed(*st, target)) ShowWindow(target, SW_RESTORE);
      return 0;
    case WM_MDITILE:
      Tile(hwnd, *st, wParam);
      return TRUE;
    case WM_MDICASCADE:
      Cascade(hwnd, *st, wParam);
      return TRUE;
    case WM_MDIICONARRANGE: return 0;
    case WM_MDISETMENU: {
      HWND frame = GetParent(hwnd);
      // Read before SetMenu, since the previous frame menu is the result of this message.
      HMENU old = frame ? GetMenu(frame) : nullptr;
      auto frameMenu = HandleFrom<HMENU>(uintptr_t(wParam));
      auto windowMenu = HandleFrom<HMENU>(uintptr_t(lParam));
      if (frame && frameMenu && frameMenu != old) SetMenu(frame, frameMenu);
      if (windowMenu && windowMenu != st->windowMenu) {
        // listedFrom is a position in the old window menu, so the listing must be taken out before
        // the menu is switched.
        RemoveListing(*st);
        st->windowMenu = windowMenu;
      }
      RefreshWindowMenu(hwnd, *st);
      return LRESULT(HandleValue(old));
    }
    case WM_MDIREFRESHMENU: {
      RefreshWindowMenu(hwnd, *st);
      HWND frame = GetParent(hwnd);
      return frame ? LRESULT(HandleValue(GetMenu(frame))) : 0;
    }
    case WM_SETFOCUS:
      if (st->active && IsWindow(st->active)) SetFocus(st->active);
      return 0;
    case WM_SIZE: {
      Prune(hwnd, *st);
      RECT area;
      GetClientRect(hwnd, &area);
      // Maximized children keep filling the client. The loop runs over a copy because resizing can
      // call handlers that change the list.
      for (HWND h : std::vector<HWND>(st->children))
        if (IsWindow(h) && IsZoomed(h))
          SetWindowPos(h, nullptr, 0, 0, RectWidth(area), RectHeight(area), SWP_NOZORDER | SWP_NOACTIVATE);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// A child's caption: the active child's in the active colour, with its title.
void PaintChildCaption(HWND child) {
  LONG_PTR style = GetWindowLongPtr(child, GWL_STYLE);
  // WS_CAPTION is made of two bits, so the whole mask is compared; a plain border alone does not
  // count as a caption.
  if ((style & WS_CAPTION) != WS_CAPTION || IsIconic(child)) return;
  MdiClient* st = StateOf(GetParent(child));
  bool active = st && st->active == child;
  RECT wr;
  GetWindowRect(child, &wr);
  int inset = (style & (WS_BORDER | WS_THICKFRAME)) ? 1 : 0;
  // Coordinates are relative to the window's corner, as GetWindowDC draws there: a window 300 wide
  // gets a bar from 1 to 299 across and from 1 to 19 down.
  RECT cap{inset, inset, RectWidth(wr) - inset, inset + 18};
  HDC dc = GetWindowDC(child);
  FillRect(dc, &cap, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  char title[256] = {};
  int n = GetWindowText(child, title, sizeof title);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT text = cap;
  text.left += 4;
  // DT_NOPREFIX shows an ampersand in a title as it is instead of underlining the next letter.
  DrawText(dc, title, n, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
  ReleaseDC(child, dc);
}

}  // namespace

void RegisterMdiClientClass() {
  WNDCLASS wc{};
  wc.lpszClassName = "MDICLIENT";
  wc.lpfnWndProc = MdiClientProc;
  // Room for the state pointer that StateOf reads at offset 0.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Win32 takes a system colour index plus one in place of a brush handle.
  wc.hbrBackground = HandleFrom<HBRUSH>(uintptr_t(COLOR_APPWORKSPACE + 1));
  RegisterSystemClass(wc);
}

LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wParam, LPARAM lParam) {
  MdiClient* st = StateOf(client);
  if (st) {
    switch (msg) {
      case WM_COMMAND: {
        UINT id = LOWORD(wParam);
        Prune(client, *st);
        // A zero lParam means a menu or accelerator, not a control. With firstId 100 and three
        // children, ids 100 to 102 pick a child and 103 falls through to DefWindowProc.
        if (lParam == 0 && id >= st->firstId && id < st->firstId + st->children.size()) {
          HWND child = st->children[id - st->firstId];
          if (IsIconic(child)) ShowWindow(child, SW_RESTORE);
          SendMessage(client, WM_MDIACTIVATE, WPARAM(HandleValue(child)), 0);
          return 0;
        }
        break;
      }
      case WM_SETFOCUS:
        // The client hands the focus on to its active child, so the frame need not know which that
        // is.
        SetFocus(client);
        return 0;
      case WM_SIZE:
        // The client is given the whole client area of the frame; a frame that keeps room for bars
        // has to place it itself and not pass WM_SIZE on.
        MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
      default: break;
    }
  }
  return DefWindowProc(frame, msg, wParam, lParam);
}

// Keeps the client's list, active child and menu in step with what happens to the child. A window
// whose parent has no MDI state gets plain default handling.
LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND client = GetParent(child);
  MdiClient* st = StateOf(client);
  if (!st) return DefWindowProc(child, msg, wParam, lParam);
  switch (msg) {
    case WM_MOUSEACTIVATE:
    case WM_CHILDACTIVATE:
      if (st->active != child) SendMessage(client, WM_MDIACTIVATE, WPARAM(HandleValue(child)), 0);
      break;
    case WM_SETFOCUS:
      if (st->active != child && Listed(*st, child)) Activate(client, *st, child);
      break;
    case WM_SHOWWINDOW:
      if (wParam && st->active != child && Listed(*st, child)) {
        Activate(client, *st, child);
      } else if (!wParam && st->active == child) {
        // The child may still count as visible here, so it is passed as the one leaving. Clearing
        // active first also spares it the deactivation messages.
        st->active = nullptr;
        if (HWND next = NextToActivate(client, *st, child)) Activate(client, *st, next);
      }
      if ((st = StateOf(client)) != nullptr) RefreshWindowMenu(client, *st);
      break;
    case WM_CLOSE:
      // Closing goes through the client, which drops the child from its list and then destroys it;
      // the default handling must not run as well.
      SendMessage(client, WM_MDIDESTROY, WPARAM(HandleValue(child)), 0);
      return 0;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of wParam itself, so they are masked off before comparing.
      if ((wParam & 0xFFF0) == SC_NEXTWINDOW) {
        SendMessage(client, WM_MDINEXT, WPARAM(HandleValue(child)), 0);
        return 0;
      }
      break;
    case WM_SETTEXT: {
      // The default handling stores the new title first; the menu and the caption then read it
      // back.
      LRESULT r = DefWindowProc(child, msg, wParam, lParam);
      if ((st = StateOf(client)) != nullptr) RefreshWindowMenu(client, *st);
      PaintChildCaption(child);
      return r;
    }
    case WM_NCPAINT: {
      // The default frame is drawn first, as the caption is painted over it.
      LRESULT r = DefWindowProc(child, msg, wParam, lParam);
      PaintChildCaption(child);
      return r;
    }
    case WM_DESTROY:
      // Covers a child destroyed directly, without WM_MDIDESTROY.
      Forget(client, child);
      break;
    default: break;
  }
  return DefWindowProc(child, msg, wParam, lParam);
}

}  // namespace tarn::win
