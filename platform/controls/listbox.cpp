// "ListBox": strings (sorted with LBS_SORT, compared without regard to case), one selection or,
// with LBS_MULTIPLESEL / LBS_EXTENDEDSEL, many; a caret item, a top item and the window's own
// vertical scroll bar; LBN_* notifications with LBS_NOTIFY.
#include "platform/controls/listbox.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/control.h"
#include "platform/win/input.h"
#include "platform/win/system.h"
#include "platform/win/text.h"
#include "text/case1252.h"

namespace tarn::win {

namespace {

struct Item {
  std::string text;
  LPARAM data = 0;
  // Used by lists with LBS_MULTIPLESEL or LBS_EXTENDEDSEL; a single-selection list keeps its
  // choice in ListState::single instead.
  bool selected = false;
};

struct ListState {
  std::vector<Item> items;
  HFONT font = nullptr;
  int itemHeight = 0;  // 0: from the font
  // Index of the first row shown. Handlers may set it out of range as long as they call SyncBar or
  // Changed afterwards, which clamp it.
  int top = 0;
  // The item that the keyboard moves from, or -1 for none. In a multiple-selection list it need
  // not be selected.
  int caret = -1;
  // The fixed end of a Shift range in an extended list; -1 until an item is chosen or
  // LB_SETANCHORINDEX is sent.
  int anchor = -1;
  int single = -1;  // the selection of a single-selection list
  bool focus = false;
  // True while the left button is held in a single-selection list, so that dragging moves the
  // selection.
  bool tracking = false;
};

StateTable<ListState>& States() {
  static auto& t = *new StateTable<ListState>;
  return t;
}

bool Multi(HWND hwnd) { return (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool Extended(HWND hwnd) { return (StyleOf(hwnd) & LBS_EXTENDEDSEL) != 0; }
int Count(const ListState& s) { return int(s.items.size()); }
bool Valid(const ListState& s, int i) { return i >= 0 && i < Count(s); }

int ItemHeight(const ListState& s) {
  // A height set by LB_SETITEMHEIGHT wins; otherwise it is the font's height plus one pixel.
  return s.itemHeight > 0 ? s.itemHeight : MetricsOf(s.font).height + 1;
}

int Visible(HWND hwnd, const ListState& s) {
  RECT r;
  GetClientRect(hwnd, &r);
  // Counts whole rows, so a client height of 100 with rows of 14 gives 7. The minimum of 1 keeps
  // paging and scrolling working in a window lower than one row.
  return std::max(1, int(r.bottom - r.top) / ItemHeight(s));
}

// Compares byte by byte after Lower1252, and on a common prefix the shorter string comes first:
// "Ab" against "abc" gives -1. Strings that differ only in case give 0 and count as equal for
// sorting and searching.
int Compare(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; i++) {
    int x = Lower1252(uint8_t(a[i])), y = Lower1252(uint8_t(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  // An empty prefix matches any text.
  return text.size() >= prefix.size() && Compare(text.substr(0, prefix.size()), prefix) == 0;
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

void SyncBar(HWND hwnd, ListState& s) {
  int page = Visible(hwnd, s);
  // The last page stays full: with 30 items and 7 visible rows, top can be at most 23. This comes
  // before the style test so that lists without a scroll bar are kept in range too.
  s.top = std::clamp(s.top, 0, std::max(0, Count(s) - page));
  if (!(StyleOf(hwnd) & WS_VSCROLL)) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // nMax is the last index, not the count. With nPage 7 and nMax 29 the bar's highest position is
  // 29 - 7 + 1 = 23, the same limit as the clamp above.
  si.nMax = std::max(0, Count(s) - 1);
  si.nPage = UINT(page);
  si.nPos = s.top;
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

void Changed(HWND hwnd, ListState& s) {
  SyncBar(hwnd, s);
  Redraw(hwnd);
}

void Notify(HWND hwnd, UINT code) {
  if (StyleOf(hwnd) & LBS_NOTIFY) NotifyCommand(hwnd, code);
}

// Moves top by the least amount that shows item i: with 7 rows and top 0, item 9 gives top 3. It
// neither redraws nor updates the bar, so callers follow it with Changed.
void EnsureVisible(HWND hwnd, ListState& s, int i) {
  if (!Valid(s, i)) return;
  int page = Visible(hwnd, s);
  if (i < s.top) s.top = i;
  if (i >= s.top + page) s.top = i - page + 1;
}

LRESULT Insert(HWND hwnd, ListState& s, int at, const char* text) {
  Item item;
  item.text = text ? text : "";
  // An index outside the list, such as -1, appends.
  if (at < 0 || at > Count(s)) at = Count(s);
  s.items.insert(s.items.begin() + at, std::move(item));
  // Indexes at or after the new item move up with their strings: if item 2 was selected and a
  // string goes in at 2, the selection becomes 3. An index of -1 stays, because at is never
  // negative here.
  if (s.single >= at) s.single++;
  if (s.caret >= at) s.caret++;
  if (s.anchor >= at) s.anchor++;
  Changed(hwnd, s);
  return at;
}

LRESULT Add(HWND hwnd, ListState& s, const char* text) {
  if (!(StyleOf(hwnd) & LBS_SORT)) return Insert(hwnd, s, -1, text);
  std::string t = text ? text : "";
  // upper_bound places a string after those equal to it, so duplicates keep the order in which
  // they were added. It needs the items to be in Compare order already, and LB_INSERTSTRING does
  // not sort.
  auto it = std::upper_bound(s.items.begin(), s.items.end(), t, [](const std::string& v,
                                                                    const Item& e) {
    return Compare(v, e.text) < 0;
  });
  return Insert(hwnd, s, int(it - s.items.begin()), text);
}

bool IsSelected(const ListState& s, bool multi, int i) {
  return multi ? Valid(s, i) && s.items[size_t(i)].selected : i == s.single;
}

int Find(const ListState& s, int after, const char* text, bool exact) {
  std::string want = text ? text : "";
  int n = Count(s);
  // The search begins after the given item, wraps round and tries that item last: with 5 items and
  // after 3 the order is 4, 0, 1, 2, 3. An index out of range starts at 0. In an empty list the
  // loop does not run, so there is no remainder by zero.
  int start = (after < 0 || after >= n) ? 0 : after + 1;
  for (int k = 0; k < n; k++) {
    int i = (start + k) % n;
    const std::string& t = s.items[size_t(i)].text;
    if (exact ? Compare(t, want) == 0 : StartsWith(t, want)) return i;
  }
  return int(LB_ERR);
}

void SelectOnly(HWND hwnd, ListState& s, int i) {
  if (Multi(hwnd)) {
    // An index that matches no item, such as -1, clears the whole selection.
    for (size_t k = 0; k < s.items.size(); k++) s.items[k].selected = int(k) == i;
  } else {
    s.single = Valid(s, i) ? i : -1;
  }
}

// The person moved to item i: by keyboard or a click, with Shift or Ctrl as pressed.
void UserSelect(HWND hwnd, ListState& s, int i, bool toggle, bool range) {
  if (!Valid(s, i) || (StyleOf(hwnd) & LBS_NOSEL)) return;
  s.caret = i;
  // This style is tested first and so wins if both are set. Without toggle only the caret moves,
  // which is what typing a letter does in such a list.
  if (StyleOf(hwnd) & LBS_MULTIPLESEL) {
    if (toggle) s.items[size_t(i)].selected = !s.items[size_t(i)].selected;
  } else if (Extended(hwnd)) {
    // The range replaces the previous selection and the anchor stays, so a further Shift click
    // measures from the same end. With the anchor at 5, going to item 2 selects 2 to 5.
    if (range && Valid(s, s.anchor)) {
      int a = std::min(s.anchor, i), b = std::max(s.anchor, i);
      for (int k = 0; k < Count(s); k++) s.items[size_t(k)].selected = k >= a && k <= b;
    } else if (toggle) {
      s.items[size_t(i)].selected = !s.items[size_t(i)].selected;
      s.anchor = i;
    } else {
      SelectOnly(hwnd, s, i);
      s.anchor = i;
    }
  } else {
    s.single = i;
  }
  EnsureVisible(hwnd, s, i);
  Changed(hwnd, s);
  // The notification comes last, when the state is complete, because the parent's handler may
  // change the list or destroy the window. It is sent even if the same item was chosen again.
  Notify(hwnd, LBN_SELCHANGE);
}

int ItemAt(HWND hwnd, const ListState& s, POINT p) {
  RECT r;
  GetClientRect(hwnd, &r);
  // Only the vertical position counts, so a drag that leaves the window sideways still finds the
  // row beside it.
  if (p.y < 0 || p.y >= r.bottom) return -1;
  int i = s.top + p.y / ItemHeight(s);
  return Valid(s, i) ? i : -1;
}

void Paint(HWND hwnd, HDC dc, ListState& s) {
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH back = ControlColour(hwnd, dc, WM_CTLCOLORLISTBOX);
  if (back) FillRect(dc, &client, back);
  // Read after ControlColour, which receives dc and can set its text colour. Items that are
  // neither selected nor disabled are drawn with it.
  COLORREF text = GetTextColor(dc);
  SelectObject(dc, ControlFont(s.font));
  SetBkMode(dc, TRANSPARENT);
  bool multi = Multi(hwnd), enabled = IsWindowEnabled(hwnd);
  int h = ItemHeight(s);
  // The loop goes on while a row starts inside the client area, so a partly visible last row is
  // drawn too.
  for (int i = s.top, y = 0; i < Count(s) && y < client.bottom; i++, y += h) {
    RECT r{0, y, client.right, y + h};
    bool sel = IsSelected(s, multi, i);
    if (sel) FillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    // Disabled grey takes precedence over the highlight text colour, though the highlight behind a
    // selected item is still drawn.
    SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT)
                              : sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    // The text gets its own inset rectangle; the focus rectangle below uses the full row.
    RECT t = r;
    t.left += 2;
    const std::string& str = s.items[size_t(i)].text;
    DrawText(dc, str.c_str(), int(str.size()), &t,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                 ((StyleOf(hwnd) & LBS_USETABSTOPS) ? UINT(DT_EXPANDTABS) : 0u));
    // A single-selection list without a caret shows the focus on its selected item.
    if (s.focus && i == (multi ? s.caret : (s.caret >= 0 ? s.caret : s.single)))
      DrawFocusRect(dc, &r);
  }
}

LRESULT Key(HWND hwnd, ListState& s, WPARAM vk) {
  int n = Count(s);
  if (n == 0) return 0;
  // May be -1 in a single-selection list with nothing chosen; the clamp below then takes VK_UP to
  // item 0.
  int at = s.caret >= 0 ? s.caret : (Multi(hwnd) ? 0 : s.single);
  int page = Visible(hwnd, s);
  int to = at;
  switch (vk) {
    case VK_UP: to = at - 1; break;
    case VK_DOWN: to = at < 0 ? 0 : at + 1; break;
    // Paging moves one row less than a page, so one row stays in view as context: with 7 rows,
    // VK_NEXT goes from item 3 to item 9.
    case VK_PRIOR: to = at - page + 1; break;
    case VK_NEXT: to = at + page - 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_SPACE:
      if (StyleOf(hwnd) & LBS_MULTIPLESEL) UserSelect(hwnd, s, std::max(0, at), true, false);
      return 0;
    default: return 0;
  }
  to = std::clamp(to, 0, n - 1);
  bool shift = GetKeyState(VK_SHIFT) < 0;
  // Here the arrow keys move the caret without touching the selection or notifying the parent; the
  // space bar toggles the item.
  if (StyleOf(hwnd) & LBS_MULTIPLESEL) {
    s.caret = to;
    EnsureVisible(hwnd, s, to);
    Changed(hwnd, s);
    return 0;
  }
  UserSelect(hwnd, s, to, false, shift);
  return 0;
}

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Holding a shared_ptr keeps the state alive to the end of this call, even if a notification
  // leads to the window being destroyed.
  std::shared_ptr<ListState> keep;
  LRESULT result;
  if (ControlPrologue(States(), hwnd, msg, wParam, lParam, &keep, Paint, &result)) return result;
  ListState& s = *keep;
  bool multi = Multi(hwnd);
  // The cast keeps the sign, so a wParam of -1 stays -1. Depending on the message this is an item
  // index, the item to search after or, for LB_GETSELITEMS, a maximum count.
  int i = int(int32_t(wParam));
  switch (msg) {
    case WM_CREATE: SyncBar(hwnd, s); return 0;
    case WM_SIZE:
    case WM_STYLECHANGED:
    case WM_ENABLE: Changed(hwnd, s); return 0;
    case WM_SETFONT:
      s.font = HandleFrom<HFONT>(wParam);
      // Without a fixed item height the new font changes the row height, and with it the page size
      // and the highest top.
      SyncBar(hwnd, s);
      if (lParam) Redraw(hwnd);
      return 0;
    case WM_GETFONT: return LRESULT(HandleValue(s.font));
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      s.focus = true;
      Redraw(hwnd);
      Notify(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s.focus = false;
      Redraw(hwnd);
      Notify(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      // Taking the focus notifies the parent, whose handler may destroy the window.
      if (!IsWindow(hwnd)) return 0;
      int at = ItemAt(hwnd, s, PointOf(lParam));
      if (at < 0) return 0;
      bool ctrl = (wParam & MK_CONTROL) != 0, shift = (wParam & MK_SHIFT) != 0;
      // A plain click toggles in an LBS_MULTIPLESEL list, while an extended list needs Ctrl for
      // that. If Shift is down as well and there is a valid anchor, the range wins.
      UserSelect(hwnd, s, at, (StyleOf(hwnd) & LBS_MULTIPLESEL) || ctrl, shift);
      if (IsWindow(hwnd) && !multi) {
        s.tracking = true;
        // With the capture the button release arrives here even when the mouse is outside the
        // window, so tracking ends.
        SetCapture(hwnd);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!s.tracking) return 0;
      POINT p = PointOf(lParam);
      int at = ItemAt(hwnd, s, p);
      // Comparing with the current selection avoids an LBN_SELCHANGE for each small move within
      // one row.
      if (at >= 0 && at != s.single) UserSelect(hwnd, s, at, false, false);
      return 0;
    }
    case WM_LBUTTONUP:
      if (s.tracking) {
        // Cleared before the release, because ReleaseCapture itself sends WM_CAPTURECHANGED to
        // this window.
        s.tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: s.tracking = false; return 0;
    case WM_LBUTTONDBLCLK:
      if (ItemAt(hwnd, s, PointOf(lParam)) >= 0) Notify(hwnd, LBN_DBLCLK);
      return 0;
    case WM_MOUSEWHEEL:
      // One notch of WHEEL_DELTA (120) scrolls three rows, upwards when positive. Multiplying
      // before dividing lets finer wheels count: a delta of 40 gives one row.
      s.top -= 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      Changed(hwnd, s);
      return 0;
    case WM_VSCROLL: {
      int page = Visible(hwnd, s);
      switch (LOWORD(wParam)) {
        case SB_LINEUP: s.top--; break;
        case SB_LINEDOWN: s.top++; break;
        case SB_PAGEUP: s.top -= page; break;
        case SB_PAGEDOWN: s.top += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: s.top = HIWORD(wParam); break;
        case SB_TOP: s.top = 0; break;
        // Deliberately past the end, like the steps above may be; the clamp in Changed brings it
        // back to the last full page.
        case SB_BOTTOM: s.top = Count(s); break;
      }
      Changed(hwnd, s);
      return 0;
    }
    case WM_KEYDOWN: return Key(hwnd, s, wParam);
    case WM_CHAR: {
      // A letter moves to the next item that starts with it.
      char c[2] = {char(wParam), 0};
      // Control characters such as Enter, Tab and Backspace also arrive as WM_CHAR and must not
      // start a search.
      if (uint8_t(c[0]) < 0x20) return 0;
      // As Find starts after the current item, pressing the same letter again goes through the
      // matches in turn and back to the first.
      int at = Find(s, s.caret >= 0 ? s.caret : s.single, c, false);
      if (at >= 0) UserSelect(hwnd, s, at, false, false);
      return 0;
    }
    // The LB_ messages change the list without sending notifications; the parent hears only of
    // what the user does.
    case LB_ADDSTRING: return Add(hwnd, s, reinterpret_cast<const char*>(lParam));
    case LB_INSERTSTRING: return Insert(hwnd, s, i, reinterpret_cast<const char*>(lParam));
    case LB_DELETESTRING:
      if (!Valid(s, i)) return LB_ERR;
      s.items.erase(s.items.begin() + i);
      // Deleting the selected item leaves nothing selected; deleting an earlier one moves the
      // index down so that it stays with its string.
      if (s.single == i) s.single = -1;
      else if (s.single > i) s.single--;
      if (s.caret >= Count(s)) s.caret = Count(s) - 1;
      if (s.anchor >= Count(s)) s.anchor = Count(s) - 1;
      Changed(hwnd, s);
      return Count(s);
    case LB_RESETCONTENT:
      s.items.clear();
      // The indexes must be reset with the items, as they would otherwise point past the end of
      // the vector.
      s.single = s.caret = s.anchor = -1;
      s.top = 0;
      Changed(hwnd, s);
      return 0;
    case LB_GETCOUNT: return Count(s);
    case LB_GETTEXT: {
      if (!Valid(s, i)) return LB_ERR;
      const std::string& t = s.items[size_t(i)].text;
      // The buffer needs LB_GETTEXTLEN plus one bytes, since the terminating zero is copied too. A
      // null buffer just returns the length.
      if (char* out = reinterpret_cast<char*>(lParam)) memcpy(out, t.c_str(), t.size() + 1);
      return LRESULT(t.size());
    }
    case LB_GETTEXTLEN: return Valid(s, i) ? LRESULT(s.items[size_t(i)].text.size()) : LB_ERR;
    case LB_GETITEMDATA: return Valid(s, i) ? s.items[size_t(i)].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!Valid(s, i)) return LB_ERR;
      s.items[size_t(i)].data = lParam;
      return 0;
    case LB_SETCURSEL:
      if (multi) return LB_ERR;
      // An invalid index such as -1 clears the selection, and the message then returns LB_ERR
      // although it has done its work.
      s.single = Valid(s, i) ? i : -1;
      s.caret = s.single;
      EnsureVisible(hwnd, s, s.single);
      Changed(hwnd, s);
      return s.single >= 0 ? s.single : LB_ERR;
    case LB_GETCURSEL: return multi ? s.caret : s.single;
    case LB_SETSEL: {
      if (!multi) return LB_ERR;
      int at = int(int32_t(lParam));
      // Here the index is in lParam and the new state in wParam. Index -1 sets or clears the whole
      // list and leaves the caret where it was.
      if (at == -1) {
        for (Item& item : s.items) item.selected = wParam != 0;
      } else {
        if (!Valid(s, at)) return LB_ERR;
        s.items[size_t(at)].selected = wParam != 0;
        s.caret = at;
      }
      Changed(hwnd, s);
      return 0;
    }
    case LB_GETSEL: return Valid(s, i) ? LRESULT(IsSelected(s, multi, i)) : LB_ERR;
    case LB_GETSELCOUNT: {
      if (!multi) return LB_ERR;
      return std::count_if(s.items.begin(), s.items.end(), [](const Item& e) { return e.selected; });
    }
    case LB_GETSELITEMS: {
      if (!multi) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      // Writes at most i indexes in ascending order and returns how many there were; with a null
      // buffer it only counts, up to the same limit.
      for (int k = 0; k < Count(s) && n < i; k++)
        if (s.items[size_t(k)].selected) {
          if (out) out[n] = k;
          n++;
        }
      return n;
    }
    case LB_SELITEMRANGE: {
      if (!multi) return LB_ERR;
      // The two ends may come in either order, and an end past the list is cut off. Items outside
      // the range keep their state.
      int a = LOWORD(uintptr_t(lParam)), b = HIWORD(uintptr_t(lParam));
      for (int k = std::min(a, b); k <= std::max(a, b) && k < Count(s); k++)
        s.items[size_t(k)].selected = wParam != 0;
      Changed(hwnd, s);
      return 0;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return Find(s, i, reinterpret_cast<const char*>(lParam), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      int at = Find(s, i, reinterpret_cast<const char*>(lParam), false);
      if (at < 0 || multi) return LB_ERR;
      s.single = s.caret = at;
      EnsureVisible(hwnd, s, at);
      Changed(hwnd, s);
      return at;
    }
    case LB_GETTOPINDEX: return s.top;
    case LB_SETTOPINDEX:
      // Index 0 is accepted for an empty list. A valid index near the end may not stay at the top,
      // as Changed clamps it: 28 becomes 23 with 30 items and 7 rows.
      if (!Valid(s, i) && !(i == 0 && Count(s) == 0)) return LB_ERR;
      s.top = i;
      Changed(hwnd, s);
      return 0;
    case LB_GETCARETINDEX: return multi ? s.caret : (s.caret >= 0 ? s.caret : s.single);
    case LB_SETCARETINDEX:
      if (!Valid(s, i)) return LB_ERR;
      s.caret = i;
      EnsureVisible(hwnd, s, i);
      Changed(hwnd, s);
      return 0;
    case LB_GETANCHORINDEX: return s.anchor;
    case LB_SETANCHORINDEX:
      if (!Valid(s, i)) return LB_ERR;
      s.anchor = i;
      return 0;
    case LB_GETITEMHEIGHT: return ItemHeight(s);
    case LB_SETITEMHEIGHT:
      // Once set, this height replaces the one taken from the font, and later font changes no
      // longer affect it.
      if (lParam <= 0 || lParam > 255) return LB_ERR;
      s.itemHeight = int(lParam);
      Changed(hwnd, s);
      return 0;
    case LB_GETITEMRECT: {
      if (!Valid(s, i)) return LB_ERR;
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return LB_ERR;
      RECT c;
      GetClientRect(hwnd, &c);
      // The rectangle is relative to the scrolled view: with top 3 and rows of 14, item 5 spans 28
      // to 42. For an item out of view it lies outside the client area, above it with negative
      // coordinates.
      int h = ItemHeight(s);
      *r = {0, (i - s.top) * h, c.right, (i - s.top + 1) * h};
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT c;
      GetClientRect(hwnd, &c);
      int at = s.top + (p.y < 0 ? 0 : p.y / ItemHeight(s));
      // The low word returns the nearest item and the high word is 1 if the point was not on one.
      // With 5 items, top 0 and rows of 14, a y of 100 gives row 7, so the answer is item 4 with
      // the high word set.
      bool outside = !PtInRect(&c, p) || !Valid(s, at);
      at = std::clamp(at, 0, std::max(0, Count(s) - 1));
      return LRESULT(MAKELPARAM(at, outside ? 1 : 0));
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace tarn::win
