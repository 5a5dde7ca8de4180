// What every predefined control shares: notifications, colours, fonts, the paint DC.
#include "platform/controls/control.h"

#include <string>

#include "platform/win/system.h"
#include "platform/win/text.h"

namespace tarn::win {

// Gives the controls' window procedures their common plumbing: font messages, notifications to the
// parent, colours, and drawing. PaintDc brackets one paint: ControlPrologue builds it, hands its
// DC to the control's paint function, and the destructor undoes what was selected. A null or dead
// font handle becomes the default GUI font before it is measured. The font cache inside MetricsOf
// is the state that outlives a call.
bool CaptionMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HFONT* font, BOOL erase,
                    LRESULT* result) {
  switch (msg) {
    case WM_SETFONT:
      *font = HandleFrom<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, erase);
      *result = 0;
      return true;
    case WM_GETFONT: *result = LRESULT(HandleValue(*font)); return true;
    case WM_SETTEXT:
      *result = DefWindowProc(hwnd, msg, wParam, lParam);
      // Comes after DefWindowProc has taken the new text, so the repaint does not show the old
      // caption.
      InvalidateRect(hwnd, nullptr, erase);
      return true;
  }
  return false;
}

int ControlId(HWND hwnd) { return int(GetWindowLongPtr(hwnd, GWLP_ID)); }

DWORD StyleOf(HWND hwnd) { return DWORD(GetWindowLongPtr(hwnd, GWL_STYLE)); }

void NotifyCommand(HWND hwnd, UINT code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  // The id shares wParam with the code, id in the low word, so it is cut to 16 bits: an id of -1
  // arrives as 0xFFFF.
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(ControlId(hwnd) & 0xFFFF, int(code)),
              LPARAM(HandleValue(hwnd)));
}

LRESULT NotifyParent(HWND hwnd, NMHDR* header, UINT code) {
  header->hwndFrom = hwnd;
  header->idFrom = UINT_PTR(ControlId(hwnd));
  header->code = code;
  HWND parent = GetParent(hwnd);
  if (!parent) return 0;
  return SendMessage(parent, WM_NOTIFY, WPARAM(header->idFrom), reinterpret_cast<LPARAM>(header));
}

HBRUSH ControlColour(HWND hwnd, HDC dc, UINT message) {
  HWND parent = GetParent(hwnd);
  WPARAM w = WPARAM(HandleValue(dc));
  LPARAM l = LPARAM(HandleValue(hwnd));
  HBRUSH brush = nullptr;
  if (parent) brush = HandleFrom<HBRUSH>(uintptr_t(SendMessage(parent, message, w, l)));
  // Reached both without a parent and when the parent answers null.
  if (!brush) brush = HandleFrom<HBRUSH>(uintptr_t(DefWindowProc(hwnd, message, w, l)));
  return brush;
}

HFONT ControlFont(HFONT font) {
  if (font && GetObjectType(font) == OBJ_FONT) return font;
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

PaintDc::PaintDc(HWND hwnd, WPARAM wParam) : hwnd_(hwnd) {
  if (wParam) {
    dc_ = HandleFrom<HDC>(wParam);
    saved_ = SaveDC(dc_);
    return;
  }
  own_ = true;
  dc_ = BeginPaint(hwnd, &ps_);
  if (dc_) saved_ = SaveDC(dc_);
}

PaintDc::~PaintDc() {
  // Must come before EndPaint, which gives up the DC.
  if (dc_ && saved_) RestoreDC(dc_, saved_);
  // Painting may have destroyed the window, hence the IsWindow test.
  if (own_ && IsWindow(hwnd_)) EndPaint(hwnd_, &ps_);
}

const FontMetrics& MetricsOf(HFONT font) {
  // Allocated once and not freed, so no exit-time destructor runs. Map nodes stay put when the
  // table grows, which keeps returned references valid.
  static auto& cache = *new std::unordered_map<uintptr_t, FontMetrics>;
  font = ControlFont(font);
  auto [it, fresh] = cache.try_emplace(HandleValue(font));
  if (!fresh) return it->second;
  FontMetrics& m = it->second;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  m.height = tm.tmHeight;
  m.ascent = tm.tmAscent;
  m.aveWidth = tm.tmAveCharWidth;
  // Advances to a sixty-fourth of a pixel, from a run of each character.
  for (int c = 0; c < 256; c++) {
    // Extents are whole pixels, so one character would lose its fraction: 64 copies measuring 416
    // pixels give 6.5 each.
    std::string run(64, char(c));
    SIZE sz;
    GetTextExtentPoint32(dc, run.data(), 64, &sz);
    m.advance[c] = sz.cx / 64.0;
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return m;
}

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void DrawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  // A pen still selected into a DC cannot be deleted properly, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace tarn::win
