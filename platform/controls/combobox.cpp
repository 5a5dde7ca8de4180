// "ComboBox": a list of strings with a selection field, in three styles: CBS_SIMPLE (an edit
// over an always-shown list), CBS_DROPDOWN (an edit and a button that drops the list) and
// CBS_DROPDOWNLIST (a field showing the selection and the button). The dropped list is a
// popup window of its own ("ComboLBox") that holds the mouse while it is open and scrolls
// with its own window scroll bar.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/control.h"
#include "platform/win/desktop.h"
#include "platform/win/input.h"
#include "platform/win/system.h"
#include "platform/win/text.h"

namespace tarn::win {

namespace {

// Holds the strings, selection and drop state of a combo box in one ComboState, shared by three
// window procedures: ComboBoxProc for the box, EditChildProc for its edit and ComboListProc for
// the list. The list has no rows of its own; its ListState names the combo box, and through that
// it finds the state to paint and change. Drop shows the popup and gives it the capture, so mouse
// input then reaches the list, and Close undoes this and tells the owner. Selection changes meet
// in SetSel, whose notify argument separates the user's choices from those made by messages.
constexpr int kEditId = 1001;
constexpr int kListId = 1000;
constexpr int kDefaultMinVisible = 30;

struct Item {
  std::string text;
  LPARAM data = 0;
};

struct ComboState {
  std::vector<Item> items;
  // An index into items, or -1 for no selection; inserting and deleting rows shift it so that it
  // stays on the same item.
  int sel = -1;
  int hot = -1;  // the highlighted row of the dropped list
  int top = 0;   // the list's first shown row
  bool dropped = false;
  bool openingPress = false;  // the press that opened the list has not been released yet
  bool buttonDown = false;
  bool focus = false;
  bool scrolling = false;  // the list's scroll bar is being tracked
  int minVisible = kDefaultMinVisible;
  int itemHeight = 0;  // 0: from the font
  int droppedHeight = 0;
  HFONT font = nullptr;
  HWND edit = nullptr;
  // A child window in the simple style, otherwise a popup that the combo box destroys itself.
  HWND list = nullptr;
};

// The way back from a list window to its combo box. The handle is null until Create sets it, and
// ComboListProc gives messages default handling until then.
struct ListState {
  HWND combo = nullptr;
};

StateTable<ComboState>& States() {
  static auto& t = *new StateTable<ComboState>;
  return t;
}

StateTable<ListState>& Lists() {
  static auto& t = *new StateTable<ListState>;
  return t;
}

// The style is a number in the low two bits. A value of 0 is neither simple nor a drop-down list,
// so it behaves as CBS_DROPDOWN, which is also how Create treats it.
DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & 3; }
bool Simple(HWND hwnd) { return Kind(hwnd) == CBS_SIMPLE; }
bool DropList(HWND hwnd) { return Kind(hwnd) == CBS_DROPDOWNLIST; }

int ItemHeight(const ComboState& s) {
  return s.itemHeight > 0 ? s.itemHeight : MetricsOf(s.font).height + 2;
}
// With a font 13 high a row is 15 and the field 21, the extra 6 leaving room for the edges above
// and below.
int FieldHeight(const ComboState& s) { return ItemHeight(s) + 6; }
int Count(const ComboState& s) { return int(s.items.size()); }

RECT ButtonRect(HWND hwnd, const ComboState& s) {
  RECT r;
  GetClientRect(hwnd, &r);
  if (Simple(hwnd)) return {};
  int w = GetSystemMetrics(SM_CXVSCROLL);
  // In a client area 100 wide with a scroll bar width of 16 the button runs from 82 to 98. The
  // simple style has no button and returned an empty rectangle above.
  return {r.right - 2 - w, 2, r.right - 2, std::min<LONG>(r.bottom, FieldHeight(s)) - 2};
}

RECT FieldRect(HWND hwnd, const ComboState& s) {
  RECT r;
  GetClientRect(hwnd, &r);
  RECT b = ButtonRect(hwnd, s);
  int right = Simple(hwnd) ? r.right - 2 : b.left;
  return {2, 2, right, FieldHeight(s) - 2};
}

// An empty list still counts as one row, so that it drops with a visible height. With 50 items and
// a limit of 30 the answer is 30.
int ListRows(const ComboState& s) {
  return std::max(1, std::min(Count(s), std::max(1, s.minVisible)));
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// Several notifications may follow one another, and the owner may destroy the combo box while
// handling an earlier one.
void Tell(HWND combo, UINT code) {
  if (IsWindow(combo)) NotifyCommand(combo, code);
}

std::string SelectedText(const ComboState& s) {
  return s.sel >= 0 && s.sel < Count(s) ? s.items[size_t(s.sel)].text : "";
}

void ShowSelectionInEdit(const ComboState& s) {
  if (!s.edit) return;
  std::string t = SelectedText(s);
  SendMessage(s.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
  // 0 to -1 selects the whole text, so that typing replaces it.
  SendMessage(s.edit, EM_SETSEL, 0, -1);
}

void ListScrollBar(const ComboState& s) {
  if (!s.list) return;
  RECT c;
  GetClientRect(s.list, &c);
  int visible = std::max(1, int(c.bottom) / std::max(1, ItemHeight(s)));
  bool need = Count(s) > visible;
  DWORD style = StyleOf(s.list);
  // Touches the style just when the need for a bar changes. SWP_FRAMECHANGED makes the window work
  // out its frame again, without which the client area would not make room for the bar.
  // ComboListProc calls this function again on WM_SIZE, and by then the style already matches.
  if (need != ((style & WS_VSCROLL) != 0)) {
    SetWindowLongPtr(s.list, GWL_STYLE, LONG_PTR(int32_t(need ? style | WS_VSCROLL : style & ~WS_VSCROLL)));
    SetWindowPos(s.list, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  if (!need) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // The range is that of row indexes, and the page shortens the travel: with 50 rows and 10
  // visible the last position is 49 - 10 + 1 = 40, the same limit as in ScrollListTo.
  si.nMax = Count(s) - 1;
  si.nPage = UINT(visible);
  si.nPos = s.top;
  SetScrollInfo(s.list, SB_VERT, &si, TRUE);
}

// Counts whole rows: a client height of 100 with rows of 15 gives 6. The result is at least 1, so
// paging and scrolling limits stay usable for a very low list. The list window must exist.
int VisibleListRows(const ComboState& s) {
  RECT c;
  GetClientRect(s.list, &c);
  return std::max(1, int(c.bottom) / std::max(1, ItemHeight(s)));
}

void ScrollListTo(ComboState& s, int top) {
  int maxTop = std::max(0, Count(s) - VisibleListRows(s));
  top = std::clamp(top, 0, maxTop);
  // Returning early when nothing moves avoids a needless repaint of the list.
  if (top == s.top) return;
  s.top = top;
  ListScrollBar(s);
  InvalidateRect(s.list, nullptr, FALSE);
}

// Scrolls as little as possible: with 10 rows visible from row 0, asking for row 12 makes row 3
// the first. A row of -1 leaves the list where it is.
void ShowRow(ComboState& s, int row) {
  if (row < 0) return;
  int vis = VisibleListRows(s);
  if (row < s.top) ScrollListTo(s, row);
  if (row >= s.top + vis) ScrollListTo(s, row - vis + 1);
}

void Layout(HWND hwnd, ComboState& s) {
  RECT r;
  GetClientRect(hwnd, &r);
  RECT f = FieldRect(hwnd, s);
  if (s.edit) {
    SetWindowPos(s.edit, nullptr, f.left, f.top, f.right - f.left, f.bottom - f.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // A simple list fills what the field leaves of the client area. A popup list gets its place in
  // Drop instead.
  if (Simple(hwnd) && s.list) {
    SetWindowPos(s.list, nullptr, 0, FieldHeight(s), r.right, std::max<LONG>(0, r.bottom - FieldHeight(s)),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ListScrollBar(s);
  }
}

// Selection changes by the user tell CBN_SELCHANGE.
void SetSel(HWND hwnd, ComboState& s, int index, bool notify) {
  // An index out of range clears the selection; it is not pulled back to the nearest row.
  if (index < -1 || index >= Count(s)) index = -1;
  bool changed = index != s.sel;
  s.sel = index;
  s.hot = index;
  // Runs even when the index is unchanged, so text typed into the edit is replaced by the selected
  // item's.
  ShowSelectionInEdit(s);
  Redraw(hwnd);
  if (s.list) {
    ShowRow(s, index);
    InvalidateRect(s.list, nullptr, FALSE);
  }
  // Comes last, when the state is complete, because the owner may query or even destroy the combo
  // box from its handler.
  if (notify && changed) Tell(hwnd, CBN_SELCHANGE);
}

void Close(HWND hwnd, ComboState& s, bool accept) {
  if (!s.dropped) return;
  // Cleared before the capture is released: the list answers WM_CAPTURECHANGED by cancelling while
  // dropped is set, and would otherwise enter this function again and turn an accepted choice into
  // a cancelled one.
  s.dropped = false;
  s.openingPress = false;
  s.buttonDown = false;
  if (GetCapture() == s.list) ReleaseCapture();
  ShowWindow(s.list, SW_HIDE);
  Redraw(hwnd);
  // Arrow keys move the selection along with the highlight, so the two differ here when the mouse
  // moved the highlight. The owner hears CBN_SELCHANGE first, then CBN_SELENDOK, then CBN_CLOSEUP.
  if (accept && s.hot >= 0 && s.hot != s.sel) SetSel(hwnd, s, s.hot, true);
  Tell(hwnd, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
  Tell(hwnd, CBN_CLOSEUP);
}

void Drop(HWND hwnd, ComboState& s, bool byMouse) {
  if (s.dropped || Simple(hwnd) || !s.list) return;
  // The owner hears of it before the list maps, so it can size or fill it.
  Tell(hwnd, CBN_DROPDOWN);
  // The owner's handler may have destroyed either window.
  if (!IsWindow(hwnd) || !IsWindow(s.list)) return;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  // The 2 covers the one-pixel border above and below: 30 rows of 15 give 452.
  int h = ListRows(s) * ItemHeight(s) + 2;
  int y = wr.bottom;
  // Opens upwards when the list would run off the screen and fits above. On a screen 768 high, a
  // box from 579 to 600 with a list of 452 would end at 1052, so the list starts at 579 - 452 =
  // 127.
  if (y + h > GetSystemMetrics(SM_CYSCREEN) && wr.top - h >= 0) y = wr.top - h;
  s.hot = s.sel;
  s.top = 0;
  SetWindowPos(s.list, HWND_TOP, wr.left, y, wr.right - wr.left, h,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  ListScrollBar(s);
  // Has to follow the resizing, as the number of visible rows is read from the list's client area.
  ShowRow(s, s.sel);
  s.dropped = true;
  s.openingPress = byMouse;
  // With the capture, presses outside the list reach ComboListProc too, which is how it learns
  // that it should close.
  SetCapture(s.list);
  Redraw(hwnd);
  InvalidateRect(s.list, nullptr, FALSE);
}

int FindString(const ComboState& s, WPARAM start, const char* text, bool exact) {
  if (!text) return int(CB_ERR);
  int n = Count(s);
  int from = int(int32_t(start));
  size_t len = strlen(text);
  for (int k = 1; k <= n; k++) {
    // Starts with the row after the given one and wraps, trying the given row last: with 4 rows
    // and a start of 1 the order is 2, 3, 0, 1. A start out of range, such as -1, searches from
    // row 0.
    int i = from < 0 || from >= n ? k - 1 : (from + k) % n;
    const std::string& t = s.items[size_t(i)].text;
    // Both comparisons ignore case. The prefix form compares as many characters as text has, so an
    // empty text matches the first row tried.
    bool match = exact ? strcasecmp(t.c_str(), text) == 0 : strncasecmp(t.c_str(), text, len) == 0;
    if (match) return i;
  }
  return int(CB_ERR);
}

int Insert(HWND hwnd, ComboState& s, int index, const char* text) {
  Item it;
  it.text = text ? text : "";
  // A negative index means the function picks the place: the end, or the sorted position with
  // CBS_SORT. An equal string goes after those already there.
  if (index < 0) {
    index = Count(s);
    if (StyleOf(hwnd) & CBS_SORT) {
      index = 0;
      while (index < Count(s) && strcasecmp(s.items[size_t(index)].text.c_str(), it.text.c_str()) <= 0) {
        index++;
      }
    }
  }
  if (index > Count(s)) return int(CB_ERR);
  s.items.insert(s.items.begin() + index, it);
  // Keeps the selection on the same item: with row 2 selected, an insertion at row 1 makes it 3.
  // No selection, -1, stays as it is.
  if (s.sel >= index) s.sel++;
  if (s.list) {
    ListScrollBar(s);
    InvalidateRect(s.list, nullptr, FALSE);
  }
  return index;
}

void Step(HWND hwnd, ComboState& s, int delta, bool absolute = false) {
  if (Count(s) == 0) return;
  int base = s.dropped ? s.hot : s.sel;
  // Without a selection a step in either direction lands on the first row. Otherwise the move
  // stops at the ends: from row 3 of 5, a step of 29 gives row 4.
  int next = absolute ? delta : std::clamp(base < 0 ? (delta > 0 ? 0 : 0) : base + delta, 0, Count(s) - 1);
  next = std::clamp(next, 0, Count(s) - 1);
  // The selection changes at once, with a notification, even while the list is dropped.
  SetSel(hwnd, s, next, true);
}

// Keys the combo box answers itself, whether they reach it or its edit; false: not one of them.
bool Key(HWND hwnd, ComboState& s, WPARAM key, bool alt) {
  if ((key == VK_DOWN || key == VK_UP) && alt) {
    if (s.dropped) {
      Close(hwnd, s, true);
    } else {
      Drop(hwnd, s, false);
    }
    return true;
  }
  switch (key) {
    case VK_F4:
      if (s.dropped) {
        Close(hwnd, s, true);
      } else {
        Drop(hwnd, s, false);
      }
      return true;
    case VK_DOWN: Step(hwnd, s, 1); return true;
    case VK_UP: Step(hwnd, s, -1); return true;
    case VK_RETURN:
    case VK_ESCAPE:
      // With the list closed these keys are left unhandled, so the caller gives them their usual
      // treatment.
      if (!s.dropped) return false;
      Close(hwnd, s, key == VK_RETURN);
      return true;
  }
  // A drop-down with an edit leaves the remaining keys to the edit, where they move the caret.
  if (!DropList(hwnd) && !Simple(hwnd)) return false;
  switch (key) {
    case VK_HOME: Step(hwnd, s, 0, true); return true;
    case VK_END: Step(hwnd, s, Count(s) - 1, true); return true;
    // A page is one row less than the list shows, so one row carries over from page to page.
    case VK_PRIOR: Step(hwnd, s, -(ListRows(s) - 1)); return true;
    case VK_NEXT: Step(hwnd, s, ListRows(s) - 1); return true;
  }
  return false;
}

void PaintArrowButton(HDC dc, RECT b, bool pressed, bool enabled) {
  FillRect(dc, &b, GetSysColorBrush(COLOR_BTNFACE));
  if (pressed) {
    FrameRect(dc, &b, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    RECT e = b;
    DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
  }
  int cx = (b.left + b.right) / 2 + (pressed ? 1 : 0), cy = (b.top + b.bottom) / 2 + (pressed ? 1 : 0);
  COLORREF c = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  // Builds the arrow from four shrinking lines: from cx - 3 to cx + 4, then cx - 2 to cx + 3, and
  // so on down to the tip.
  for (int i = 0; i < 4; i++) DrawLine(dc, cx - 3 + i, cy - 1 + i, cx + 4 - i, cy - 1 + i, c);
}

void Paint(HWND hwnd, HDC dc, ComboState& s) {
  RECT r;
  GetClientRect(hwnd, &r);
  bool enabled = IsWindowEnabled(hwnd);
  HBRUSH back = ControlColour(hwnd, dc, WM_CTLCOLOREDIT);
  // Read after ControlColour, since the window that answers WM_CTLCOLOREDIT may have set the text
  // colour in dc. A disabled box ignores that colour.
  COLORREF ink = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  FillRect(dc, &r, Simple(hwnd) ? GetSysColorBrush(COLOR_BTNFACE) : back);
  RECT frame{0, 0, r.right, std::min<LONG>(r.bottom, FieldHeight(s))};
  DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
  RECT f = FieldRect(hwnd, s);
  if (DropList(hwnd)) {
    FillRect(dc, &f, back);
    RECT t = f;
    InflateRect(&t, -1, -1);
    // While the list is open the highlight belongs to its rows, so the field is drawn plain.
    bool lit = s.focus && !s.dropped;
    if (lit) FillSolid(dc, t, GetSysColor(COLOR_HIGHLIGHT));
    SelectObject(dc, ControlFont(s.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
    std::string text = SelectedText(s);
    RECT tr = t;
    tr.left += 2;
    DrawText(dc, text.c_str(), int(text.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (lit) DrawFocusRect(dc, &t);
  }
  if (!Simple(hwnd)) PaintArrowButton(dc, ButtonRect(hwnd, s), s.dropped || s.buttonDown, enabled);
}

void PaintList(HWND list, HDC dc, ComboState& s) {
  RECT c;
  GetClientRect(list, &c);
  FillSolid(dc, c, GetSysColor(COLOR_WINDOW));
  SelectObject(dc, ControlFont(s.font));
  SetBkMode(dc, TRANSPARENT);
  int h = ItemHeight(s);
  int lit = s.dropped ? s.hot : s.sel;
  // Starts at the first shown row and stops once a row would begin below the client area; the last
  // row drawn may be cut off.
  for (int i = s.top, y = 0; i < Count(s) && y < c.bottom; i++, y += h) {
    RECT row{0, y, c.right, y + h};
    bool on = i == lit;
    if (on) FillSolid(dc, row, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(on ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT t = row;
    t.left += 2;
    const std::string& text = s.items[size_t(i)].text;
    DrawText(dc, text.c_str(), int(text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
}

// The list paints the rows of the combo box it belongs to, once it is linked to one.
void PaintOwnList(HWND list, HDC dc, ListState& link) {
  auto keep = States().find(link.combo);
  if (keep && keep->list == list) PaintList(list, dc, *keep);
}

int RowAt(HWND list, const ComboState& s, POINT p) {
  RECT c;
  GetClientRect(list, &c);
  if (!PtInRect(&c, p)) return -1;
  // With rows of 15 and row 3 at the top, a y of 40 gives 3 + 40 / 15 = 5. Points outside the
  // client area, or below the last item, give -1.
  int row = s.top + p.y / std::max(1, ItemHeight(s));
  return row < Count(s) ? row : -1;
}

LRESULT EditChildProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND combo = GetParent(edit);
  auto keep = States().find(combo);
  if (keep && keep->edit == edit) {
    // Keys the combo box uses stop here and do not reach the edit; others go on to EditProc.
    if (msg == WM_KEYDOWN && Key(combo, *keep, wParam, false)) return 0;
    if (msg == WM_SYSKEYDOWN && (wParam == VK_DOWN || wParam == VK_UP)) {
      Key(combo, *keep, wParam, true);
      return 0;
    }
    if (msg == WM_CHAR && (wParam == '\r' || wParam == 0x1B) && keep->dropped) return 0;
    if (msg == WM_KILLFOCUS) {
      HWND to = HandleFrom<HWND>(wParam);
      // Focus moving to the list or the combo box itself stays within the control; going anywhere
      // else cancels the open list.
      if (to != keep->list && to != combo) Close(combo, *keep, false);
    }
  }
  return EditProc(edit, msg, wParam, lParam);
}

void Create(HWND hwnd, ComboState& s, const CREATESTRUCT* cs) {
  s.droppedHeight = cs->cy;
  DWORD kind = DWORD(cs->style) & 3;
  if (kind == 0) kind = CBS_DROPDOWN;
  if (kind != CBS_DROPDOWNLIST) {
    DWORD es = WS_CHILD | WS_VISIBLE | ((cs->style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0u);
    s.edit = CreateWindowEx(0, "Edit", "", es, 0, 0, 10, 10, hwnd,
                            HandleFrom<HMENU>(uintptr_t(kEditId)), cs->hInstance, nullptr);
    // The old procedure need not be saved, because EditChildProc passes messages on to EditProc by
    // name.
    if (s.edit) SetWindowLongPtr(s.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditChildProc));
  }
  if (kind == CBS_SIMPLE) {
    s.list = CreateWindowEx(0, "ComboLBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 10, 10,
                            hwnd, HandleFrom<HMENU>(uintptr_t(kListId)), cs->hInstance, nullptr);
  } else {
    s.list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", WS_POPUP | WS_BORDER,
                            0, 0, 10, 10, hwnd, nullptr, cs->hInstance, nullptr);
  }
  // Linking has to wait until the window exists, so messages sent during its creation find no
  // combo box and get default handling.
  if (s.list) Lists().get(s.list)->combo = hwnd;
}

}  // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ComboState> keep;
  LRESULT result;
  if (ControlPrologue(States(), hwnd, msg, wParam, lParam, &keep, Paint, &result)) return result;
  ComboState& s = *keep;
  switch (msg) {
    case WM_NCCREATE: {
      // The scroll-bar styles belong to the list, not to the combo box's own window.
      DWORD style = StyleOf(hwnd);
      if (style & (WS_VSCROLL | WS_HSCROLL)) {
        SetWindowLongPtr(hwnd, GWL_STYLE, LONG_PTR(int32_t(style & ~(WS_VSCROLL | WS_HSCROLL))));
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_CREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (!cs) return -1;
      Create(hwnd, s, cs);
      // A drop-down combo box is as high as its field; the height asked for is the list's.
      if (!Simple(hwnd)) {
        SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, FieldHeight(s),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      Layout(hwnd, s);
      return 0;
    }
    case WM_DESTROY:
      // The simple style's list is a child and goes with its parent; the popup has to be destroyed
      // here. Clearing the handle then makes the tests of s.list elsewhere skip it.
      if (s.list && !Simple(hwnd)) DestroyWindow(s.list);
      s.list = nullptr;
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      // Holds the window at the field's height whatever height is asked for; the width is left
      // alone.
      if (wp && !Simple(hwnd) && !(wp->flags & SWP_NOSIZE) && wp->cy != FieldHeight(s)) {
        s.droppedHeight = wp->cy;
        wp->cy = FieldHeight(s);
      }
      return 0;
    }
    case WM_SIZE:
      Layout(hwnd, s);
      Redraw(hwnd);
      return 0;
    case WM_SETFONT:
      s.font = HandleFrom<HFONT>(wParam);
      if (s.edit) SendMessage(s.edit, WM_SETFONT, wParam, lParam);
      // The row height may come from the font, so the window takes its new height before the
      // children are laid out in it.
      if (!Simple(hwnd)) {
        RECT wr;
        GetWindowRect(hwnd, &wr);
        SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, FieldHeight(s),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      Layout(hwnd, s);
      if (lParam) Redraw(hwnd);
      return 0;
    case WM_GETFONT: return LRESULT(HandleValue(s.font));
    case WM_SETTEXT:
      if (s.edit) return SendMessage(s.edit, WM_SETTEXT, wParam, lParam);
      // Without an edit, setting the text selects the row that equals it, ignoring case. No match
      // clears the selection and returns CB_ERR, and the owner gets no CBN_SELCHANGE.
      SetSel(hwnd, s, FindString(s, WPARAM(-1), reinterpret_cast<const char*>(lParam), true), false);
      return s.sel >= 0 ? TRUE : LRESULT(CB_ERR);
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (s.edit) return SendMessage(s.edit, msg, wParam, lParam);
      std::string t = SelectedText(s);
      if (msg == WM_GETTEXTLENGTH) return LRESULT(t.size());
      auto* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam == 0) return 0;
      // Leaves room for the NUL: a buffer of 5 takes 4 characters of a longer text, and 4 is
      // returned.
      size_t n = std::min(t.size(), size_t(wParam) - 1);
      memcpy(out, t.data(), n);
      out[n] = 0;
      return LRESULT(n);
    }
    case WM_ENABLE:
      if (s.edit) EnableWindow(s.edit, BOOL(wParam));
      if (!wParam) Close(hwnd, s, false);
      Redraw(hwnd);
      return 0;
    case WM_STYLECHANGED: Redraw(hwnd); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      // The focus passes on to the edit, whose EN_SETFOCUS comes back through WM_COMMAND as
      // CBN_SETFOCUS, so none is sent here. WM_KILLFOCUS leaves its notification to the edit in
      // the same way.
      if (s.edit) {
        SetFocus(s.edit);
        SendMessage(s.edit, EM_SETSEL, 0, -1);
        return 0;
      }
      s.focus = true;
      Redraw(hwnd);
      Tell(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s.edit) return 0;
      s.focus = false;
      if (HandleFrom<HWND>(wParam) != s.list) Close(hwnd, s, false);
      Redraw(hwnd);
      Tell(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_COMMAND:
      if (HandleFrom<HWND>(uintptr_t(lParam)) == s.edit && s.edit) {
        switch (HIWORD(wParam)) {
          case EN_CHANGE: Tell(hwnd, CBN_EDITCHANGE); break;
          case EN_UPDATE: Tell(hwnd, CBN_EDITUPDATE); break;
          case EN_SETFOCUS: Tell(hwnd, CBN_SETFOCUS); break;
          case EN_KILLFOCUS: Tell(hwnd, CBN_KILLFOCUS); break;
        }
      }
      return 0;
    case WM_KEYDOWN:
      if (Key(hwnd, s, wParam, false)) return 0;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SYSKEYDOWN:
      if ((wParam == VK_DOWN || wParam == VK_UP) && Key(hwnd, s, wParam, true)) return 0;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CHAR:
      if (DropList(hwnd) && wParam >= 32) {
        char text[2] = {char(wParam), 0};
        // The search starts after the selected row, so pressing the same letter again moves
        // through the rows that begin with it.
        int i = FindString(s, WPARAM(s.sel), text, false);
        if (i >= 0) SetSel(hwnd, s, i, true);
      }
      return 0;
    case WM_MOUSEWHEEL:
      if (s.dropped) {
        // Three rows for a notch of 120. Multiplying before dividing lets a smaller movement
        // count: 40 scrolls by one row.
        ScrollListTo(s, s.top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
      } else if (!Simple(hwnd)) {
        // A closed box moves one row per message, whatever the size of the movement.
        Step(hwnd, s, GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -1 : 1);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (Simple(hwnd)) return 0;
      RECT b = ButtonRect(hwnd, s);
      bool onButton = PtInRect(&b, PointOf(lParam));
      // In a box with an edit just the button drops the list; a drop-down list opens from its
      // whole surface.
      if (!DropList(hwnd) && !onButton) return 0;
      if (GetFocus() != hwnd && GetFocus() != s.edit) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      if (s.dropped) {
        Close(hwnd, s, false);
      } else {
        s.buttonDown = true;
        Drop(hwnd, s, true);
      }
      return 0;
    }
    case CB_ADDSTRING: return Insert(hwnd, s, -1, reinterpret_cast<const char*>(lParam));
    case CB_INSERTSTRING: {
      int at = int(int32_t(wParam));
      // Turning -1 into the end here keeps Insert from choosing a sorted place, so CBS_SORT does
      // not affect this message.
      if (at < 0) at = Count(s);
      return Insert(hwnd, s, at, reinterpret_cast<const char*>(lParam));
    }
    case CB_DELETESTRING: {
      int i = int(int32_t(wParam));
      if (i < 0 || i >= Count(s)) return CB_ERR;
      s.items.erase(s.items.begin() + i);
      // Deleting the selected row clears the selection; deleting an earlier one moves it down, so
      // that 3 becomes 2 and still names the same item.
      if (s.sel == i) {
        s.sel = -1;
      } else if (s.sel > i) {
        s.sel--;
      }
      s.hot = s.sel;
      s.top = std::min(s.top, std::max(0, Count(s) - 1));
      if (s.list) {
        ListScrollBar(s);
        InvalidateRect(s.list, nullptr, FALSE);
      }
      Redraw(hwnd);
      return Count(s);
    }
    case CB_RESETCONTENT:
      s.items.clear();
      s.sel = s.hot = -1;
      s.top = 0;
      if (s.edit) SendMessage(s.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
      if (s.list) {
        ListScrollBar(s);
        InvalidateRect(s.list, nullptr, FALSE);
      }
      Redraw(hwnd);
      return 0;
    case CB_GETCOUNT: return Count(s);
    case CB_GETCURSEL: return s.sel;
    case CB_SETCURSEL: {
      int i = int(int32_t(wParam));
      SetSel(hwnd, s, i, false);
      // An index out of range has cleared the selection by now and is reported as CB_ERR, and so
      // is -1, the usual way to clear it.
      return i >= 0 && i < Count(s) ? i : CB_ERR;
    }
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN: {
      int i = int(int32_t(wParam));
      if (i < 0 || i >= Count(s)) return CB_ERR;
      const std::string& t = s.items[size_t(i)].text;
      if (msg == CB_GETLBTEXT) {
        auto* out = reinterpret_cast<char*>(lParam);
        if (!out) return CB_ERR;
        // The message carries no buffer size. The caller must provide the length from
        // CB_GETLBTEXTLEN plus one byte for the NUL.
        memcpy(out, t.c_str(), t.size() + 1);
      }
      return LRESULT(t.size());
    }
    case CB_GETITEMDATA:
    case CB_SETITEMDATA: {
      int i = int(int32_t(wParam));
      if (i < 0 || i >= Count(s)) return CB_ERR;
      if (msg == CB_SETITEMDATA) {
        s.items[size_t(i)].data = lParam;
        return TRUE;
      }
      return s.items[size_t(i)].data;
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return FindString(s, wParam, reinterpret_cast<const char*>(lParam), msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      int i = FindString(s, wParam, reinterpret_cast<const char*>(lParam), false);
      if (i >= 0) SetSel(hwnd, s, i, false);
      return i;
    }
    case CB_GETDROPPEDSTATE: return (s.dropped || Simple(hwnd)) ? TRUE : FALSE;
    case CB_SHOWDROPDOWN:
      if (wParam) {
        Drop(hwnd, s, false);
      } else {
        Close(hwnd, s, false);
      }
      return TRUE;
    case CB_SETMINVISIBLE:
      // Rejects zero and negative counts and leaves the old limit in place.
      if (int(int32_t(wParam)) <= 0) return FALSE;
      s.minVisible = int(wParam);
      return TRUE;
    case CB_GETMINVISIBLE: return s.minVisible;
    // -1 asks for the height of the selection field; other values give the row height, which is
    // the same for the whole list.
    case CB_GETITEMHEIGHT: return int32_t(wParam) == -1 ? FieldHeight(s) : ItemHeight(s);
    case CB_SETITEMHEIGHT:
      if (int(lParam) <= 0 || int(lParam) > 255) return CB_ERR;
      s.itemHeight = int(lParam);
      Layout(hwnd, s);
      Redraw(hwnd);
      return 0;
    case CB_GETTOPINDEX: return s.top;
    case CB_LIMITTEXT: return s.edit ? SendMessage(s.edit, EM_LIMITTEXT, wParam, 0) : TRUE;
    case CB_GETEDITSEL: return s.edit ? SendMessage(s.edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      if (!s.edit) return CB_ERR;
      // The two 16-bit halves are sign-extended, so 0xFFFF arrives as -1, which the edit takes as
      // the end of the text.
      SendMessage(s.edit, EM_SETSEL, WPARAM(int16_t(LOWORD(lParam))), LPARAM(int16_t(HIWORD(lParam))));
      return TRUE;
    case CB_GETDROPPEDCONTROLRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) {
        GetWindowRect(hwnd, r);
        // The height follows the sum in Drop: the field, the rows shown and 2 for the list's
        // border.
        r->bottom = r->top + FieldHeight(s) + ListRows(s) * ItemHeight(s) + 2;
      }
      return TRUE;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT ComboListProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ListState> link;
  LRESULT result;
  if (ControlPrologue(Lists(), list, msg, wParam, lParam, &link, PaintOwnList, &result)) {
    return result;
  }
  HWND combo = link->combo;
  auto keep = States().find(combo);
  // Covers a list not yet linked and one whose combo box has let go of it.
  if (!keep || keep->list != list) return DefWindowProc(list, msg, wParam, lParam);
  ComboState& s = *keep;
  switch (msg) {
    // Clicking the list must not activate it, or the combo box would lose the focus and close the
    // list.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_SIZE: ListScrollBar(s); return 0;
    case WM_MOUSEMOVE:
      if (s.dropped) {
        int row = RowAt(list, s, PointOf(lParam));
        // Moving off the rows keeps the last highlight.
        if (row >= 0 && row != s.hot) {
          s.hot = row;
          InvalidateRect(list, nullptr, FALSE);
        }
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p = PointOf(lParam), screen = p;
      ClientToScreen(list, &screen);
      if (!s.dropped) {
        // The simple style's list: a click selects.
        int row = RowAt(list, s, p);
        if (row >= 0) SetSel(combo, s, row, true);
        if (msg == WM_LBUTTONDBLCLK && IsWindow(combo)) Tell(combo, CBN_DBLCLK);
        return 0;
      }
      RECT wr;
      GetWindowRect(list, &wr);
      RECT c;
      GetClientRect(list, &c);
      // Inside the window but outside its client area, which is where the scroll bar lies. Presses
      // beyond the window arrive here as well because of the capture.
      if (PtInRect(&wr, screen) && !PtInRect(&c, p)) {
        // The list's own scroll bar: track it, then hold the mouse again.
        s.scrolling = true;
        // Tracking may take the capture away from the list; the scrolling flag stops
        // WM_CAPTURECHANGED from closing it meanwhile.
        TrackWindowScrollBar(list, SB_VERT, screen);
        s.scrolling = false;
        if (IsWindow(list) && s.dropped) SetCapture(list);
        return 0;
      }
      if (!PtInRect(&wr, screen)) {
        Close(combo, s, false);
        return 0;
      }
      s.openingPress = false;
      return 0;
    }
    case WM_LBUTTONUP: {
      if (!s.dropped) return 0;
      int row = RowAt(list, s, PointOf(lParam));
      // Releasing over a row accepts it, whether the press began there or on the combo box's
      // button and was dragged down.
      if (row >= 0) {
        s.hot = row;
        Close(combo, s, true);
        return 0;
      }
      // The first release after the opening press, if off the rows, leaves the list open for a
      // separate click.
      if (s.openingPress) {
        s.openingPress = false;
        s.buttonDown = false;
        if (IsWindow(combo)) Redraw(combo);
      }
      return 0;
    }
    case WM_VSCROLL: {
      // The window's own scroll bar sends 0 here, while a scroll bar control sends its handle.
      if (lParam) return 0;
      int vis = VisibleListRows(s);
      switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollListTo(s, s.top - 1); break;
        case SB_LINEDOWN: ScrollListTo(s, s.top + 1); break;
        case SB_PAGEUP: ScrollListTo(s, s.top - vis); break;
        case SB_PAGEDOWN: ScrollListTo(s, s.top + vis); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollListTo(s, HIWORD(wParam)); break;
      }
      return 0;
    }
    case WM_MOUSEWHEEL:
      ScrollListTo(s, s.top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window cancels the list, since it would no longer hear of
      // presses outside it.
      if (s.dropped && !s.scrolling) Close(combo, s, false);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
      // The combo box does the key handling, so keys act the same whichever window receives them.
      return SendMessage(combo, msg, wParam, lParam);
  }
  return DefWindowProc(list, msg, wParam, lParam);
}

BOOL GetComboBoxInfo(HWND combo, COMBOBOXINFO* info) {
  auto keep = States().find(combo);
  // The caller must fill in cbSize before the call; another size is refused and nothing is
  // written.
  if (!keep || !info || info->cbSize != sizeof(COMBOBOXINFO) || !IsWindow(combo)) return FALSE;
  ComboState& s = *keep;
  info->rcItem = FieldRect(combo, s);
  info->rcButton = ButtonRect(combo, s);
  info->stateButton = Simple(combo) ? STATE_SYSTEM_INVISIBLE
                      : (s.dropped || s.buttonDown) ? STATE_SYSTEM_PRESSED
                                                    : 0;
  info->hwndCombo = combo;
  // Without an edit the combo box shows the selection itself and gives its own handle.
  info->hwndItem = s.edit ? s.edit : combo;
  info->hwndList = s.list;
  return TRUE;
}

}  // namespace tarn::win
