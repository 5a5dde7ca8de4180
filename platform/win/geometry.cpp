// Window geometry: SetWindowPos, ShowWindow and the window states, placement and mapping.
#include <algorithm>

#include "platform/backend/backend.h"
#include "platform/win/desktop.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/paint.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

// Moves, sizes, stacks, shows and hides windows, and converts points between window and screen
// space. SetWindowPos is the centre: the show, minimise, maximise, restore and placement calls set
// style bits or the normal rectangle and then go through it, so messages, repainting and
// activation follow one order. The shared state is the Window records and the desktop's topLevels
// list, which runs from front to back. A sent message can run application code that destroys the
// window, so Window pointers are looked up again after such calls.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
// SetWindowPos adds these two bits to the flags of WM_WINDOWPOSCHANGED when the client area kept
// its size or its place.
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

bool IsTopmost(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  return w && (w->exStyle & WS_EX_TOPMOST);
}

// Keeps owned windows directly above their owner, recursively.
void RaiseOwned(HWND owner) {
  auto& list = TheDesktop().topLevels;
  auto pos = std::find(list.begin(), list.end(), owner);
  if (pos == list.end()) return;
  // The handles are collected first because the erase and insert below invalidate iterators into
  // the list. Owned windows already in front of the owner are left where they are.
  std::vector<HWND> owned;
  for (auto it = pos + 1; it != list.end(); ++it) {
    Window* o = FindWindow(*it);
    if (o && o->owner == owner) owned.push_back(*it);
  }
  // Inserting each one directly before the owner keeps their relative order: [O, A, B] becomes [A,
  // O, B] and then [A, B, O].
  for (HWND o : owned) {
    std::erase(list, o);
    list.insert(std::find(list.begin(), list.end(), owner), o);
  }
  for (HWND o : owned) RaiseOwned(o);
}

// Moves a window within its sibling list, which is the parent's children or the desktop's
// topLevels. hwnd must be a live window. Only top-level windows take part in the topmost and owner
// rules.
void Reorder(HWND hwnd, HWND after) {
  Window* w = FindWindow(hwnd);
  auto& d = TheDesktop();
  std::vector<HWND>& list = w->parent ? FindWindow(w->parent)->children : d.topLevels;
  if (after == HWND_TOPMOST && !w->parent) w->exStyle |= WS_EX_TOPMOST;
  if (after == HWND_NOTOPMOST && !w->parent) w->exStyle &= ~WS_EX_TOPMOST;
  // Removal comes before any position is worked out, since it shifts the list. It also means that
  // passing hwnd itself as after finds nothing and puts the window at the front, as does an
  // unknown handle.
  std::erase(list, hwnd);
  auto pos = list.begin();
  bool toTop = after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST;
  if (after == HWND_BOTTOM) {
    pos = list.end();
  } else if (!toTop) {
    auto it = std::find(list.begin(), list.end(), after);
    pos = it == list.end() ? list.begin() : it + 1;
  }
  if (!w->parent) {
    // Topmost windows stay in front of the rest.
    bool topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
    // firstPlain marks the end of the leading run of topmost windows, and the position is clamped
    // to it from either side. With [T1, T2, P1], a plain window sent to HWND_TOP moves from
    // position 0 to 2 and lands between T2 and P1.
    auto firstPlain = std::find_if(list.begin(), list.end(), [](HWND h) { return !IsTopmost(h); });
    if (!topmost && pos < firstPlain) pos = firstPlain;
    if (topmost && pos > firstPlain) pos = firstPlain;
  }
  list.insert(pos, hwnd);
  if (!w->parent) {
    // An owned window never goes below its owner.
    if (w->owner) {
      auto self = std::find(list.begin(), list.end(), hwnd);
      auto owner = std::find(list.begin(), list.end(), w->owner);
      // An earlier iterator means nearer the front. If the owner is not in the list, its iterator
      // is the end and nothing moves.
      if (owner < self) {
        list.erase(self);
        list.insert(std::find(list.begin(), list.end(), w->owner), hwnd);
      }
    }
    RaiseOwned(hwnd);
  }
}

// Fills in the defaults that callers then offer to the window through WM_GETMINMAXINFO, whose
// handler may change them.
void DefaultMinMax(HWND hwnd, MINMAXINFO* mmi) {
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  mmi->ptMaxSize = {Width(work), Height(work)};
  mmi->ptMaxPosition = {work.left, work.top};
  mmi->ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi->ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
}

// Compares the window's current rectangles with the old ones and invalidates what changed, first
// in the parent and then in the window itself. It must run after SetWindowPos has stored the new
// rect, client and style.
void RepaintAfterMove(HWND hwnd, const RECT& oldRect, const RECT& oldClient, bool wasVisible,
                      UINT flags) {
  Window* w = FindWindow(hwnd);
  bool nowVisible = IsReallyVisible(hwnd);
  bool moved = w->rect.left != oldRect.left || w->rect.top != oldRect.top;
  bool widthChanged = Width(w->client) != Width(oldClient);
  bool heightChanged = Height(w->client) != Height(oldClient);
  bool sized = Width(w->rect) != Width(oldRect) || Height(w->rect) != Height(oldRect);
  // This stands ahead of the SWP_NOREDRAW exit so that a top-level window's surface is looked
  // after even when repainting is suppressed.
  if (!w->parent) EnsureSurface(*w);
  if (flags & SWP_NOREDRAW) return;
  // Children move with their parent and come into view where it grew, and what it uncovered
  // belongs to its siblings and their children: all of them are repainted there even when a
  // parent clips its children.
  const UINT redraw = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;
  if (w->parent && wasVisible && (moved || sized || !nowVisible)) {
    if (moved || !nowVisible) {
      RedrawWindow(w->parent, &oldRect, nullptr, redraw);
    } else {  // what it no longer covers after shrinking
      // For an old rect (10, 10, 110, 60) shrunk to (10, 10, 90, 50), the strips are x 90 to 110
      // and y 50 to 60. On an axis that grew, the strip comes out inverted, counts as empty and is
      // skipped.
      RECT right{w->rect.right, oldRect.top, oldRect.right, oldRect.bottom};
      RECT bottom{oldRect.left, w->rect.bottom, oldRect.right, oldRect.bottom};
      if (!IsRectEmpty(&right)) RedrawWindow(w->parent, &right, nullptr, redraw);
      if (!IsRectEmpty(&bottom)) RedrawWindow(w->parent, &bottom, nullptr, redraw);
    }
    w = FindWindow(hwnd);
  }
  if (!nowVisible) return;
  UINT cs = w->cls->style;
  // A top-level window that only moves matches none of these cases and is not invalidated, while a
  // moved child is repainted in full.
  bool whole = !wasVisible || (flags & SWP_FRAMECHANGED) || (w->parent && moved) ||
               (widthChanged && (cs & CS_HREDRAW)) || (heightChanged && (cs & CS_VREDRAW)) ||
               (!w->parent && sized);
  // A resized window needs its frame redrawn even if only strips of its client area are repainted.
  if (whole || sized) w->ncPaint = true;
  if (!wasVisible) {
    // Coming into view: every descendant needs painting too.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return;
  }
  if (whole) {
    RedrawWindow(hwnd, nullptr, nullptr, redraw);
    return;
  }
  if (widthChanged || heightChanged) {
    // Only the newly gained strips are invalidated, in client coordinates. Growing from 100x50 to
    // 120x50 gives a right strip (100, 0, 120, 50) and an empty bottom one.
    int ow = Width(oldClient), oh = Height(oldClient);
    RECT right{ow, 0, Width(w->client), Height(w->client)};
    RECT bottom{0, oh, Width(w->client), Height(w->client)};
    if (!IsRectEmpty(&right)) RedrawWindow(hwnd, &right, nullptr, redraw);
    if (!IsRectEmpty(&bottom)) RedrawWindow(hwnd, &bottom, nullptr, redraw);
  }
}

// Passes the focus to the parent when it sits inside a tree that was just hidden. A top-level
// window has no parent to take it, so nothing happens here.
void MoveFocusFromHidden(HWND hwnd) {
  auto& d = TheDesktop();
  if (!d.focus || !IsInTree(hwnd, d.focus)) return;
  Window* w = FindWindow(hwnd);
  if (w && w->parent) SetFocus(w->parent);
}

}  // namespace

// Runs in a fixed order: limit the size, let the window amend the request, restack, compute the
// client area, change visibility, repaint, activate, then report. It returns FALSE if the window
// does not exist or is destroyed by a handler along the way.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = FindWindow(hwnd);
  if (!w) return FALSE;
  // Arguments that the flags void are replaced by the current values, so handlers see real numbers
  // instead of the zeros many callers pass.
  if (flags & SWP_NOMOVE) {
    x = w->rect.left;
    y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    cx = Width(w->rect);
    cy = Height(w->rect);
  }
  // Minimize sets WS_MINIMIZE before calling here, which lets its 160 by 24 size through without
  // being raised to the minimum track size.
  if (!w->parent && !(flags & SWP_NOSIZE) && (w->style & (WS_THICKFRAME | WS_CAPTION)) &&
      !(w->style & WS_MINIMIZE)) {
    MINMAXINFO mmi;
    DefaultMinMax(hwnd, &mmi);
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if ((w = FindWindow(hwnd)) == nullptr) return FALSE;
    // std::clamp needs its lower bound not to exceed the upper, so the upper one is raised if
    // necessary and the minimum wins: with minimum 112 and maximum 50, the width becomes 112.
    cx = std::clamp<int>(cx, mmi.ptMinTrackSize.x, std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    cy = std::clamp<int>(cy, mmi.ptMinTrackSize.y, std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
  }
  WINDOWPOS wp{hwnd, insertAfter, x, y, std::max(cx, 0), std::max(cy, 0), flags};
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if ((w = FindWindow(hwnd)) == nullptr) return FALSE;
  }
  // From here on the request is read from wp, because the handler may have changed the position,
  // size, order or flags.
  flags = wp.flags;
  RECT oldRect = w->rect, oldClient = w->client;
  bool wasVisible = IsReallyVisible(hwnd);
  RECT nr = w->rect;
  if (!(flags & SWP_NOMOVE)) OffsetRect(&nr, wp.x - nr.left, wp.y - nr.top);
  if (!(flags & SWP_NOSIZE)) {
    // The size is held at zero or more again, since the handler may have written a negative one.
    nr.right = nr.left + std::max(wp.cx, 0);
    nr.bottom = nr.top + std::max(wp.cy, 0);
  }
  TheDesktop().layoutEpoch++;
  if (!(flags & SWP_NOZORDER)) Reorder(hwnd, wp.hwndInsertAfter);
  bool moved = nr.left != oldRect.left || nr.top != oldRect.top;
  bool sized = Width(nr) != Width(oldRect) || Height(nr) != Height(oldRect);
  // The new rect is stored before WM_NCCALCSIZE goes out, so a handler that queries the window
  // sees its new position.
  w->rect = nr;
  if (moved || sized || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS params;
    // The message carries the new window rect, the old window rect and the old client rect, and
    // the handler leaves the new client rect in the first slot. Like w->rect, it is relative to
    // the parent.
    params.rgrc[0] = nr;
    params.rgrc[1] = oldRect;
    params.rgrc[2] = oldClient;
    params.lppos = &wp;
    SendMessage(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    if ((w = FindWindow(hwnd)) == nullptr) return FALSE;
    RECT c = params.rgrc[0];
    // An inverted result collapses to zero size: left 10 with right 5 gives right 10.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    w->client = c;
  }
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  TheDesktop().layoutEpoch++;  // handlers above may have looked at the old layout
  // The normal rectangle follows the window only while it is neither minimised nor maximised.
  // Restore depends on this, so Minimize and Maximize must set their style bit before calling
  // here.
  if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal = w->rect;
  RepaintAfterMove(hwnd, oldRect, oldClient, wasVisible, flags);
  if ((w = FindWindow(hwnd)) == nullptr) return FALSE;
  bool nowVisible = IsReallyVisible(hwnd);
  if (!w->parent) CurrentBackend().windowChanged(hwnd);
  if (wasVisible && !nowVisible) MoveFocusFromHidden(hwnd);
  if ((w = FindWindow(hwnd)) == nullptr) return FALSE;
  // Any call without SWP_NOACTIVATE can activate a visible, enabled top-level window, even if it
  // only moves it.
  if (!w->parent && nowVisible && !(flags & SWP_NOACTIVATE) && TheDesktop().active != hwnd &&
      !(w->style & WS_DISABLED) && !(w->style & WS_MINIMIZE)) {
    ActivateWindow(hwnd, WA_ACTIVE);
    if ((w = FindWindow(hwnd)) == nullptr) return FALSE;
  }
  bool clientMoved = w->client.left != oldClient.left || w->client.top != oldClient.top;
  bool clientSized = Width(w->client) != Width(oldClient) || Height(w->client) != Height(oldClient);
  // The final message reports what really happened, not what was asked: a move to the place the
  // window already had arrives with SWP_NOMOVE set.
  wp.x = w->rect.left;
  wp.y = w->rect.top;
  wp.cx = Width(w->rect);
  wp.cy = Height(w->rect);
  wp.flags = flags | (clientMoved ? 0u : UINT(SWP_NOCLIENTMOVE)) | (clientSized ? 0u : UINT(SWP_NOCLIENTSIZE));
  if (!moved) wp.flags |= SWP_NOMOVE;
  if (!sized) wp.flags |= SWP_NOSIZE;
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : UINT(SWP_NOREDRAW)));
}

// The zeros are ignored because of the flags. SWP_NOACTIVATE is absent, so a visible, enabled
// top-level window also becomes active.
BOOL BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace {

// Hides or shows the windows directly owned by owner. hiddenByOwner marks those hidden here, so
// that reopening the owner does not reveal a window that was already hidden on its own account.
void ShowOwned(HWND owner, bool show) {
  std::vector<HWND> owned;
  for (HWND t : TheDesktop().topLevels) {
    Window* o = FindWindow(t);
    if (!o || o->owner != owner) continue;
    if (show ? o->hiddenByOwner : (o->style & WS_VISIBLE) != 0) owned.push_back(t);
  }
  // The handles were gathered beforehand because handlers can change topLevels, and each one is
  // looked up again because a handler may have destroyed it.
  for (HWND o : owned) {
    SendMessage(o, WM_SHOWWINDOW, show ? TRUE : FALSE, show ? SW_PARENTOPENING : SW_PARENTCLOSING);
    Window* ow = FindWindow(o);
    if (!ow) continue;
    ow->hiddenByOwner = !show;
    SetWindowPos(o, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                     (show ? UINT(SWP_SHOWWINDOW) : UINT(SWP_HIDEWINDOW)));
  }
}

// Picks a successor only if hwnd is the active window. Its owner comes first, then the frontmost
// other top-level that is visible, enabled and not minimised; if there is none, ActivateWindow
// receives null.
void ActivateAnotherThan(HWND hwnd) {
  auto& d = TheDesktop();
  if (d.active != hwnd) return;
  Window* w = FindWindow(hwnd);
  HWND next = w ? w->owner : nullptr;
  if (!IsWindowVisible(next) || !IsWindowEnabled(next) || IsIconic(next)) next = nullptr;
  for (HWND t : d.topLevels) {
    if (next) break;
    if (t != hwnd && IsWindowVisible(t) && IsWindowEnabled(t) && !IsIconic(t)) next = t;
  }
  ActivateWindow(next, WA_ACTIVE);
}

void Minimize(HWND hwnd, bool show) {
  Window* w = FindWindow(hwnd);
  if (w->style & WS_MINIMIZE) return;
  // This must be read before WS_MAXIMIZE is cleared below, as Restore uses it to choose between
  // the maximised and the normal state.
  w->restoreToMaximized = (w->style & WS_MAXIMIZE) != 0;
  if (!w->parent) ShowOwned(hwnd, false);
  if ((w = FindWindow(hwnd)) == nullptr) return;
  w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
  // The window is parked at -32000, far off the usual screen area. Its normal rectangle is
  // untouched because WS_MINIMIZE is already set.
  SetWindowPos(hwnd, nullptr, -32000, -32000, 160, 24,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | (show ? UINT(SWP_SHOWWINDOW) : 0u));
  ActivateAnotherThan(hwnd);
}

// A child fills its parent's client area, while a top-level window takes the position and size
// left by WM_GETMINMAXINFO. Coming from the minimised state, it also brings back the owned windows
// that Minimize hid.
void Maximize(HWND hwnd, bool show, bool activate) {
  Window* w = FindWindow(hwnd);
  bool wasMinimized = (w->style & WS_MINIMIZE) != 0;
  RECT area;
  if (w->parent) {
    GetClientRect(w->parent, &area);
  } else {
    MINMAXINFO mmi;
    DefaultMinMax(hwnd, &mmi);
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    area = {mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
            mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
  }
  if ((w = FindWindow(hwnd)) == nullptr) return;
  // Setting the bit first keeps the maximised rectangle from overwriting w->normal. With
  // WS_MINIMIZE cleared, the track size limits in SetWindowPos apply to this size as well.
  w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
  SetWindowPos(hwnd, nullptr, area.left, area.top, Width(area), Height(area),
               SWP_NOZORDER | SWP_FRAMECHANGED | (show ? UINT(SWP_SHOWWINDOW) : 0u) |
                   (activate ? 0u : UINT(SWP_NOACTIVATE)));
  if (wasMinimized && FindWindow(hwnd) && !FindWindow(hwnd)->parent) ShowOwned(hwnd, true);
}

// A window minimised while maximised goes back to maximised first, and a second Restore then takes
// it to its normal rectangle.
void Restore(HWND hwnd, bool show, bool activate) {
  Window* w = FindWindow(hwnd);
  bool wasMinimized = (w->style & WS_MINIMIZE) != 0;
  if (wasMinimized && w->restoreToMaximized) {
    Maximize(hwnd, show, activate);
    return;
  }
  w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
  RECT r = w->normal;
  SetWindowPos(hwnd, nullptr, r.left, r.top, Width(r), Height(r),
               SWP_NOZORDER | SWP_FRAMECHANGED | (show ? UINT(SWP_SHOWWINDOW) : 0u) |
                   (activate ? 0u : UINT(SWP_NOACTIVATE)));
  if (wasMinimized && FindWindow(hwnd) && !FindWindow(hwnd)->parent) ShowOwned(hwnd, true);
}

}  // namespace

// Returns whether the window's own WS_VISIBLE bit was set before the call, not whether the call
// succeeded.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = FindWindow(hwnd);
  if (!w) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  if (cmd == SW_HIDE) {
    if (!wasVisible) return FALSE;
    SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
    if (!FindWindow(hwnd)) return TRUE;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (FindWindow(hwnd) && !FindWindow(hwnd)->parent) ActivateAnotherThan(hwnd);
    return TRUE;
  }
  // SW_SHOWMINIMIZED is not excluded here, but that makes no difference because Minimize takes no
  // activation argument.
  bool activate = cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
                  cmd != SW_MINIMIZE && cmd != SW_FORCEMINIMIZE;
  // WM_SHOWWINDOW is sent only when the visibility bit is about to change.
  if (!wasVisible) {
    SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if ((w = FindWindow(hwnd)) == nullptr) return FALSE;
  }
  switch (cmd) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      Minimize(hwnd, true);
      break;
    case SW_SHOWMAXIMIZED:
      Maximize(hwnd, true, activate);
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_SHOWNOACTIVATE:
      // A window already in its normal state has nothing to restore, so it falls through to a
      // plain show that keeps its position and size.
      if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        Restore(hwnd, true, activate);
        break;
      }
      [[fallthrough]];
    default:
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER |
                       (activate ? 0u : UINT(SWP_NOACTIVATE)));
      break;
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) { return IsReallyVisible(hwnd) ? TRUE : FALSE; }

BOOL IsIconic(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  return (w && (w->style & WS_MINIMIZE)) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  return (w && (w->style & WS_MAXIMIZE)) ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp) {
  Window* w = FindWindow(hwnd);
  if (!w || !wp) return FALSE;
  wp->flags = w->restoreToMaximized && (w->style & WS_MINIMIZE) ? UINT(WPF_RESTORETOMAXIMIZED) : 0u;
  wp->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                           : SW_SHOWNORMAL;
  wp->ptMinPosition = {-1, -1};
  wp->ptMaxPosition = {-1, -1};
  // This is the rectangle the window would restore to, even while it is minimised or maximised.
  wp->rcNormalPosition = w->normal;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp) {
  Window* w = FindWindow(hwnd);
  if (!w || !wp) return FALSE;
  RECT r = wp->rcNormalPosition;
  // The rectangle is stored at once, but only a window in its normal state moves now; a minimised
  // or maximised one picks it up when it is restored to normal.
  w->normal = r;
  bool normalState = !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
  if (normalState) {
    SetWindowPos(hwnd, nullptr, r.left, r.top, Width(r), Height(r), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if ((w = FindWindow(hwnd)) == nullptr) return FALSE;
  w->restoreToMaximized = (wp->flags & WPF_RESTORETOMAXIMIZED) != 0;
  ShowWindow(hwnd, int(wp->showCmd));
  return TRUE;
}

// ---- coordinates ----

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  if (hwnd == TheDesktop().desktop) {
    SIZE s = CurrentBackend().screenSize();
    *rect = {0, 0, s.cx, s.cy};
    return TRUE;
  }
  Window* w = FindWindow(hwnd);
  if (!w) return FALSE;
  // A child's rect is relative to its parent, so only its size is used here and the screen
  // position comes from WindowOrigin.
  POINT o = WindowOrigin(hwnd);
  *rect = {o.x, o.y, o.x + Width(w->rect), o.y + Height(w->rect)};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  if (hwnd == TheDesktop().desktop) return GetWindowRect(hwnd, rect);
  Window* w = FindWindow(hwnd);
  if (!w) return FALSE;
  *rect = {0, 0, Width(w->client), Height(w->client)};
  return TRUE;
}

// Gives the screen position of a window's client area. Null and the desktop count as the screen
// itself at (0, 0), which lets MapWindowPoints convert to and from screen coordinates;
// ClientToScreen and ScreenToClient refuse null themselves.
static bool OriginOf(HWND hwnd, POINT* out) {
  if (!hwnd || hwnd == TheDesktop().desktop) {
    *out = {};
    return true;
  }
  if (!FindWindow(hwnd)) return false;
  *out = ClientOrigin(hwnd);
  return true;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  POINT o;
  if (!pt || !hwnd || !OriginOf(hwnd, &o)) return FALSE;
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  POINT o;
  if (!pt || !hwnd || !OriginOf(hwnd, &o)) return FALSE;
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a, b;
  if (!OriginOf(from, &a) || !OriginOf(to, &b)) return 0;
  // With client origins (100, 50) and (30, 20) the offset is (70, 30), so point (5, 5) becomes
  // (75, 35).
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; i++) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The offsets are packed as low and high words. Zero can mean an unknown window or simply two
  // equal origins.
  return int(MAKELPARAM(dx, dy));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  // Grows a client rectangle to the window rectangle around it. With insets of 4, 23, 4 and 4, (0,
  // 0, 200, 100) becomes (-4, -23, 204, 104).
  RECT in = NonClientInsets(style, exStyle, (style & WS_CHILD) != 0, menu != FALSE);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

// Walks down one level per turn. A point on a window's frame lies outside its client area, so the
// walk ends with that window.
static HWND DeepestAt(HWND hwnd, POINT screenPt) {
  for (;;) {
    Window* w = FindWindow(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    POINT p = screenPt;
    ScreenToClient(hwnd, &p);
    if (!PtInRect(&client, p)) return hwnd;
    HWND found = nullptr;
    // Children are listed front to back, so the first hit is the one on top. Hidden and disabled
    // children are passed over, letting a sibling behind them or the parent receive the point.
    for (HWND k : w->children) {
      Window* c = FindWindow(k);
      if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
      if (PtInRect(&c->rect, p)) {
        found = k;
        break;
      }
    }
    if (!found) return hwnd;
    hwnd = found;
  }
}

// Only the frontmost visible top-level window containing the point is searched. A disabled
// top-level can still be returned, since the disabled test applies to children alone.
HWND WindowFromPoint(POINT screenPt) {
  for (HWND t : TheDesktop().topLevels) {
    RECT r;
    if (!IsReallyVisible(t) || !GetWindowRect(t, &r) || !PtInRect(&r, screenPt)) continue;
    return DeepestAt(t, screenPt);
  }
  return nullptr;
}

// Unlike WindowFromPoint, this looks one level down and also matches hidden and disabled children.
// A point outside the client area gives null, and one that hits no child gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT clientPt) {
  Window* w = FindWindow(parent);
  if (!w) return nullptr;
  RECT client;
  GetClientRect(parent, &client);
  if (!PtInRect(&client, clientPt)) return nullptr;
  for (HWND k : w->children) {
    Window* c = FindWindow(k);
    if (c && PtInRect(&c->rect, clientPt)) return k;
  }
  return parent;
}

}  // namespace tarn::win
