// "Static": draws its text (aligned, wrapped or cut with an ellipsis), an icon or a bitmap, a
// filled rectangle, a frame or an etched line; with SS_NOTIFY it tells its parent of clicks.
#include "platform/controls/static.h"

#include <string>

#include "platform/controls/control.h"
#include "platform/win/input.h"
#include "platform/win/system.h"
#include "platform/win/text.h"

namespace tarn::win {

namespace {

// Handles given by the application. There is no destructor, so the objects behind them are not
// deleted along with the state.
struct StaticState {
  HFONT font = nullptr;
  HICON icon = nullptr;
  HBITMAP bitmap = nullptr;
};

StateTable<StaticState>& States() {
  static auto& t = *new StateTable<StaticState>;
  return t;
}

DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & SS_TYPEMASK; }

// Asks for the background to be erased, because frames and etched lines cover only part of the
// client area.
void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// Builds the DrawText flags in layers: alignment from the type, then prefix, centring and
// ellipsis. The later layers replace word wrap with a single line, so SS_CENTER with
// SS_ENDELLIPSIS ends as DT_EXPANDTABS, DT_CENTER, DT_SINGLELINE and DT_END_ELLIPSIS.
UINT TextFormat(DWORD style) {
  UINT f = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: f |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: f |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: f |= DT_SINGLELINE; break;
    default: f |= DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) f |= DT_NOPREFIX;
  // DT_VCENTER works only together with DT_SINGLELINE, so wrapping has to go.
  if (style & SS_CENTERIMAGE) f = (f & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
  switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: f = (f & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE | DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: f = (f & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE | DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: f = (f & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE | DT_WORD_ELLIPSIS; break;
  }
  return f;
}

void PaintText(HWND hwnd, HDC dc, const StaticState& s, RECT r) {
  HBRUSH back = ControlColour(hwnd, dc, WM_CTLCOLORSTATIC);
  // Filled before the test for empty text, so that clearing the text also removes the old one from
  // the screen.
  if (back) FillRect(dc, &r, back);
  std::string text = WindowText(hwnd);
  if (text.empty()) return;
  SelectObject(dc, ControlFont(s.font));
  SetBkMode(dc, TRANSPARENT);
  // Set after ControlColour, so grey wins over a text colour chosen while WM_CTLCOLORSTATIC was
  // answered.
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawText(dc, text.c_str(), int(text.size()), &r, TextFormat(StyleOf(hwnd)));
}

void PaintImage(HWND hwnd, HDC dc, const StaticState& s, RECT r) {
  HBRUSH back = ControlColour(hwnd, dc, WM_CTLCOLORSTATIC);
  if (back) FillRect(dc, &r, back);
  bool centre = (StyleOf(hwnd) & SS_CENTERIMAGE) != 0;
  if (TypeOf(hwnd) == SS_ICON) {
    if (!s.icon) return;
    ICONINFO info{};
    // Used when the icon has no colour bitmap or its size cannot be read.
    int w = 32, h = 32;
    if (GetIconInfo(s.icon, &info) && info.hbmColor) {
      BITMAP bm{};
      if (GetObject(info.hbmColor, sizeof bm, &bm)) w = bm.bmWidth, h = bm.bmHeight;
    }
    // GetIconInfo creates both bitmaps for the caller; without these deletions each repaint would
    // leak them.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    // An image larger than the area gets a negative offset and is cut on both sides: 48 pixels in
    // 32 start at -8.
    int x = centre ? (r.right - w) / 2 : 0, y = centre ? (r.bottom - h) / 2 : 0;
    DrawIconEx(dc, x, y, s.icon, w, h, 0, nullptr, DI_NORMAL);
    return;
  }
  if (!s.bitmap) return;
  BITMAP bm{};
  if (!GetObject(s.bitmap, sizeof bm, &bm)) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, s.bitmap);
  int x = centre ? (r.right - bm.bmWidth) / 2 : 0, y = centre ? (r.bottom - bm.bmHeight) / 2 : 0;
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  // The bitmap must be out of the memory DC before that is deleted, and it can be selected into
  // only one DC at a time.
  SelectObject(mem, old);
  DeleteDC(mem);
}

// Creates a brush for this one frame and deletes it again, so nothing is left behind by a repaint.
void FrameWith(HDC dc, const RECT& r, int sysColour) {
  HBRUSH b = CreateSolidBrush(GetSysColor(sysColour));
  FrameRect(dc, &r, b);
  DeleteObject(b);
}

void Paint(HWND hwnd, HDC dc, StaticState& s) {
  RECT r;
  GetClientRect(hwnd, &r);
  DWORD style = StyleOf(hwnd);
  if (style & SS_SUNKEN) {
    // BF_ADJUST shrinks r to the inside of the edge, so whatever is drawn next stays clear of it.
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  }
  // Types listed here finish on their own and return; the remaining ones fall out of the switch to
  // PaintText.
  switch (style & SS_TYPEMASK) {
    case SS_ICON:
    case SS_BITMAP: PaintImage(hwnd, dc, s, r); return;
    case SS_BLACKRECT: FillSolid(dc, r, GetSysColor(COLOR_WINDOWFRAME)); return;
    case SS_GRAYRECT: FillSolid(dc, r, GetSysColor(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: FillSolid(dc, r, GetSysColor(COLOR_BTNHIGHLIGHT)); return;
    case SS_BLACKFRAME: FrameWith(dc, r, COLOR_WINDOWFRAME); return;
    case SS_GRAYFRAME: FrameWith(dc, r, COLOR_BTNSHADOW); return;
    case SS_WHITEFRAME: FrameWith(dc, r, COLOR_BTNHIGHLIGHT); return;
    case SS_ETCHEDHORZ: DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP); return;
    case SS_ETCHEDVERT: DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT); return;
    case SS_ETCHEDFRAME: DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT); return;
    case SS_OWNERDRAW: {
      DRAWITEMSTRUCT di{};
      // The structure lives on the stack, which is enough because SendMessage returns only after
      // the parent has drawn.
      di.CtlType = ODT_STATIC;
      di.CtlID = UINT(ControlId(hwnd));
      di.itemAction = ODA_DRAWENTIRE;
      di.itemState = IsWindowEnabled(hwnd) ? 0u : UINT(ODS_DISABLED);
      di.hwndItem = hwnd;
      di.hDC = dc;
      di.rcItem = r;
      if (HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
      return;
    }
  }
  PaintText(hwnd, dc, s, r);
}

// Puts a new handle in a slot and returns the previous one to the sender, since the control keeps
// no other reference to it and does not delete it.
template <typename H>
LRESULT Swap(HWND hwnd, H& slot, H value) {
  H old = slot;
  slot = value;
  Redraw(hwnd);
  return LRESULT(HandleValue(old));
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<StaticState> keep;
  LRESULT result;
  if (ControlPrologue(States(), hwnd, msg, wParam, lParam, &keep, Paint, &result)) return result;
  StaticState& s = *keep;
  // Comes before the switch, so a message taken here does not reach the cases below. It gets the
  // address of the font slot that PaintText reads.
  if (CaptionMessage(hwnd, msg, wParam, lParam, &s.font, TRUE, &result)) return result;
  switch (msg) {
    case WM_ENABLE:
      Redraw(hwnd);
      // Like the click notifications, this is sent only with SS_NOTIFY; the repaint happens either
      // way.
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyCommand(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
      return 0;
    case WM_STYLECHANGED:
    case WM_SIZE: Redraw(hwnd); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_LBUTTONDOWN:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyCommand(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyCommand(hwnd, STN_DBLCLK);
      return 0;
    case STM_SETICON: return Swap(hwnd, s.icon, HandleFrom<HICON>(wParam));
    case STM_GETICON: return LRESULT(HandleValue(s.icon));
    case STM_SETIMAGE:
      if (wParam == IMAGE_BITMAP) return Swap(hwnd, s.bitmap, HandleFrom<HBITMAP>(uintptr_t(lParam)));
      // Cursors share the icon's slot, so setting either one replaces the other, and STM_GETIMAGE
      // answers both types with the same handle.
      if (wParam == IMAGE_ICON || wParam == IMAGE_CURSOR)
        return Swap(hwnd, s.icon, HandleFrom<HICON>(uintptr_t(lParam)));
      return 0;
    case STM_GETIMAGE:
      if (wParam == IMAGE_BITMAP) return LRESULT(HandleValue(s.bitmap));
      if (wParam == IMAGE_ICON || wParam == IMAGE_CURSOR) return LRESULT(HandleValue(s.icon));
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace tarn::win
