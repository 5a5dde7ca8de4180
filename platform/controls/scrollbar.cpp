// "ScrollBar": a stand-alone bar (SBS_HORZ or SBS_VERT) that tells its parent through
// WM_HSCROLL / WM_VSCROLL, with its own window as lParam. The press is tracked with the mouse
// captured, and the arrows and page areas repeat on a timer while held.
#include "platform/controls/control.h"
#include "platform/win/input.h"
#include "platform/win/system.h"

namespace tarn::win {

namespace {

// One timer id serves both delays, so setting it again replaces the running interval.
constexpr UINT_PTR kRepeatTimer = 1;

// The scroll values and the state of the current press, kept per window; both are handed together
// to the tracker's calls.
struct ScrollBarState {
  ScrollState info;
  ScrollTracker tracker;
};

StateTable<ScrollBarState>& States() {
  static auto& t = *new StateTable<ScrollBarState>;
  return t;
}

bool Vertical(HWND hwnd) { return (StyleOf(hwnd) & SBS_VERT) != 0; }

// While the thumb is dragged it is laid out at trackPos, and pos stays as it was until something
// sets it.
ScrollGeometry Layout(HWND hwnd, const ScrollBarState& s) {
  RECT r;
  GetClientRect(hwnd, &r);
  return ScrollLayout(r, Vertical(hwnd), s.info, s.info.tracking ? s.info.trackPos : s.info.pos);
}

// Sends synchronously, so the parent's handler runs before this returns and may destroy the bar;
// callers check IsWindow before touching the window again. MAKEWPARAM keeps the low 16 bits of
// pos.
void Tell(HWND hwnd, int code, int pos) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessage(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
              LPARAM(HandleValue(hwnd)));
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// Does nothing without an active press, so it can be reached twice for one release: from the
// button message and again from the loss of capture.
void EndPress(HWND hwnd, ScrollBarState& s) {
  if (!s.tracker.active()) return;
  KillTimer(hwnd, kRepeatTimer);
  s.tracker.release(s.info);
  // Ending the press can run the parent's code, after which the window may be gone.
  if (IsWindow(hwnd)) Redraw(hwnd);
}

// Both arrow pairs map to the same codes whatever the bar's direction; -1 marks a key the bar does
// not use.
int Key(WPARAM key) {
  switch (key) {
    case VK_UP:
    case VK_LEFT: return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
  }
  return -1;
}

void Paint(HWND hwnd, HDC dc, ScrollBarState& s) {
  HBRUSH track = ControlColour(hwnd, dc, WM_CTLCOLORSCROLLBAR);
  // The default answer gets the classic checkered track.
  if (track == GetSysColorBrush(COLOR_BTNFACE) || track == GetSysColorBrush(COLOR_SCROLLBAR)) {
    // A null brush stands for the default track; a brush of the parent's own is passed on
    // unchanged.
    track = nullptr;
  }
  PaintScrollBar(dc, Layout(hwnd, s), s.tracker.pressed(), IsWindowEnabled(hwnd), track);
}

}  // namespace

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ScrollBarState> keep;
  LRESULT result;
  if (ControlPrologue(States(), hwnd, msg, wParam, lParam, &keep, Paint, &result)) return result;
  ScrollBarState& s = *keep;
  switch (msg) {
    case WM_ENABLE:
    case WM_STYLECHANGED:
    case WM_SIZE:
      Redraw(hwnd);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case SBM_SETSCROLLINFO: {
      auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
      // Without a structure there is nothing to apply, and the current position is the answer.
      if (!info) return s.info.pos;
      int pos = ApplyScrollInfo(s.info, *info);
      if (wParam) Redraw(hwnd);
      return pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!info) return FALSE;
      ReadScrollInfo(s.info, info);
      return TRUE;
    }
    case SBM_SETPOS: {
      // Saved first because the message answers with the previous position, not the new one.
      int old = s.info.pos;
      SCROLLINFO si;
      si.fMask = SIF_POS;
      si.nPos = int(wParam);
      ApplyScrollInfo(s.info, si);
      if (lParam) Redraw(hwnd);
      return old;
    }
    case SBM_GETPOS: return s.info.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      SCROLLINFO si;
      si.fMask = SIF_RANGE;
      si.nMin = int(wParam);
      si.nMax = int(lParam);
      ApplyScrollInfo(s.info, si);
      // The two range messages differ only in this repaint.
      if (msg == SBM_SETRANGEREDRAW) Redraw(hwnd);
      return s.info.pos;
    }
    case SBM_GETRANGE:
      if (auto* lo = reinterpret_cast<int*>(wParam)) *lo = s.info.min;
      if (auto* hi = reinterpret_cast<int*>(lParam)) *hi = s.info.max;
      return 0;
    case SBM_ENABLE_ARROWS: return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A second press or a double click during tracking must not restart it.
      if (s.tracker.active()) return 0;
      if (StyleOf(hwnd) & WS_TABSTOP) SetFocus(hwnd);
      // SetFocus runs focus handlers, which may destroy the window.
      if (!IsWindow(hwnd)) return 0;
      ScrollGeometry g = Layout(hwnd, s);
      // Captures the window handle by value and no reference to locals, so it does not depend on
      // this call's stack frame.
      auto notify = [hwnd](int code, int pos) { Tell(hwnd, code, pos); };
      if (!s.tracker.press(g, s.info, PointOf(lParam), notify) || !IsWindow(hwnd)) return 0;
      // Capture and timer start only once the tracker has taken the press and the window has
      // survived any notification.
      SetCapture(hwnd);
      SetTimer(hwnd, kRepeatTimer, kScrollFirstDelay, nullptr);
      Redraw(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (!s.tracker.active()) return 0;
      s.tracker.move(Layout(hwnd, s), s.info, PointOf(lParam));
      if (IsWindow(hwnd)) Redraw(hwnd);
      return 0;
    case WM_TIMER:
      if (wParam != kRepeatTimer) return 0;
      // A timer message may still arrive after the press ended; it stops the timer instead of
      // scrolling.
      if (!s.tracker.active()) {
        KillTimer(hwnd, kRepeatTimer);
        return 0;
      }
      // Switches from the longer first delay to the repeat delay. It comes before repeat, so if a
      // notification ends the press, the KillTimer in EndPress has the last word.
      SetTimer(hwnd, kRepeatTimer, kScrollRepeatDelay, nullptr);
      s.tracker.repeat(Layout(hwnd, s), s.info);
      if (IsWindow(hwnd)) Redraw(hwnd);
      return 0;
    case WM_LBUTTONUP:
      if (!s.tracker.active()) return 0;
      EndPress(hwnd, s);
      // Releasing sends WM_CAPTURECHANGED, whose EndPress finds the tracker already inactive.
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      EndPress(hwnd, s);
      // On WM_CAPTURECHANGED the capture has already moved, so only WM_CANCELMODE gives it up
      // here.
      if (msg == WM_CANCELMODE && GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_KEYDOWN: {
      int code = Key(wParam);
      if (code < 0) return DefWindowProc(hwnd, msg, wParam, lParam);
      // A key only informs the parent and leaves the bar's own position alone. The closing
      // SB_ENDSCROLL is skipped if the parent destroyed the bar.
      Tell(hwnd, code, 0);
      if (IsWindow(hwnd)) Tell(hwnd, SB_ENDSCROLL, 0);
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace tarn::win
