// "msctls_progress32": a bar filled in proportion to its position within its range, in blocks
// or smooth (PBS_SMOOTH), left to right or bottom to top (PBS_VERTICAL).
#include <algorithm>

#include "platform/controls/control.h"
#include "platform/win/system.h"

namespace tarn::win {

namespace {

// Limits, position, step and colours of one bar. CLR_DEFAULT is kept as it is and resolved in
// Paint, so a bar without its own colours follows the system colours at each repaint.
struct ProgressState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
  COLORREF bar = CLR_DEFAULT;
  COLORREF back = CLR_DEFAULT;
};

// The table is allocated once and deliberately has no destructor run at exit, so it outlives other
// static objects.
StateTable<ProgressState>& States() {
  static auto& t = *new StateTable<ProgressState>;
  return t;
}

// std::clamp is undefined when its upper bound is below its lower one, hence the std::max: an
// inverted range 50..10 clamps to 50.
int Clamp(const ProgressState& s, int v) { return std::clamp(v, s.low, std::max(s.low, s.high)); }

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// Returns the position before the change, which is the answer to PBM_SETPOS and PBM_DELTAPOS. The
// comparison uses the clamped value, so pushing against a limit causes no repaint.
int SetPos(HWND hwnd, ProgressState& s, int pos) {
  int old = s.pos;
  s.pos = Clamp(s, pos);
  if (s.pos != old) Redraw(hwnd);
  return old;
}

LRESULT SetRange(HWND hwnd, ProgressState& s, int low, int high) {
  // Read before the limits are overwritten. Each limit is cut to 16 bits here, low word first, and
  // the DWORD cast keeps a set top bit from sign-extending.
  LRESULT old = LRESULT(DWORD(MAKELPARAM(s.low, s.high)));
  s.low = low;
  s.high = high;
  // A narrower range can leave the position outside it, so it is pulled back in.
  s.pos = Clamp(s, s.pos);
  Redraw(hwnd);
  return old;
}

void Paint(HWND hwnd, HDC dc, const ProgressState& s) {
  RECT r;
  GetClientRect(hwnd, &r);
  FillSolid(dc, r, s.back == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : s.back);
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  InflateRect(&r, -1, -1);
  DWORD style = StyleOf(hwnd);
  bool vertical = (style & PBS_VERTICAL) != 0;
  int length = vertical ? r.bottom - r.top : r.right - r.left;
  // Widened first, since the distance between two int limits can exceed an int.
  int64_t range = int64_t(s.high) - s.low;
  if (length <= 0 || range <= 0) return;
  // Multiplies before dividing to keep the fraction: 200 pixels, range 0..50 and position 20 give
  // 80.
  int filled = int(int64_t(length) * (s.pos - s.low) / range);
  COLORREF bar = s.bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : s.bar;
  // Takes distances from the start of the bar, so the callers need not care about direction; a
  // vertical bar is measured upwards from the bottom.
  auto part = [&](int from, int to) {
    RECT p = r;
    if (vertical) {
      p.bottom = r.bottom - from;
      p.top = r.bottom - to;
    } else {
      p.left = r.left + from;
      p.right = r.left + to;
    }
    FillSolid(dc, p, bar);
  };
  if (style & PBS_SMOOTH) {
    part(0, filled);
    return;
  }
  int thick = vertical ? r.right - r.left : r.bottom - r.top;
  // A thickness of 12 gives blocks of 8 with gaps of 2, starting at 0, 10, 20. With 25 pixels
  // filled the third block is still drawn whole, to 28; only the end of the bar cuts a block.
  int block = std::max(2, thick * 2 / 3), gap = 2;
  for (int at = 0; at < filled; at += block + gap) part(at, std::min(at + block, length));
}

}  // namespace

LRESULT ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ProgressState> keep;
  LRESULT result;
  if (ControlPrologue(States(), hwnd, msg, wParam, lParam, &keep, Paint, &result)) return result;
  ProgressState& s = *keep;
  switch (msg) {
    case WM_STYLECHANGED:
    case WM_SIZE: Redraw(hwnd); return 0;
    // The words are unsigned, so this form carries limits from 0 to 65535; PBM_SETRANGE32 also
    // takes negative ones.
    case PBM_SETRANGE: return SetRange(hwnd, s, int(LOWORD(lParam)), int(HIWORD(lParam)));
    case PBM_SETRANGE32: return SetRange(hwnd, s, int(int32_t(wParam)), int(int32_t(lParam)));
    case PBM_GETRANGE:
      // The structure is optional; the return value depends on wParam alone.
      if (auto* r = reinterpret_cast<PBRANGE*>(lParam)) *r = {s.low, s.high};
      return wParam ? s.low : s.high;
    case PBM_SETPOS: return SetPos(hwnd, s, int(int32_t(wParam)));
    case PBM_DELTAPOS: return SetPos(hwnd, s, s.pos + int(int32_t(wParam)));
    case PBM_GETPOS: return s.pos;
    case PBM_SETSTEP: {
      int old = s.step;
      s.step = int(int32_t(wParam));
      return old;
    }
    case PBM_STEPIT: {
      int next = s.pos + s.step;
      // Past the end the bar starts over from the beginning.
      if (next > s.high) next = s.low + (next - s.high) % std::max(1, s.high - s.low);
      // Stepping below the start goes to the end: with 0..100, position 5 and step -10 land on
      // 100.
      if (next < s.low) next = s.high;
      return SetPos(hwnd, s, next);
    }
    case PBM_SETBARCOLOR: {
      COLORREF old = s.bar;
      s.bar = COLORREF(lParam);
      Redraw(hwnd);
      return LRESULT(old);
    }
    case PBM_SETBKCOLOR: {
      COLORREF old = s.back;
      s.back = COLORREF(lParam);
      Redraw(hwnd);
      return LRESULT(old);
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace tarn::win
