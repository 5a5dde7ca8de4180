// Scroll bars: the window scroll bars of WS_HSCROLL / WS_VSCROLL windows, drawn and tracked in
// the non-client area, and the geometry, painting and tracking that the "ScrollBar" control
// shares with them.
#pragma once

#include <functional>

#include "platform/win/constants.h"

namespace tarn::win {

enum : int { SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3 };
enum : int {
  SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2,
  SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5,
  SB_TOP = 6, SB_LEFT = 6, SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8,
};
enum : UINT {
  SIF_RANGE = 0x01, SIF_PAGE = 0x02, SIF_POS = 0x04, SIF_DISABLENOSCROLL = 0x08,
  SIF_TRACKPOS = 0x10, SIF_ALL = 0x17,
};
enum : UINT { ESB_ENABLE_BOTH = 0, ESB_DISABLE_BOTH = 3 };
// Scroll-bar control messages; SB_CTL requests travel to the control through them.
enum : UINT {
  SBM_SETPOS = 0x00E0, SBM_GETPOS = 0x00E1, SBM_SETRANGE = 0x00E2, SBM_SETRANGEREDRAW = 0x00E6,
  SBM_GETRANGE = 0x00E3, SBM_ENABLE_ARROWS = 0x00E4, SBM_SETSCROLLINFO = 0x00E9,
  SBM_GETSCROLLINFO = 0x00EA,
};

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);

// ---- shared by the window scroll bars and the "ScrollBar" control ----

// Auto-repeat while an arrow or the page area is held: the first repeat, then every period.
constexpr UINT kScrollFirstDelay = 200;
constexpr UINT kScrollRepeatDelay = 50;
constexpr int kScrollMinThumb = 8;

struct ScrollState {
  int min = 0;
  int max = 100;
  int page = 0;
  int pos = 0;
  int trackPos = 0;
  bool tracking = false;
  bool disabled = false;
};

// Applies a SCROLLINFO with the clamping rules; returns the new position.
int ApplyScrollInfo(ScrollState& s, const SCROLLINFO& info);
void ReadScrollInfo(const ScrollState& s, SCROLLINFO* info);

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct ScrollGeometry {
  RECT bar;          // the whole bar
  bool vertical = true;
  int arrow = 0;     // length of each arrow button
  int thumbStart = 0;  // offset of the thumb from the bar's start; 0 when there is none
  int thumbLength = 0;
};

ScrollGeometry ScrollLayout(const RECT& bar, bool vertical, const ScrollState& s, int pos);
ScrollPart ScrollHit(const ScrollGeometry& g, POINT p);
// The position a thumb dragged so that it starts at thumbStart stands for.
int ScrollPosFromThumb(const ScrollGeometry& g, const ScrollState& s, int thumbStart);
void PaintScrollBar(HDC dc, const ScrollGeometry& g, ScrollPart pressed, bool enabled,
                    HBRUSH trackBrush);

// One press on a bar, from button down to button up: sends the scroll codes through notify
// (code, position) and keeps the track position in the state it is given.
class ScrollTracker {
 public:
  using Notify = std::function<void(int code, int pos)>;
  // Starts a press at p; false when p hits no part.
  bool press(const ScrollGeometry& g, ScrollState& s, POINT p, Notify notify);
  void move(const ScrollGeometry& g, ScrollState& s, POINT p);
  // The auto-repeat timer: repeats the pressed arrow or page while the pointer stays over it.
  void repeat(const ScrollGeometry& g, ScrollState& s);
  void release(ScrollState& s);
  bool active() const { return part_ != ScrollPart::None; }
  ScrollPart pressed() const { return hot_ ? part_ : ScrollPart::None; }

 private:
  void send(int code, int pos);
  ScrollPart part_ = ScrollPart::None;
  bool hot_ = false;
  POINT last_;
  int grab_ = 0;  // pointer offset inside the thumb
  Notify notify_;
};

// Internal: the non-client part of the default window procedure.
void PaintWindowScrollBars(HWND hwnd, HDC windowDc);
RECT WindowScrollBarRect(HWND hwnd, int bar);  // window coordinates; empty when absent
void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen);

}  // namespace tarn::win
