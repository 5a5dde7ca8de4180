// Scroll bars: clamping, geometry, painting and press tracking shared by the window scroll bars
// and the "ScrollBar" control, and the window scroll bars themselves.
#include "platform/win/scrollbars.h"

#include <algorithm>

#include "platform/win/desktop.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/paint.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace tarn::win {

// ---- clamping ----

static int MaxPos(const ScrollState& s) { return s.max - std::max(s.page - 1, 0); }

// The order matters: the range limits the page, and range and page together limit the position.
// With a range of 0 to 100 and a page of 10, the last position is 91, so a request for 95 is
// stored and returned as 91. Fields whose flag is missing keep their values but are still clamped
// again to the new limits.
int ApplyScrollInfo(ScrollState& s, const SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    s.min = info.nMin;
    // A maximum below the minimum collapses to a range of one value, so the clamps below get
    // ordered bounds.
    s.max = std::max(info.nMax, info.nMin);
  }
  // nPage is unsigned; a value above the int maximum would turn negative in the cast.
  if (info.fMask & SIF_PAGE) s.page = int(std::min<UINT>(info.nPage, 0x7FFFFFFF));
  // Counted in 64 bits, because a range spanning all of int holds more values than int can
  // express.
  int64_t range = int64_t(s.max) - s.min + 1;
  s.page = int(std::clamp<int64_t>(s.page, 0, range));
  if (info.fMask & SIF_POS) s.pos = info.nPos;
  s.pos = std::clamp(s.pos, s.min, std::max(s.min, MaxPos(s)));
  // During a thumb drag the tracked position belongs to the pointer, so a program setting the
  // position meanwhile doesn't disturb it.
  if (!s.tracking) s.trackPos = s.pos;
  return s.pos;
}

// Writes just the fields the mask asks for; the rest of the caller's structure stays as it was.
void ReadScrollInfo(const ScrollState& s, SCROLLINFO* info) {
  if (info->fMask & SIF_RANGE) {
    info->nMin = s.min;
    info->nMax = s.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = UINT(s.page);
  if (info->fMask & SIF_POS) info->nPos = s.pos;
  // Outside a drag the tracked position reads as the ordinary one.
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.tracking ? s.trackPos : s.pos;
}

// ---- geometry ----

static int Along(const ScrollGeometry& g, POINT p) {
  return g.vertical ? p.y - g.bar.top : p.x - g.bar.left;
}

static int Length(const ScrollGeometry& g) {
  return g.vertical ? g.bar.bottom - g.bar.top : g.bar.right - g.bar.left;
}

// Splits the bar into two arrows, a track and a thumb, as offsets from the bar's start. The
// position is passed apart from the state so that a drag can show the tracked one. A thumbLength
// of 0 means no thumb, which hit testing and painting both rely on.
ScrollGeometry ScrollLayout(const RECT& bar, bool vertical, const ScrollState& s, int pos) {
  ScrollGeometry g;
  g.bar = bar;
  g.vertical = vertical;
  int len = Length(g);
  int thick = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  // On a short bar the arrows share the length: 20 long and 17 thick gives two arrows of 10 and no
  // track.
  g.arrow = std::max(0, std::min(thick, len / 2));
  int track = len - 2 * g.arrow;
  int64_t range = int64_t(s.max) - s.min + 1;
  // A page covering the whole range leaves nothing to scroll, so there is no thumb either.
  if (s.disabled || range <= 1 || s.page >= range || track <= 0) return g;
  // The thumb takes the page's share of the track, but no less than kScrollMinThumb: a page of 1
  // in a range of 100 on a track of 100 gives 8, not 1. Without a page it is as long as the bar is
  // thick.
  int thumb = s.page ? int(std::max<int64_t>(int64_t(track) * s.page / range, kScrollMinThumb))
                     : std::min(thick, track);
  if (thumb > track) return g;
  int steps = MaxPos(s) - s.min;
  g.thumbLength = thumb;
  g.thumbStart = g.arrow;
  if (steps > 0) {
    int at = std::clamp(pos, s.min, MaxPos(s)) - s.min;
    // Adding half the divisor rounds to the nearest pixel. With arrows of 17, a track of 100, a
    // thumb of 8 and positions 0 to 99, position 50 gives (92 * 50 + 49) / 99 = 46, so the thumb
    // starts at 63.
    g.thumbStart += int((int64_t(track - thumb) * at + steps / 2) / steps);
  }
  return g;
}

// Tests from the bar's start to its end, so each comparison can assume the earlier ones failed.
// The arrows come before the thumb test: a bar without a thumb still reports its arrows, while its
// track hits nothing.
ScrollPart ScrollHit(const ScrollGeometry& g, POINT p) {
  if (!PtInRect(&g.bar, p)) return ScrollPart::None;
  int at = Along(g, p), len = Length(g);
  if (at < g.arrow) return ScrollPart::LineUp;
  if (at >= len - g.arrow) return ScrollPart::LineDown;
  if (g.thumbLength == 0) return ScrollPart::None;
  if (at < g.thumbStart) return ScrollPart::PageUp;
  if (at < g.thumbStart + g.thumbLength) return ScrollPart::Thumb;
  return ScrollPart::PageDown;
}

// The inverse of the thumb placement in ScrollLayout, rounded the same way. In the example there,
// a start of 63 is 46 pixels into 92 free ones, and (46 * 99 + 46) / 92 gives position 50 back.
int ScrollPosFromThumb(const ScrollGeometry& g, const ScrollState& s, int thumbStart) {
  int free = Length(g) - 2 * g.arrow - g.thumbLength;
  int steps = MaxPos(s) - s.min;
  if (free <= 0 || steps <= 0) return s.min;
  // A pointer pulled beyond either end holds the thumb at the first or last position.
  int64_t off = std::clamp(thumbStart - g.arrow, 0, free);
  return s.min + int((off * steps + free / 2) / free);
}

// ---- painting ----

static void Arrow(HDC dc, const RECT& r, bool vertical, bool forward, bool enabled, bool down) {
  // A pressed arrow moves one pixel right and down with its button.
  int cx = (r.left + r.right) / 2 + (down ? 1 : 0), cy = (r.top + r.bottom) / 2 + (down ? 1 : 0);
  int size = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
  POINT pts[3];
  if (vertical) {
    // The tip lies half the size past the centre and the base a full size behind it. In a button
    // 17 square the size is 4 and the centre 8, so a down arrow has its tip at 10 and its base at
    // 6.
    int tip = forward ? cy + size / 2 : cy - size / 2, base = forward ? tip - size : tip + size;
    pts[0] = {cx, tip};
    pts[1] = {cx - size, base};
    pts[2] = {cx + size, base};
  } else {
    int tip = forward ? cx + size / 2 : cx - size / 2, base = forward ? tip - size : tip + size;
    pts[0] = {tip, cy};
    pts[1] = {base, cy - size};
    pts[2] = {base, cy + size};
  }
  COLORREF c = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  HPEN pen = CreatePen(PS_SOLID, 1, c);
  HBRUSH brush = CreateSolidBrush(c);
  HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, brush);
  Polygon(dc, pts, 3);
  // The old pen and brush go back first, since objects must not be deleted while selected into a
  // DC.
  SelectObject(dc, op);
  SelectObject(dc, ob);
  DeleteObject(pen);
  DeleteObject(brush);
}

static void Button(HDC dc, RECT r, bool pressed) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (pressed) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  }
}

// The classic track: a checker of the highlight and face colours.
static HBRUSH DitherBrush() {
  static HBRUSH brush = nullptr;
  // The brush is built once and kept; it is built again if the handle no longer names a brush.
  if (brush && GetObjectType(brush) == OBJ_BRUSH) return brush;
  HDC screen = GetDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(screen, 8, 8);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bm);
  COLORREF a = GetSysColor(COLOR_BTNHIGHLIGHT), b = GetSysColor(COLOR_BTNFACE);
  // An even side length lets the checker continue without a seam where the tiles meet.
  for (int y = 0; y < 8; y++) {
    for (int x = 0; x < 8; x++) SetPixel(dc, x, y, ((x + y) & 1) ? a : b);
  }
  // The bitmap has to leave the DC before a brush is made from it.
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  brush = CreatePatternBrush(bm);
  DeleteObject(bm);
  return brush;
}

// Paints back to front: the track, the darkened page area while it is held, the thumb, then both
// arrows. The thumb has no pressed look.
void PaintScrollBar(HDC dc, const ScrollGeometry& g, ScrollPart pressed, bool enabled,
                    HBRUSH trackBrush) {
  const RECT& b = g.bar;
  int len = Length(g);
  // Turns two offsets along the bar into a rectangle across its full thickness, so the code below
  // needs no separate vertical and horizontal cases.
  auto span = [&](int from, int to) {
    RECT r = b;
    if (g.vertical) {
      r.top = b.top + from;
      r.bottom = b.top + to;
    } else {
      r.left = b.left + from;
      r.right = b.left + to;
    }
    return r;
  };
  RECT track = span(g.arrow, len - g.arrow);
  // A null trackBrush selects the classic dithered track.
  FillRect(dc, &track, trackBrush ? trackBrush : DitherBrush());
  if (g.thumbLength) {
    HBRUSH dark = GetSysColorBrush(COLOR_3DDKSHADOW);
    if (pressed == ScrollPart::PageUp) {
      RECT r = span(g.arrow, g.thumbStart);
      FillRect(dc, &r, dark);
    } else if (pressed == ScrollPart::PageDown) {
      RECT r = span(g.thumbStart + g.thumbLength, len - g.arrow);
      FillRect(dc, &r, dark);
    }
    Button(dc, span(g.thumbStart, g.thumbStart + g.thumbLength), false);
  }
  // Without a thumb there is nothing to scroll, so the arrows are greyed even on an enabled bar.
  bool live = enabled && g.thumbLength > 0;
  RECT first = span(0, g.arrow), last = span(len - g.arrow, len);
  Button(dc, first, pressed == ScrollPart::LineUp);
  Arrow(dc, first, g.vertical, false, live, pressed == ScrollPart::LineUp);
  Button(dc, last, pressed == ScrollPart::LineDown);
  Arrow(dc, last, g.vertical, true, live, pressed == ScrollPart::LineDown);
}

// ---- tracking ----

void ScrollTracker::send(int code, int pos) {
  if (notify_) notify_(code, pos);
}

// The part, pointer and callback are stored before the first code goes out, because the callback
// runs at once and may look at the tracker, for instance to paint the pressed button. The state is
// not touched after a send, here or in move and release, as the receiver may destroy its owner.
bool ScrollTracker::press(const ScrollGeometry& g, ScrollState& s, POINT p, Notify notify) {
  ScrollPart part = ScrollHit(g, p);
  if (part == ScrollPart::None) return false;
  part_ = part;
  hot_ = true;
  last_ = p;
  notify_ = std::move(notify);
  switch (part) {
    case ScrollPart::Thumb:
      // Remembering where the thumb was gripped keeps it from jumping to the pointer on the first
      // move.
      grab_ = Along(g, p) - g.thumbStart;
      s.tracking = true;
      s.trackPos = s.pos;
      break;
    case ScrollPart::LineUp: send(SB_LINEUP, 0); break;
    case ScrollPart::LineDown: send(SB_LINEDOWN, 0); break;
    case ScrollPart::PageUp: send(SB_PAGEUP, 0); break;
    case ScrollPart::PageDown: send(SB_PAGEDOWN, 0); break;
    case ScrollPart::None: break;
  }
  return true;
}

// Drags the thumb, or for other parts notes whether the pointer is still on the pressed part.
// Sliding off pauses the repeat and lifts the button; sliding back resumes both.
void ScrollTracker::move(const ScrollGeometry& g, ScrollState& s, POINT p) {
  last_ = p;
  if (part_ == ScrollPart::None) return;
  if (part_ == ScrollPart::Thumb) {
    int pos = ScrollPosFromThumb(g, s, Along(g, p) - grab_);
    // Several pixels can map to one position; the code is sent only when the position changes.
    if (pos == s.trackPos) return;
    s.trackPos = pos;
    send(SB_THUMBTRACK, pos);
    return;
  }
  hot_ = ScrollHit(g, p) == part_;
}

// Called on each timer tick with a fresh layout. A held thumb falls to the default case and sends
// nothing.
void ScrollTracker::repeat(const ScrollGeometry& g, ScrollState&) {
  if (!hot_) return;
  switch (part_) {
    case ScrollPart::LineUp: send(SB_LINEUP, 0); break;
    case ScrollPart::LineDown: send(SB_LINEDOWN, 0); break;
    // The page keeps turning until the thumb reaches the pointer.
    case ScrollPart::PageUp:
      // hot_ changes only when the pointer moves, but the thumb moves with each page, so the last
      // pointer position is tested against the new layout.
      if (ScrollHit(g, last_) == ScrollPart::PageUp) send(SB_PAGEUP, 0);
      break;
    case ScrollPart::PageDown:
      if (ScrollHit(g, last_) == ScrollPart::PageDown) send(SB_PAGEDOWN, 0);
      break;
    default: break;
  }
}

// Ends the press; a second call does nothing. The tracker is made idle and the callback moved out
// before anything is sent, so a receiver that calls back in finds no press active. A thumb sends
// its final position ahead of SB_ENDSCROLL.
void ScrollTracker::release(ScrollState& s) {
  if (part_ == ScrollPart::None) return;
  ScrollPart part = part_;
  part_ = ScrollPart::None;
  hot_ = false;
  Notify notify = std::move(notify_);
  notify_ = nullptr;
  if (part == ScrollPart::Thumb) {
    s.tracking = false;
    if (notify) notify(SB_THUMBPOSITION, s.trackPos);
  }
  if (notify) notify(SB_ENDSCROLL, 0);
}

// ---- window scroll bars ----

static bool HasBar(const Window& w, int bar) {
  return (w.style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

// The bars lie just outside the client area, on its right and below it. Subtracting the window's
// corner puts the client rectangle in window coordinates, where the window's own corner is (0, 0).
RECT WindowScrollBarRect(HWND hwnd, int bar) {
  Window* w = FindWindow(hwnd);
  if (!w || (bar != SB_VERT && bar != SB_HORZ) || !HasBar(*w, bar)) return {};
  RECT c = w->client;
  OffsetRect(&c, -w->rect.left, -w->rect.top);
  if (bar == SB_VERT) return {c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
  return {c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

// The caller must have checked that the window exists and that bar is SB_HORZ or SB_VERT, which
// index the scroll array. During a drag the tracked position is laid out, so the thumb follows the
// pointer even if the program leaves the position alone.
static ScrollGeometry WindowBarLayout(HWND hwnd, int bar) {
  Window* w = FindWindow(hwnd);
  const ScrollState& s = w->scroll[bar];
  return ScrollLayout(WindowScrollBarRect(hwnd, bar), bar == SB_VERT, s,
                      s.tracking ? s.trackPos : s.pos);
}

// The press in progress, living on the stack of TrackWindowScrollBar.
struct WindowTrack {
  HWND hwnd = nullptr;
  int bar = 0;
  ScrollTracker tracker;
};
// Set only while that function runs, and cleared before it returns. It tells painting which bar is
// pressed and keeps a second press from starting inside the first.
static WindowTrack* activeTrack = nullptr;

// The DC must cover the whole window, with its origin at the window's corner.
void PaintWindowScrollBars(HWND hwnd, HDC dc) {
  Window* w = FindWindow(hwnd);
  if (!w) return;
  bool enabled = !(w->style & WS_DISABLED);
  for (int bar : {SB_VERT, SB_HORZ}) {
    if (!HasBar(*w, bar)) continue;
    ScrollPart pressed = ScrollPart::None;
    if (activeTrack && activeTrack->hwnd == hwnd && activeTrack->bar == bar) {
      pressed = activeTrack->tracker.pressed();
    }
    PaintScrollBar(dc, WindowBarLayout(hwnd, bar), pressed, enabled, nullptr);
  }
  // Each bar stops at the client area's edge, which leaves a square between them that neither
  // paints.
  if (HasBar(*w, SB_VERT) && HasBar(*w, SB_HORZ)) {
    RECT v = WindowScrollBarRect(hwnd, SB_VERT), h = WindowScrollBarRect(hwnd, SB_HORZ);
    RECT corner{v.left, h.top, v.right, h.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

static void RepaintBars(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  if (!w || !IsReallyVisible(hwnd)) return;
  HDC dc = GetWindowDC(hwnd);
  PaintWindowScrollBars(hwnd, dc);
  ReleaseDC(hwnd, dc);
}

// Gives the coordinates WindowScrollBarRect uses, so pointer and layout can be compared.
static POINT InWindow(HWND hwnd, POINT screen) {
  POINT o = WindowOrigin(hwnd);
  return {screen.x - o.x, screen.y - o.y};
}

// Runs its own message loop from button down until the press ends, and returns only then. The
// window is looked up again after each message, since the scroll messages run program code that
// may destroy it.
void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen) {
  constexpr UINT_PTR kTimer = 0xFFF0;
  if (!FindWindow(hwnd) || activeTrack) return;
  WindowTrack t;
  t.hwnd = hwnd;
  t.bar = bar;
  UINT msgId = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  auto notify = [hwnd, msgId](int code, int pos) {
    // The position shares wParam with the code and keeps only 16 bits. For larger ranges a program
    // can read SIF_TRACKPOS while handling SB_THUMBTRACK.
    SendMessage(hwnd, msgId, MAKEWPARAM(code, pos), 0);
  };
  ScrollGeometry g = WindowBarLayout(hwnd, bar);
  // Set before the press, which already sends the first scroll message and may cause a repaint.
  activeTrack = &t;
  if (!t.tracker.press(g, FindWindow(hwnd)->scroll[bar], InWindow(hwnd, screen), notify)) {
    activeTrack = nullptr;
    return;
  }
  SetCapture(hwnd);
  SetTimer(hwnd, kTimer, kScrollFirstDelay, nullptr);
  RepaintBars(hwnd);
  // Losing the capture to another window ends the press just as a button release does.
  while (t.tracker.active() && FindWindow(hwnd) && GetCapture() == hwnd) {
    MSG msg;
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // The quit message was taken from the queue here, so it is posted again for the outer loop
      // to see.
      PostQuitMessage(int(msg.wParam));
      break;
    }
    Window* w = FindWindow(hwnd);
    if (!w) break;
    switch (msg.message) {
      case WM_MOUSEMOVE:
        t.tracker.move(WindowBarLayout(hwnd, bar), w->scroll[bar], InWindow(hwnd, msg.pt));
        RepaintBars(hwnd);
        break;
      case WM_LBUTTONUP:
        t.tracker.release(w->scroll[bar]);
        break;
      case WM_TIMER:
        if (msg.hwnd == hwnd && msg.wParam == kTimer) {
          // Setting the same timer again replaces the longer first delay with the repeat period.
          SetTimer(hwnd, kTimer, kScrollRepeatDelay, nullptr);
          t.tracker.repeat(WindowBarLayout(hwnd, bar), w->scroll[bar]);
          RepaintBars(hwnd);
          break;
        }
        // Other timers, including the window's own, keep running during the press.
        DispatchMessage(&msg);
        break;
      case WM_KEYDOWN:
        // Escape ends the press like letting go of the button; a dragged thumb stays at its last
        // tracked position.
        if (msg.wParam == VK_ESCAPE) t.tracker.release(w->scroll[bar]);
        break;
      default:
        // Other mouse and keyboard input is dropped while the button is held; painting and the
        // rest go through.
        if ((msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK) ||
            (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSDEADCHAR)) {
          break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
  }
  activeTrack = nullptr;
  if (Window* w = FindWindow(hwnd)) {
    // Does nothing after a normal release. When the loop ended through a lost capture or a quit,
    // it sends the closing codes and clears the drag state.
    t.tracker.release(w->scroll[bar]);
    KillTimer(hwnd, kTimer);
    // The capture may belong to another window by now and is then left alone.
    if (GetCapture() == hwnd) ReleaseCapture();
    RepaintBars(hwnd);
  }
}

// ---- the Win32 entry points ----

static bool ForControl(HWND hwnd, int bar) { return bar == SB_CTL && FindWindow(hwnd); }

// A control keeps its own state, so SB_CTL requests are sent on to it as a message. For window
// bars the result is the position after clamping, which may differ from the one asked for.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (!info) return 0;
  if (ForControl(hwnd, bar)) {
    return int(SendMessage(hwnd, SBM_SETSCROLLINFO, WPARAM(redraw), reinterpret_cast<LPARAM>(info)));
  }
  Window* w = FindWindow(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  int pos = ApplyScrollInfo(w->scroll[bar], *info);
  if (redraw) RepaintBars(hwnd);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (!info) return FALSE;
  if (ForControl(hwnd, bar)) {
    return SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) ? TRUE : FALSE;
  }
  Window* w = FindWindow(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
  ReadScrollInfo(w->scroll[bar], info);
  return TRUE;
}

// The old position is read first because it is the result. A failed lookup also gives 0, so 0
// alone doesn't tell the two apart.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO old;
  old.fMask = SIF_POS;
  if (!GetScrollInfo(hwnd, bar, &old)) return 0;
  SCROLLINFO si;
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si;
  si.fMask = SIF_POS;
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

// Only the range is passed, yet page and position may shrink to fit it in ApplyScrollInfo.
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = min;
  si.nMax = max;
  if (!FindWindow(hwnd)) return FALSE;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
  // Either pointer may be null when the caller wants just one limit.
  if (min) *min = si.nMin;
  if (max) *max = si.nMax;
  return TRUE;
}

// For SB_CTL the window is itself the scroll bar and is shown or hidden whole. Otherwise the style
// bits decide whether a bar exists.
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  Window* w = FindWindow(hwnd);
  if (!w) return FALSE;
  if (bar == SB_CTL) {
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  // Values other than SB_VERT and SB_HORZ, such as SB_BOTH, select both bars.
  DWORD bits = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL | WS_HSCROLL;
  DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  if (style == w->style) return TRUE;
  SetWindowLongPtr(hwnd, GWL_STYLE, LONG_PTR(int32_t(style)));
  // Nothing moves or resizes; SWP_FRAMECHANGED has the frame worked out again, so the client area
  // gives up or regains the bar's strip.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

}  // namespace tarn::win
