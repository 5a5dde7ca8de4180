// "Button": push buttons, check boxes (two and three states), radio buttons and group boxes.
// A click is a press and a release inside the button, or Space pressed and released while it
// has the focus; the automatic styles change their own check state before BN_CLICKED.
#include <algorithm>
#include <string>

#include "platform/controls/control.h"
#include "platform/win/input.h"
#include "platform/win/system.h"
#include "platform/win/text.h"

namespace tarn::win {

namespace {

// Keeps one ButtonState per window and drives both painting and input from it. ButtonProc hands a
// message first to ControlPrologue and CaptionMessage, then handles what they leave. Mouse and
// Space input move the pushed, tracking and spaceDown flags, and a completed press ends in Click,
// which updates the automatic styles and then notifies the owner. Paint picks a drawing routine by
// button type and reads the state without changing it. Calls out to other windows can destroy the
// button, so the procedure shares ownership of the state and tests IsWindow at the points where it
// must go on using the window.
struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;    // drawn pressed
  bool focus = false;
  bool tracking = false;  // the mouse pressed it and holds the capture
  bool spaceDown = false;
  HFONT font = nullptr;
};

// The table is allocated once and not deleted, so it stays usable for windows torn down while the
// program exits.
StateTable<ButtonState>& States() {
  static auto& t = *new StateTable<ButtonState>;
  return t;
}

// The type is a number in the low style bits, not a set of flags, so it must be compared as a
// whole.
DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

bool IsCheckBox(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
         type == BS_AUTO3STATE;
}
bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool IsThreeState(DWORD type) { return type == BS_3STATE || type == BS_AUTO3STATE; }

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// Asks DefWindowProc directly, which bypasses ButtonProc. The buffer has one byte more than the
// text for the terminating NUL, and the final resize drops it again.
std::string TextOf(HWND hwnd) {
  int n = int(DefWindowProc(hwnd, WM_GETTEXTLENGTH, 0, 0));
  std::string s(size_t(n) + 1, '\0');
  DefWindowProc(hwnd, WM_GETTEXT, WPARAM(n + 1), reinterpret_cast<LPARAM>(s.data()));
  s.resize(size_t(n));
  return s;
}

UINT HorizontalFormat(DWORD style, UINT fallback) {
  // BS_CENTER is BS_LEFT and BS_RIGHT together, so it doubles as the mask for both bits. With
  // neither bit set no case matches and the caller's default applies.
  switch (style & BS_CENTER) {
    case BS_LEFT: return DT_LEFT;
    case BS_RIGHT: return DT_RIGHT;
    case BS_CENTER: return DT_CENTER;
  }
  return fallback;
}

// Draws the caption centred vertically in r; returns the rectangle the text covers.
RECT Caption(HDC dc, HWND hwnd, RECT r, UINT align, bool enabled) {
  std::string text = TextOf(hwnd);
  DWORD style = StyleOf(hwnd);
  UINT format = align | ((style & BS_MULTILINE) ? UINT(DT_WORDBREAK) : UINT(DT_SINGLELINE));
  RECT calc = r;
  DrawText(dc, text.c_str(), int(text.size()), &calc, format | DT_CALCRECT);
  int h = calc.bottom - calc.top, w = calc.right - calc.left;
  RECT out = r;
  // Text 13 high in a rectangle 20 high starts 3 down. Text taller than the rectangle starts at
  // its top instead of above it.
  out.top = r.top + std::max(0, int(r.bottom - r.top - h) / 2);
  out.bottom = out.top + h;
  if (align == DT_CENTER) {
    out.left = r.left + (r.right - r.left - w) / 2;
  } else if (align == DT_RIGHT) {
    out.left = r.right - w;
  }
  out.right = out.left + w;
  SetBkMode(dc, TRANSPARENT);
  // Keeps the full width of r, because DrawText does the horizontal alignment itself; out carries
  // the narrower rectangle for the caller.
  RECT draw = r;
  draw.top = out.top;
  draw.bottom = out.bottom + 1;
  if (!enabled) {
    // Disabled text is drawn twice: a highlight copy one pixel down and right, then the grey text
    // over it. The order matters, since the grey must end up on top.
    RECT emboss = draw;
    OffsetRect(&emboss, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawText(dc, text.c_str(), int(text.size()), &emboss, format);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  DrawText(dc, text.c_str(), int(text.size()), &draw, format);
  return out;
}

void PaintPush(HWND hwnd, HDC dc, const ButtonState& s, RECT r, bool enabled) {
  HBRUSH back = ControlColour(hwnd, dc, WM_CTLCOLORBTN);
  FillRect(dc, &r, back);
  if (TypeOf(hwnd) == BS_DEFPUSHBUTTON) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    // The default button's frame takes the outermost pixel, so the face, text and focus rectangle
    // that follow are laid out inside it.
    InflateRect(&r, -1, -1);
  }
  RECT face = r;
  if (s.pushed) {
    FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &face, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    DrawEdge(dc, &face, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
  RECT text = r;
  InflateRect(&text, -4, -2);
  if (s.pushed) OffsetRect(&text, 1, 1);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  Caption(dc, hwnd, text, HorizontalFormat(StyleOf(hwnd), DT_CENTER), enabled);
  if (s.focus) {
    RECT f = r;
    InflateRect(&f, -3, -3);
    DrawFocusRect(dc, &f);
  }
}

// Our check mark: a tick three pixels thick inside the 9 by 9 interior at (x, y).
void CheckMark(HDC dc, int x, int y, COLORREF c) {
  // Draws the same tick three times, a row lower each time. The first pass runs from (x+1, y+3)
  // down to (x+3, y+5) and up to (x+8, y).
  for (int t = 0; t < 3; t++) {
    DrawLine(dc, x + 1, y + 3 + t, x + 3, y + 5 + t, c);
    DrawLine(dc, x + 3, y + 5 + t, x + 8, y + t, c);
  }
}

void PaintBox(HDC dc, const RECT& box, UINT check, bool pushed, bool enabled) {
  RECT r = box;
  // BF_ADJUST shrinks r to the inside of the two-pixel edge. A box of 13 leaves 13 - 4 = 9, the
  // size CheckMark draws for.
  DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  bool plain = pushed || !enabled || check == BST_INDETERMINATE;
  FillSolid(dc, r, GetSysColor(plain ? COLOR_BTNFACE : COLOR_WINDOW));
  if (check == BST_CHECKED || check == BST_INDETERMINATE) {
    int colour = (!enabled || check == BST_INDETERMINATE) ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT;
    CheckMark(dc, r.left, r.top, GetSysColor(colour));
  }
}

void PaintRadio(HDC dc, const RECT& box, UINT check, bool pushed, bool enabled) {
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HBRUSH face = CreateSolidBrush(GetSysColor(pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
  HGDIOBJ op = SelectObject(dc, dark), ob = SelectObject(dc, face);
  Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
  // The old pen and brush go back before the new ones are deleted, as GDI objects must not be
  // deleted while selected into a device context.
  SelectObject(dc, op);
  SelectObject(dc, ob);
  DeleteObject(dark);
  DeleteObject(face);
  if (check != BST_CHECKED) return;
  COLORREF ink = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW);
  HPEN pen = CreatePen(PS_SOLID, 1, ink);
  HBRUSH dot = CreateSolidBrush(ink);
  op = SelectObject(dc, pen);
  ob = SelectObject(dc, dot);
  // For a box from 0 to 13 the centre is (0 + 13 - 1) / 2 = 6, so the dot's rectangle runs from 4
  // to 8.
  int cx = (box.left + box.right - 1) / 2, cy = (box.top + box.bottom - 1) / 2;
  Ellipse(dc, cx - 2, cy - 2, cx + 2, cy + 2);
  SelectObject(dc, op);
  SelectObject(dc, ob);
  DeleteObject(pen);
  DeleteObject(dot);
}

void PaintCheck(HWND hwnd, HDC dc, const ButtonState& s, RECT r, bool enabled) {
  HBRUSH back = ControlColour(hwnd, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &r, back);
  DWORD style = StyleOf(hwnd);
  constexpr int kBox = 13;
  bool right = (style & BS_LEFTTEXT) != 0;
  int top = r.top + std::max(0, int(r.bottom - r.top - kBox) / 2);
  // The right edge is a placeholder here; the next line derives it from left, whichever side the
  // box is on.
  RECT box{right ? r.right - kBox : r.left, top, 0, top + kBox};
  box.right = box.left + kBox;
  if (IsRadio(TypeOf(hwnd))) {
    PaintRadio(dc, box, s.check, s.pushed, enabled);
  } else {
    PaintBox(dc, box, s.check, s.pushed, enabled);
  }
  RECT text = r;
  if (right) {
    text.right -= kBox + 4;
  } else {
    text.left += kBox + 4;
  }
  RECT covered = Caption(dc, hwnd, text, HorizontalFormat(style, DT_LEFT), enabled);
  // An empty caption covers no width and gets no focus rectangle. Otherwise the rectangle grows by
  // a pixel and is cut back to the client area.
  if (s.focus && covered.right > covered.left) {
    InflateRect(&covered, 1, 1);
    IntersectRect(&covered, &covered, &r);
    DrawFocusRect(dc, &covered);
  }
}

void PaintGroup(HWND hwnd, HDC dc, RECT r, bool enabled) {
  HBRUSH back = ControlColour(hwnd, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &r, back);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  RECT frame = r;
  // The frame starts half a text line down, so that the caption sits across its top edge.
  frame.top += tm.tmHeight / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  std::string text = TextOf(hwnd);
  if (text.empty()) return;
  SIZE sz;
  GetTextExtentPoint32(dc, text.data(), int(text.size()), &sz);
  RECT label{r.left + 7, r.top, r.left + 9 + sz.cx + 2, r.top + tm.tmHeight};
  // Wipes the stretch of frame behind the caption, so it has to come after DrawEdge and before the
  // text.
  FillRect(dc, &label, back);
  label.left += 2;
  Caption(dc, hwnd, label, DT_LEFT, enabled);
}

void Paint(HWND hwnd, HDC dc, const ButtonState& s) {
  RECT r;
  GetClientRect(hwnd, &r);
  SelectObject(dc, ControlFont(s.font));
  bool enabled = IsWindowEnabled(hwnd);
  DWORD type = TypeOf(hwnd);
  if (type == BS_GROUPBOX) {
    PaintGroup(hwnd, dc, r, enabled);
  } else if (IsCheckBox(type) || IsRadio(type)) {
    PaintCheck(hwnd, dc, s, r, enabled);
  } else {
    PaintPush(hwnd, dc, s, r, enabled);
  }
}

// Values above the third state count as checked, and so does the third state on a button that has
// just two.
UINT ClampCheck(HWND hwnd, WPARAM value) {
  UINT v = UINT(value);
  if (v > BST_INDETERMINATE) v = BST_CHECKED;
  if (v == BST_INDETERMINATE && !IsThreeState(TypeOf(hwnd))) v = BST_CHECKED;
  return v;
}

// Push buttons and group boxes have no check state and ignore the call. An unchanged value causes
// no redraw.
void SetCheck(HWND hwnd, ButtonState& s, WPARAM value) {
  DWORD type = TypeOf(hwnd);
  if (!IsCheckBox(type) && !IsRadio(type)) return;
  UINT v = ClampCheck(hwnd, value);
  if (v == s.check) return;
  s.check = v;
  Redraw(hwnd);
}

// An automatic radio button that becomes checked clears the others of its group.
void UncheckGroup(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  for (HWND other = GetNextDlgGroupItem(parent, hwnd, FALSE); other && other != hwnd;) {
    // The successor is fetched before any message goes to this window, whose handler could change
    // the group.
    HWND next = GetNextDlgGroupItem(parent, other, FALSE);
    // The type bits mean something else in other window classes, so the window must also report
    // itself as a radio button before it is sent BM_SETCHECK.
    if ((StyleOf(other) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
        (SendMessage(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) {
      SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    // A group walk that stays on the same window would otherwise loop for ever.
    if (next == other) break;
    other = next;
  }
}

void Click(HWND hwnd, ButtonState& s) {
  switch (TypeOf(hwnd)) {
    case BS_AUTOCHECKBOX: SetCheck(hwnd, s, s.check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED); break;
    // Steps through 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
    case BS_AUTO3STATE: SetCheck(hwnd, s, (s.check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
      SetCheck(hwnd, s, BST_CHECKED);
      UncheckGroup(hwnd);
      break;
  }
  // Unchecking the group sends messages to other windows, and their handlers may have destroyed
  // this one. The notification comes last so that an owner asking for the check state gets the new
  // value.
  if (IsWindow(hwnd)) NotifyCommand(hwnd, BN_CLICKED);
}

void SetPushed(HWND hwnd, ButtonState& s, bool pushed) {
  if (s.pushed == pushed) return;
  s.pushed = pushed;
  Redraw(hwnd);
}

LRESULT DialogCode(HWND hwnd) {
  DWORD type = TypeOf(hwnd);
  if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (type == BS_GROUPBOX) return DLGC_STATIC;
  return DLGC_BUTTON;
}

bool InClient(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  return PtInRect(&r, PointOf(lParam));
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ButtonState> keep;
  LRESULT result;
  if (ControlPrologue(States(), hwnd, msg, wParam, lParam, &keep, Paint, &result)) return result;
  ButtonState& s = *keep;
  if (CaptionMessage(hwnd, msg, wParam, lParam, &s.font, FALSE, &result)) return result;
  switch (msg) {
    case WM_ENABLE:
    case WM_STYLECHANGED:
      Redraw(hwnd);
      return 0;
    case WM_GETDLGCODE: return DialogCode(hwnd);
    case WM_SETFOCUS:
      s.focus = true;
      Redraw(hwnd);
      if (StyleOf(hwnd) & BS_NOTIFY) NotifyCommand(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s.focus = false;
      // Losing the focus abandons a Space press without a click; the later key release finds
      // spaceDown clear.
      if (s.spaceDown) {
        s.spaceDown = false;
        SetPushed(hwnd, s, false);
      }
      // The tracking flag is left for the WM_CAPTURECHANGED case to clear.
      if (s.tracking && GetCapture() == hwnd) ReleaseCapture();
      Redraw(hwnd);
      if (StyleOf(hwnd) & BS_NOTIFY) NotifyCommand(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (TypeOf(hwnd) == BS_GROUPBOX) return 0;
      SetFocus(hwnd);
      // Moving the focus runs handlers in other windows, which may destroy this one before it
      // takes the capture.
      if (!IsWindow(hwnd)) return 0;
      SetCapture(hwnd);
      s.tracking = true;
      SetPushed(hwnd, s, true);
      return 0;
    case WM_MOUSEMOVE:
      // While the mouse is held, the button pops up when the pointer leaves it and goes down again
      // when it returns.
      if (s.tracking) SetPushed(hwnd, s, InClient(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP: {
      if (!s.tracking) return 0;
      bool inside = InClient(hwnd, lParam);
      // Cleared before the capture is released, so that WM_CAPTURECHANGED finds no press to
      // cancel. Clearing spaceDown as well keeps a held Space from clicking a second time.
      s.tracking = false;
      s.spaceDown = false;
      SetPushed(hwnd, s, false);
      if (GetCapture() == hwnd) ReleaseCapture();
      if (inside && IsWindow(hwnd)) Click(hwnd, s);
      return 0;
    }
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      if (s.tracking) {
        s.tracking = false;
        SetPushed(hwnd, s, false);
        if (msg == WM_CANCELMODE && GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && TypeOf(hwnd) != BS_GROUPBOX) {
        // A held key repeats WM_KEYDOWN; the repeats must not press the button again.
        if (!s.spaceDown) {
          s.spaceDown = true;
          SetPushed(hwnd, s, true);
        }
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
      if (wParam == VK_SPACE && s.spaceDown) {
        s.spaceDown = false;
        // Read before SetPushed clears it. If the button was no longer down, or the mouse still
        // holds it, releasing Space does not click.
        bool wasPushed = s.pushed;
        SetPushed(hwnd, s, false);
        if (wasPushed && !s.tracking) Click(hwnd, s);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case BM_GETCHECK: return LRESULT(s.check);
    case BM_SETCHECK: SetCheck(hwnd, s, wParam); return 0;
    case BM_GETSTATE:
      // The check value uses the low two bits and the flags lie above it: checked with the focus
      // is 1 | 8 = 9.
      return LRESULT(s.check | (s.pushed ? UINT(BST_PUSHED) : 0u) | (s.focus ? UINT(BST_FOCUS) : 0u));
    case BM_SETSTATE: SetPushed(hwnd, s, wParam != 0); return 0;
    case BM_SETSTYLE: {
      // Replaces the low word, which holds the button styles, and keeps the general window styles
      // in the high word.
      DWORD style = (StyleOf(hwnd) & ~DWORD(0xFFFF)) | DWORD(LOWORD(wParam));
      SetWindowLongPtr(hwnd, GWL_STYLE, LONG_PTR(int32_t(style)));
      if (lParam) Redraw(hwnd);
      return 0;
    }
    case BM_CLICK:
      if (IsWindowEnabled(hwnd)) Click(hwnd, s);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace tarn::win
