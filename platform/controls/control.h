// What every predefined control shares (internal): private per-window state, notifications to
// the parent, the paint DC (the caller's or BeginPaint's), colours from the parent and fonts.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/controls/controls.h"
#include "platform/win/gdi.h"
#include "platform/win/message.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace tarn::win {

// Per-window state of one control kind, keyed by window handle, so that the control works
// under any class name and leaves GWL_USERDATA to its owner. A handler keeps its shared
// pointer for the whole message, so a window destroyed by a notification does not pull the
// state from under it; the entry goes at WM_NCDESTROY.
template <typename State>
class StateTable {
 public:
  std::shared_ptr<State> get(HWND hwnd) {
    auto& slot = map_[HandleValue(hwnd)];
    if (!slot) slot = std::make_shared<State>();
    return slot;
  }
  std::shared_ptr<State> find(HWND hwnd) const {
    auto it = map_.find(HandleValue(hwnd));
    return it == map_.end() ? nullptr : it->second;
  }
  void erase(HWND hwnd) { map_.erase(HandleValue(hwnd)); }

 private:
  std::unordered_map<uintptr_t, std::shared_ptr<State>> map_;
};

// The start every control's procedure shares. At WM_NCDESTROY the state goes (and the answer
// is DefWindowProc's); for any other message *keep holds the state for the whole message.
// WM_PAINT and WM_PRINTCLIENT paint into the caller's DC or BeginPaint's, and WM_ERASEBKGND
// is left to the paint. True when the message was one of these, with its answer in *result.
template <typename State, typename PaintFn>
bool ControlPrologue(StateTable<State>& table, HWND hwnd, UINT msg, WPARAM wParam,
                     LPARAM lParam, std::shared_ptr<State>* keep, PaintFn paint,
                     LRESULT* result);

// The font and text messages of a control that draws its caption in a font of its own:
// WM_SETFONT (redrawn when lParam asks), WM_GETFONT and WM_SETTEXT (redrawn, erasing as the
// control's own redraws do). True when the message was one of them, with its answer in *result.
bool CaptionMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HFONT* font, BOOL erase,
                    LRESULT* result);

int ControlId(HWND hwnd);
DWORD StyleOf(HWND hwnd);
// WM_COMMAND to the parent with the control's id and the code.
void NotifyCommand(HWND hwnd, UINT code);
// WM_NOTIFY to the parent; fills the header's sender fields.
LRESULT NotifyParent(HWND hwnd, NMHDR* header, UINT code);
// The brush the parent answers to WM_CTLCOLOR*, with the system's defaults when it has none;
// the DC gets the parent's text and background colours.
HBRUSH ControlColour(HWND hwnd, HDC dc, UINT message);
// The font a control draws with: its own, or the default GUI font.
HFONT ControlFont(HFONT font);

// WM_PAINT's DC: the one in wParam (the caller paints through a memory DC) or BeginPaint's.
class PaintDc {
 public:
  PaintDc(HWND hwnd, WPARAM wParam);
  ~PaintDc();
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_ = nullptr;
  bool own_ = false;
  PAINTSTRUCT ps_;
  int saved_ = 0;
};

template <typename State, typename PaintFn>
bool ControlPrologue(StateTable<State>& table, HWND hwnd, UINT msg, WPARAM wParam,
                     LPARAM lParam, std::shared_ptr<State>* keep, PaintFn paint,
                     LRESULT* result) {
  *result = 0;
  if (msg == WM_NCDESTROY) {
    table.erase(hwnd);
    *result = DefWindowProc(hwnd, msg, wParam, lParam);
    return true;
  }
  *keep = table.get(hwnd);
  switch (msg) {
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      PaintDc p(hwnd, wParam);
      if (p.dc()) paint(hwnd, p.dc(), **keep);
      return true;
    }
    case WM_ERASEBKGND: *result = 1; return true;
  }
  return false;
}

// Average character metrics of a font, measured on the screen.
struct FontMetrics {
  int height = 0;
  int ascent = 0;
  int aveWidth = 0;
  double advance[256] = {};
};
const FontMetrics& MetricsOf(HFONT font);

// Small drawing helpers of our classic look.
void FillSolid(HDC dc, const RECT& r, COLORREF colour);
void DrawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour);

// Message-cracking helpers.
inline POINT PointOf(LPARAM l) { return {GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }

// Each control's window procedure.
LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT TreeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace tarn::win
