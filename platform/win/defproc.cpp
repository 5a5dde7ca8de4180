// The default window procedure.
#include <algorithm>
#include <cstring>

#include "platform/backend/backend.h"
#include "platform/win/desktop.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/menubar.h"
#include "platform/win/message.h"
#include "platform/win/paint.h"
#include "platform/win/scrollbars.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

// Supplies the default behaviour for messages that a window's own procedure passes on.
// DefWindowProc looks up the Window, then answers from its fields or sends a further message, so
// that F1 becomes WM_HELP and a press on the menu bar becomes WM_SYSCOMMAND. NcCalcSize and
// NcPaint take the frame from the same NonClientInsets call, and NcHitTest relies on the client
// rectangle that results, so the three must agree. The flag below is shared by all windows and
// carries from key press to release whether Alt or F10 may still open the menu bar.
bool menuKeyAlone = false;

// Shrinks the proposed window rectangle to the client rectangle in place. A nonzero calcValid
// means lParam points to the larger structure, whose first rectangle is the one to change.
LRESULT NcCalcSize(Window& w, WPARAM calcValid, LPARAM lParam) {
  RECT* r = calcValid ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                      : reinterpret_cast<RECT*>(lParam);
  if (!r) return 0;
  if (w.style & WS_MINIMIZE) {
    r->right = r->left;
    r->bottom = r->top;
    return 0;
  }
  // idOrMenu is a menu only in a top-level window; in a child it is the control id, so the parent
  // is tested before the value is read as a handle.
  bool menu = !w.parent && IsMenu(HandleFrom<HMENU>(w.idOrMenu));
  RECT in = NonClientInsets(w.style, w.exStyle, w.parent != nullptr, menu);
  r->left += in.left;
  r->top += in.top;
  // A window smaller than its frame gets an empty client area, never a negative one: left 0, right
  // 10 and insets of 8 give left 8 and right max(8, 2) = 8.
  r->right = std::max(r->left, r->right - in.right);
  r->bottom = std::max(r->top, r->bottom - in.bottom);
  return 0;
}

LRESULT NcHitTest(HWND hwnd, Window& w, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT wr;
  GetWindowRect(hwnd, &wr);
  if (!PtInRect(&wr, p)) return HTNOWHERE;
  // WM_SETCURSOR below turns this code into a beep when a mouse button goes down on a disabled
  // window.
  if (w.style & WS_DISABLED) return HTERROR;
  POINT o = WindowOrigin(hwnd);
  p.x -= o.x;
  p.y -= o.y;
  RECT client = w.client;
  // The client and window rectangles share the parent's coordinates, so the difference is relative
  // to the window, like p: a client left of 104 in a window at 100 becomes 4.
  OffsetRect(&client, -w.rect.left, -w.rect.top);
  if (PtInRect(&client, p)) return HTCLIENT;
  if ((w.style & WS_VSCROLL) && p.x >= client.right && p.y >= client.top && p.y < client.bottom) {
    return HTVSCROLL;
  }
  if ((w.style & WS_HSCROLL) && p.y >= client.bottom && p.x >= client.left && p.x < client.right) {
    return HTHSCROLL;
  }
  // The corner where the two bars meet belongs to neither, as each bar's test stops at the
  // client's edge.
  if ((w.style & WS_VSCROLL) && (w.style & WS_HSCROLL) && p.x >= client.right &&
      p.y >= client.bottom) {
    return HTGROWBOX;
  }
  if (!w.parent && IsMenu(HandleFrom<HMENU>(w.idOrMenu)) && p.y < client.top) return HTMENU;
  // WS_CAPTION is made of two bits, one of them WS_BORDER, so a plain nonzero test would also
  // match a window with just a border.
  if (w.parent && (w.style & WS_CAPTION) == WS_CAPTION && p.y < client.top) return HTCAPTION;
  return HTBORDER;
}

// Paints the frame from the outside in; each part shrinks r so that the next is drawn inside it.
// Border and caption are drawn for children only, and a top-level window gets its menu bar here.
void NcPaint(HWND hwnd, Window& w) {
  bool menu = !w.parent && IsMenu(HandleFrom<HMENU>(w.idOrMenu));
  RECT in = NonClientInsets(w.style, w.exStyle, w.parent != nullptr, menu);
  if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
  HDC dc = GetWindowDC(hwnd);
  RECT r{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
  if (w.parent) {
    if (w.style & WS_BORDER) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&r, -1, -1);
    }
    if ((w.style & WS_CAPTION) == WS_CAPTION) {
      // These heights, and the menu bar's 19 below, must equal the room that NonClientInsets
      // leaves, or the frame would overlap the client area or leave a gap.
      RECT cap{r.left, r.top, r.right, r.top + ((w.exStyle & WS_EX_TOOLWINDOW) ? 15 : 18)};
      FillRect(dc, &cap, GetSysColorBrush(COLOR_ACTIVECAPTION));
      r.top = cap.bottom;
    }
  } else if (menu) {
    RECT bar{r.left, r.top, r.right, r.top + 19};
    PaintMenuBar(hwnd, dc, bar);
    r.top = bar.bottom;
  }
  if (w.exStyle & WS_EX_CLIENTEDGE) {
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  }
  PaintWindowScrollBars(hwnd, dc);
  ReleaseDC(hwnd, dc);
}

// Returns 0 when the class has no brush, which tells the sender that the background is still not
// erased.
LRESULT EraseBackground(HWND hwnd, Window& w, HDC dc) {
  HBRUSH brush = w.cls->background;
  if (!brush) return 0;
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, brush);
  return 1;
}

LRESULT SetText(Window& w, const char* text) {
  w.text = text ? text : "";
  return TRUE;
}

LRESULT SysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The low four bits of a system command are reserved for the system and have to be masked off
  // before comparing.
  switch (wParam & 0xFFF0) {
    case SC_CLOSE: return SendMessage(hwnd, WM_CLOSE, 0, 0);
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
    case SC_KEYMENU:
      // lParam holds the mnemonic typed with Alt, or 0 when Alt or F10 was pressed alone; in that
      // case tracking starts at item 0.
      if (GetMenu(hwnd)) TrackMenuBar(hwnd, lParam ? MenuBarMnemonic(hwnd, int(lParam)) : 0);
      return 0;
    case SC_MOUSEMENU:
      if (GetMenu(hwnd)) {
        TrackMenuBar(hwnd, MenuBarItemAt(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
      }
      return 0;
  }
  return 0;
}

LRESULT HelpKey(HWND hwnd, Window& w) {
  HELPINFO hi;
  hi.iContextType = HELPINFO_WINDOW;
  hi.iCtrlId = w.parent ? int(w.idOrMenu) : 0;
  hi.hItemHandle = hwnd;
  GetCursorPos(&hi.MousePos);
  // hi lives on this stack frame, which is enough because SendMessage returns only after the
  // message is handled.
  return SendMessage(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindow(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      // A value below 0x10000 is a resource number and not a pointer, so it must not be read as
      // text.
      if (cs && cs->lpszName && reinterpret_cast<uintptr_t>(cs->lpszName) >= 0x10000) {
        w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_NCCALCSIZE: return NcCalcSize(*w, wParam, lParam);
    case WM_NCHITTEST: return NcHitTest(hwnd, *w, lParam);
    case WM_NCPAINT: NcPaint(hwnd, *w); return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty begin and end pair validates the update region; without it the window would keep
      // being asked to paint.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: return EraseBackground(hwnd, *w, HandleFrom<HDC>(wParam));
    case WM_SETTEXT: return SetText(*w, reinterpret_cast<const char*>(lParam));
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam == 0) return 0;
      // wParam counts the terminator: "Hello" with room for 4 gives n = 3 and "Hel". Zero was
      // turned away above, so the subtraction can't wrap.
      size_t n = std::min(w->text.size(), size_t(wParam) - 1);
      memcpy(out, w->text.data(), n);
      out[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: return SysCommand(hwnd, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      if (w->parent) {
        LRESULT r = SendMessage(w->parent, msg, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR: {
      if (w->parent && SendMessage(w->parent, msg, wParam, lParam)) return TRUE;
      // The parent's handler may have destroyed this window, so it is looked up again before w is
      // used.
      if ((w = FindWindow(hwnd)) == nullptr) return FALSE;
      // Some hit codes are negative, HTERROR among them, and LOWORD alone would turn -2 into
      // 65534.
      int hit = int16_t(LOWORD(lParam));
      if (hit == HTCLIENT) {
        SetCursor(w->cls->cursor ? w->cls->cursor : LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
      }
      if (hit == HTERROR) {
        UINT mouse = HIWORD(lParam);
        if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) {
          MessageBeep(0);
        }
        return FALSE;
      }
      SetCursor(LoadCursor(nullptr, IDC_ARROW));
      return FALSE;
    }
    case WM_MOUSEWHEEL:
    case WM_HELP:
    case WM_CONTEXTMENU:
      // Each default procedure passes the message one parent up, until a window handles it or the
      // top level is reached.
      if (w->parent) return SendMessage(w->parent, msg, wParam, lParam);
      return 0;
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &p);
      SendMessage(hwnd, WM_CONTEXTMENU, WPARAM(HandleValue(hwnd)), MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_SETICON: {
      // Guards the two-element icon array; the old icon is returned so that the caller can free
      // it.
      if (wParam > ICON_BIG) return 0;
      HICON old = w->icon[wParam];
      w->icon[wParam] = reinterpret_cast<HICON>(lParam);
      if (!w->parent) CurrentBackend().iconChanged(hwnd);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      if (wParam == ICON_SMALL2) return reinterpret_cast<LRESULT>(w->icon[ICON_SMALL] ? w->icon[ICON_SMALL] : w->icon[ICON_BIG]);
      return wParam <= ICON_BIG ? reinterpret_cast<LRESULT>(w->icon[wParam]) : 0;
    case WM_KEYDOWN:
      if (wParam == VK_F1) return HelpKey(hwnd, *w);
      // the context-menu key asks for the menu at the focused control (no mouse point)
      if (wParam == VK_APPS) SendMessage(hwnd, WM_CONTEXTMENU, WPARAM(HandleValue(hwnd)), -1);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
        // Disarms the menu key, so that releasing F10 after Shift+F10 doesn't open the menu bar as
        // well.
        menuKeyAlone = false;
        SendMessage(hwnd, WM_CONTEXTMENU, WPARAM(HandleValue(hwnd)), -1);
        return 0;
      }
      // a held key repeats: only its first press arms the menu key (Alt held after Alt+F4
      // must not open the menu bar when it is released)
      if (!(lParam & (LPARAM(1) << 30))) menuKeyAlone = wParam == VK_MENU || wParam == VK_F10;
      if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN)) {
        // The key reaches the focused control, but it is the top-level window that has to close.
        HWND top = TopLevelOf(hwnd);
        SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSKEYUP:
      // Alt or F10 pressed and released alone opens the menu bar.
      if ((wParam == VK_MENU || wParam == VK_F10) && menuKeyAlone) {
        // Cleared before the send, so that a key release handled during it can't open the menu bar
        // a second time.
        menuKeyAlone = false;
        SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR: {
      menuKeyAlone = false;
      HWND top = TopLevelOf(hwnd);
      // Only a character that matches a menu bar item is passed on; SysCommand looks it up again
      // to find the item.
      if (MenuBarMnemonic(top, int(wParam)) >= 0) {
        SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam));
      }
      return 0;
    }
    // The second press of a quick pair arrives as a double click, so it is treated as another
    // press and fast clicks on a scroll bar aren't lost.
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTVSCROLL || wParam == HTHSCROLL) {
        TrackWindowScrollBar(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ,
                             {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      }
      return 0;
    case WM_NCLBUTTONDOWN:
      if (wParam == HTMENU) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
      } else if (wParam == HTVSCROLL || wParam == HTHSCROLL) {
        TrackWindowScrollBar(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ,
                             {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      }
      return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!wp) return 0;
      if (!(wp->flags & 0x1000) || !(wp->flags & 0x0800)) {
        WPARAM kind = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                      : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                 : SIZE_RESTORED;
        // A copy, because the WM_SIZE handler may move or destroy the window before WM_MOVE is
        // sent; w isn't touched after that point.
        RECT c = w->client;
        if (!(wp->flags & 0x0800)) {
          SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(c.right - c.left, c.bottom - c.top));
        }
        if (!(wp->flags & 0x1000)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(c.left, c.top));
      }
      return 0;
    }
    case WM_GETMINMAXINFO: return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC dc = HandleFrom<HDC>(wParam);
      // Edits and list boxes get the window colour, the rest the button face. The text background
      // and the returned brush must match, or text would stand in boxes of another shade.
      bool edit = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(edit ? COLOR_WINDOW : COLOR_BTNFACE));
      return LRESULT(HandleValue(GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_BTNFACE)));
    }
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
  }
  return 0;
}

}  // namespace tarn::win
