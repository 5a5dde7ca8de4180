// Menus: the item lists, the menu bar drawn and hit-tested in the non-client area, and popup
// menus tracked in their own modal loop.
#include "platform/win/menu.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/desktop.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/menubar.h"
#include "platform/win/message.h"
#include "platform/win/paint.h"
#include "platform/win/system.h"
#include "platform/win/text.h"
#include "platform/win/window.h"

namespace tarn::win {

namespace {

// Keeps every menu as a list of items in one table keyed by handle, so a destroyed or unknown
// handle is simply not found. The editing calls look an item up with Locate and change it in
// place; they repaint nothing. Track shows a popup by measuring the items, creating a window and
// reading messages itself until the popup closes, and each open submenu is a further Track call
// nested inside the first. The menu bar has no window: its item rectangles are worked out afresh
// for each paint and hit test, and TrackMenuBar opens its popups through the same Track.
struct MenuItem {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  HMENU sub = nullptr;
  std::string text;
  HBITMAP checked = nullptr;
  HBITMAP unchecked = nullptr;
  HBITMAP bitmap = nullptr;
  uintptr_t data = 0;
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

struct MenuTable {
  std::unordered_map<uintptr_t, Menu> menus;
  std::unordered_map<uintptr_t, HMENU> systemMenus;  // by window
  // Set by EndMenu and tested by each running Track loop. Only the outermost Track clears it, so
  // one request unwinds all nested popups.
  bool endRequested = false;
  int trackDepth = 0;
};

// The table is allocated once and never freed, so it stays usable even by code that runs while
// statics are being destroyed.
MenuTable& Menus() {
  static MenuTable& t = *new MenuTable;
  return t;
}

// Returns null for an unknown handle. The pointer survives the creation of other menus, since
// unordered_map does not move its elements, but it dangles once this menu is destroyed.
Menu* Find(HMENU menu) {
  auto it = Menus().menus.find(HandleValue(menu));
  return it == Menus().menus.end() ? nullptr : &it->second;
}

HMENU NewMenu(bool popup) {
  uintptr_t id = NewHandle();
  Menus().menus[id].popup = popup;
  return HandleFrom<HMENU>(id);
}

// MF_BYCOMMAND searches submenus too; returns the owning menu and index.
bool Locate(HMENU menu, UINT item, UINT flags, Menu** owner, size_t* index) {
  Menu* m = Find(menu);
  if (!m) return false;
  // By position only this menu is searched. On failure the out parameters are left unset, so
  // callers must test the result before using them.
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return false;
    *owner = m;
    *index = item;
    return true;
  }
  // The menu's own commands are tried before any submenu, so an id used on both levels resolves to
  // the outer item. Items that open a submenu and separators are never matched by id.
  for (size_t i = 0; i < m->items.size(); i++) {
    if (!m->items[i].sub && m->items[i].id == item && !(m->items[i].type & MFT_SEPARATOR)) {
      *owner = m;
      *index = i;
      return true;
    }
  }
  for (size_t i = 0; i < m->items.size(); i++) {
    // Depth first: the first submenu that holds the id, at whatever level, wins.
    if (m->items[i].sub && Locate(m->items[i].sub, item, flags, owner, index)) return true;
  }
  return false;
}

// Builds an item from MF_ flags and writes it to out only on success. The flags decide what the
// text argument really is: a string, a bitmap handle or the owner's private value.
bool MakeItem(UINT flags, uintptr_t idOrPopup, const char* text, MenuItem* out) {
  MenuItem it;
  it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  if (flags & MF_SEPARATOR) {
    it.type = MFT_SEPARATOR;
  } else if (flags & MF_OWNERDRAW) {
    it.type = MFT_OWNERDRAW;
    // For owner-drawn items the pointer itself is kept as item data and handed back in
    // WM_MEASUREITEM and WM_DRAWITEM; it is never read as a string here.
    it.data = reinterpret_cast<uintptr_t>(text);
  } else if (flags & MF_BITMAP) {
    it.type = MFT_BITMAP;
    it.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
  } else if (text) {
    it.text = text;
  }
  // The break and justify flags belong to the item type rather than its state, so EnableMenuItem
  // and CheckMenuItem cannot disturb them.
  it.type |= flags & (MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
  if (flags & MF_POPUP) {
    it.sub = HandleFrom<HMENU>(idOrPopup);
    // A submenu has to exist before it can be attached; otherwise the insertion fails and the menu
    // is unchanged.
    if (!Find(it.sub)) return false;
    it.id = UINT(idOrPopup);
  } else {
    it.id = UINT(idOrPopup);
  }
  *out = it;
  return true;
}

// ---- drawing ----

constexpr int kItemHeight = 17;
constexpr int kSeparatorHeight = 9;
// Reserved on both sides of a popup item: the left column holds the check mark, the right one the
// submenu arrow.
constexpr int kCheckColumn = 18;

// Created on first use and kept from then on. It is shared by measuring and drawing, so callers
// select it but must not delete it.
HFONT MenuFont() {
  static HFONT font = nullptr;
  if (!font) {
    NONCLIENTMETRICS m;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
    font = CreateFontIndirect(&m.lfMenuFont);
  }
  return font;
}

// A tab separates the label from the shortcut: "&Cerrar\tAlt+F4" gives "&Cerrar" here and "Alt+F4"
// from RightPart. Without a tab, find returns npos and substr yields the whole string.
std::string LeftPart(const std::string& s) { return s.substr(0, s.find('\t')); }
std::string RightPart(const std::string& s) {
  size_t tab = s.find('\t');
  return tab == std::string::npos ? "" : s.substr(tab + 1);
}

bool Disabled(const MenuItem& it) { return (it.state & (MF_GRAYED | MF_DISABLED)) != 0; }

// DT_CALCRECT makes DrawText adjust the rectangle instead of drawing. As the rectangle starts at
// 0, its right edge is the width.
int TextWidth(HDC dc, const std::string& s, UINT extra) {
  RECT r{0, 0, 10000, 0};
  DrawText(dc, s.c_str(), int(s.size()), &r, DT_CALCRECT | DT_SINGLELINE | extra);
  return r.right;
}

struct PopupLayout {
  // In client coordinates of the popup window, one for each item in the same order. Measured once
  // when the popup opens and not updated afterwards.
  std::vector<RECT> rects;
  int width = 0;
  int height = 0;
};

// Sizes the popup from its widest label and widest shortcut, taken separately so that the
// shortcuts can share one right-aligned column. Owner-drawn items get their size from the owner,
// who must therefore be able to answer messages at this point.
PopupLayout Measure(HMENU menu, HWND owner) {
  PopupLayout l;
  Menu* m = Find(menu);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  int left = 0, right = 0;
  std::vector<int> heights;
  for (size_t i = 0; m && i < m->items.size(); i++) {
    MenuItem& it = m->items[i];
    int h = kItemHeight;
    if (it.type & MFT_SEPARATOR) {
      h = kSeparatorHeight;
    } else if (it.type & MFT_OWNERDRAW) {
      MEASUREITEMSTRUCT mis;
      mis.CtlType = ODT_MENU;
      mis.itemID = it.id;
      mis.itemHeight = kItemHeight;
      mis.itemData = it.data;
      // The owner writes its answer into the structure. A height it leaves alone stays at the
      // standard value set above.
      SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
      h = int(mis.itemHeight);
      left = std::max(left, int(mis.itemWidth));
    } else {
      left = std::max(left, TextWidth(dc, LeftPart(it.text), 0));
      // Shortcuts are measured with DT_NOPREFIX because DrawItem draws them that way; the flags
      // must agree or the column width would be off whenever the text has an ampersand.
      right = std::max(right, TextWidth(dc, RightPart(it.text), DT_NOPREFIX));
    }
    heights.push_back(h);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // The final 6 is the 3 pixel margin on each side, and 24 is the gap before the shortcuts. A
  // label of 60 and a shortcut of 40 give 18 + 60 + 64 + 18 + 6 = 166; without any shortcuts it
  // would be 102.
  l.width = kCheckColumn + left + (right ? right + 24 : 0) + kCheckColumn + 6;
  // Items are stacked without gaps inside the margin. Heights 17, 9 and 17 give rows 3 to 20, 20
  // to 29 and 29 to 46, and a popup height of 49.
  int y = 3;
  for (int h : heights) {
    l.rects.push_back({3, y, l.width - 3, y + h});
    y += h;
  }
  l.height = y + 3;
  return l;
}

// Draws the same two-stroke tick three times, one pixel lower each time, which makes it three
// pixels thick.
void DrawCheck(HDC dc, const RECT& r, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  int cx = r.left + 5, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < 3; i++) {
    MoveToEx(dc, cx, cy - 1 + i, nullptr);
    LineTo(dc, cx + 2, cy + 1 + i);
    LineTo(dc, cx + 7, cy - 4 + i);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Draws one item for both popups and the bar. Separators and owner-drawn items return early,
// before any font or colour is set on the device context.
void DrawItem(HDC dc, HMENU menu, const MenuItem& it, RECT r, bool selected, HWND owner,
              bool bar) {
  if (it.type & MFT_SEPARATOR) {
    // A dark row directly above a light one looks like an engraved groove. For a row from 20 to 29
    // the middle is 24, so the shadow fills 23 and the highlight 24.
    RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
    OffsetRect(&line, 0, 1);
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    return;
  }
  if (it.type & MFT_OWNERDRAW) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_MENU;
    dis.itemID = it.id;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (selected ? UINT(ODS_SELECTED) : 0u) | (Disabled(it) ? UINT(ODS_GRAYED) : 0u) |
                    ((it.state & MF_CHECKED) ? UINT(ODS_CHECKED) : 0u);
    // For menu items this field carries the menu handle, not a window.
    dis.hwndItem = menu;
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = it.data;
    SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  // Disabled is tested first, so a grayed item keeps its gray text even on the highlight
  // background.
  COLORREF text = Disabled(it) ? GetSysColor(COLOR_GRAYTEXT)
                  : selected   ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                               : GetSysColor(COLOR_MENUTEXT);
  SetTextColor(dc, text);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  if (bar) {
    DrawText(dc, it.text.c_str(), -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  } else {
    if (it.state & MF_CHECKED) DrawCheck(dc, r, text);
    // Leaves out both side columns, which matches the widths Measure added, so label and shortcut
    // fit in what remains.
    RECT t{r.left + kCheckColumn, r.top, r.right - kCheckColumn, r.bottom};
    std::string left = LeftPart(it.text), right = RightPart(it.text);
    DrawText(dc, left.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER);
    if (!right.empty()) DrawText(dc, right.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    if (it.sub) {
      POINT arrow[3] = {{r.right - 10, (r.top + r.bottom) / 2 - 4},
                        {r.right - 6, (r.top + r.bottom) / 2},
                        {r.right - 10, (r.top + r.bottom) / 2 + 4}};
      HBRUSH b = CreateSolidBrush(text);
      HGDIOBJ ob = SelectObject(dc, b);
      // Without a pen the polygon is only filled, which keeps the arrow from growing by an
      // outline.
      HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
      Polygon(dc, arrow, 3);
      // The old objects go back first because a brush must not be deleted while it is selected
      // into a device context.
      SelectObject(dc, op);
      SelectObject(dc, ob);
      DeleteObject(b);
    }
  }
  SelectObject(dc, old);
}

// ---- the popup window and its loop ----

struct Tracking {
  // This and the fields below describe one open popup. The object is a local of Track, valid only
  // while that call runs.
  HMENU menu = nullptr;
  HWND owner = nullptr;
  HWND window = nullptr;
  PopupLayout layout;
  // Index of the highlighted item, or -1 for none.
  int selected = -1;
};

// The open popups, outermost first. Track pushes its own entry and pops it before returning, so
// the pointers never outlive the locals they refer to.
std::vector<Tracking*>& Stack() {
  static std::vector<Tracking*>& s = *new std::vector<Tracking*>;
  return s;
}

Tracking* TrackingOf(HWND hwnd) {
  for (Tracking* t : Stack()) {
    if (t->window == hwnd) return t;
  }
  return nullptr;
}

// Paints the popup from its Tracking entry. Input is not handled here, since Track takes mouse and
// keyboard messages out of the queue before they are dispatched.
LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_MENU));
    RECT e = r;
    DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
    if (Tracking* t = TrackingOf(hwnd)) {
      Menu* m = Find(t->menu);
      // Both bounds are needed: the rectangles date from when the popup opened, while the item
      // list may have changed since.
      for (size_t i = 0; m && i < m->items.size() && i < t->layout.rects.size(); i++) {
        DrawItem(dc, t->menu, m->items[i], t->layout.rects[i], int(i) == t->selected, t->owner,
                 false);
      }
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  // Keeps a click in the popup from activating it, so the owner's window stays the active one.
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return DefWindowProc(hwnd, msg, w, l);
}

// Can be called before every popup; once the class exists it does nothing.
void RegisterPopupClass() {
  WNDCLASS wc;
  if (GetClassInfo(nullptr, kPopupMenuClass, &wc)) return;
  wc.lpfnWndProc = PopupProc;
  wc.lpszClassName = kPopupMenuClass;
  wc.style = CS_DROPSHADOW | CS_SAVEBITS;
  // A system colour index plus one stands for that colour's brush in a window class.
  wc.hbrBackground = HandleFrom<HBRUSH>(COLOR_MENU + 1);
  RegisterClass(&wc);
}

// Moves the highlight and tells the owner with WM_MENUSELECT. An index outside the list, such as
// -1, only changes the highlight and sends nothing.
void Select(Tracking& t, int index) {
  // Track calls this for each mouse move over an item, so without this test the popup would be
  // repainted and the owner notified on every pixel.
  if (t.selected == index) return;
  t.selected = index;
  InvalidateRect(t.window, nullptr, FALSE);
  Menu* m = Find(t.menu);
  if (!m) return;
  if (index < 0 || size_t(index) >= m->items.size()) return;
  const MenuItem& it = m->items[size_t(index)];
  UINT flags = it.state | (it.sub ? UINT(MF_POPUP) : 0u) | (it.type & (MF_SEPARATOR | MF_OWNERDRAW));
  // WM_MENUSELECT identifies a submenu by its position and a plain item by its command id;
  // MF_POPUP in the flags tells the owner which one it got.
  UINT key = it.sub ? UINT(index) : it.id;
  SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(int(key), int(flags)), LPARAM(HandleValue(t.menu)));
}

// Returns -1 for the margin and anywhere outside. Separators are reported like other items, so
// callers that act on the result must sort them out, as Choose does.
int ItemAt(const Tracking& t, POINT screen) {
  POINT p = screen;
  ScreenToClient(t.window, &p);
  for (size_t i = 0; i < t.layout.rects.size(); i++) {
    if (PtInRect(&t.layout.rects[i], p)) return int(i);
  }
  return -1;
}

// Finds the next item in the given direction, wrapping round and skipping separators. If there is
// nothing but separators it gives back the starting index; an empty or destroyed menu gives -1.
int Step(const Tracking& t, int from, int dir) {
  Menu* m = Find(t.menu);
  int n = m ? int(m->items.size()) : 0;
  if (n == 0) return -1;
  int i = from;
  for (int k = 0; k < n; k++) {
    // Adding n keeps the remainder from going negative. With 3 items, up from 0 gives (0 - 1 + 3)
    // % 3 = 2, and down from -1 gives 0.
    i = (i + dir + n) % n;
    if (!(m->items[size_t(i)].type & MFT_SEPARATOR)) return i;
  }
  return from;
}

// Returns the upper-cased character after the first single ampersand, or 0 if there is none. A
// doubled ampersand is a literal one and is skipped: "Save && &Quit" gives Q.
int Mnemonic(const MenuItem& it) {
  size_t amp = it.text.find('&');
  while (amp != std::string::npos && amp + 1 < it.text.size() && it.text[amp + 1] == '&') {
    amp = it.text.find('&', amp + 2);
  }
  if (amp == std::string::npos || amp + 1 >= it.text.size()) return 0;
  return toupper(static_cast<unsigned char>(it.text[amp + 1]));
}

// Declared ahead because the calls are circular: Track reaches OpenSub through Choose, and OpenSub
// calls Track for the next level.
UINT Track(HMENU menu, UINT flags, int x, int y, HWND owner);

// Opens the submenu of an item; returns a command or 0.
UINT OpenSub(Tracking& t, int index) {
  // The index must be valid for both the items and the layout; Choose checks it against the items
  // before calling.
  Menu* m = Find(t.menu);
  const MenuItem& it = m->items[size_t(index)];
  RECT r = t.layout.rects[size_t(index)];
  POINT p{r.right, r.top};
  ClientToScreen(t.window, &p);
  // With these flags the nested call posts no WM_COMMAND. The id travels back through each level,
  // and only the outermost caller decides how to deliver it.
  return Track(it.sub, TPM_RETURNCMD | TPM_NONOTIFY, p.x, p.y, t.owner);
}

// Choosing an item: a command, or 0 to stay open (submenu cancelled or grayed item).
bool Choose(Tracking& t, int index, UINT* command) {
  Menu* m = Find(t.menu);
  if (!m || index < 0 || size_t(index) >= m->items.size()) return false;
  const MenuItem& it = m->items[size_t(index)];
  // Tested before the submenu branch, so a grayed item cannot open its submenu either.
  if (Disabled(it) || (it.type & MFT_SEPARATOR)) return false;
  if (it.sub) {
    UINT c = OpenSub(t, index);
    if (!c) return false;
    *command = c;
    return true;
  }
  *command = it.id;
  return true;
}

// Handles a key for the innermost popup. The result is true only if a command was chosen, while
// done says whether this popup closes; Escape closes it with no command and leaves an outer popup
// open.
bool KeyInMenu(Tracking& t, WPARAM key, UINT* command, bool* done) {
  switch (key) {
    case VK_ESCAPE: *done = true; return false;
    // With nothing selected, up has to start from 0 to reach the last item. Starting from -1 with
    // 3 items would give (-1 - 1 + 3) % 3 = 1.
    case VK_UP: Select(t, Step(t, t.selected < 0 ? 0 : t.selected, -1)); return false;
    case VK_DOWN: Select(t, Step(t, t.selected, 1)); return false;
    case VK_RETURN:
    case VK_RIGHT:
      if (t.selected >= 0 && Choose(t, t.selected, command)) *done = true;
      return *done;
    case VK_LEFT:
      // Left goes back one level and does nothing in the outermost popup, which has no parent to
      // return to.
      if (Stack().size() > 1) *done = true;
      return false;
  }
  return false;
}

bool CharInMenu(Tracking& t, WPARAM ch, UINT* command, bool* done) {
  Menu* m = Find(t.menu);
  if (!m) return false;
  int up = toupper(int(ch & 0xFF));
  for (size_t i = 0; i < m->items.size(); i++) {
    // The first item with a matching mnemonic is taken. If it is disabled it is highlighted but
    // not chosen, and the search does not go on to later matches.
    if (Mnemonic(m->items[i]) == up) {
      Select(t, int(i));
      if (Choose(t, int(i), command)) *done = true;
      return *done;
    }
  }
  LRESULT r = SendMessage(t.owner, WM_MENUCHAR, MAKEWPARAM(int(ch), MF_POPUP),
                          LPARAM(HandleValue(t.menu)));
  // The owner's reply to WM_MENUCHAR holds an action in the high word and an item position in the
  // low word. MNC_EXECUTE with 2 chooses the third item.
  UINT action = HIWORD(uintptr_t(r));
  int index = LOWORD(uintptr_t(r));
  if (action == MNC_CLOSE) *done = true;
  if (action == MNC_SELECT) Select(t, index);
  if (action == MNC_EXECUTE && Choose(t, index, command)) *done = true;
  return *done;
}

// Runs one popup from opening to closing and returns the chosen command, or 0. It blocks the
// caller, but other windows go on working because the loop dispatches their messages.
UINT Track(HMENU menu, UINT flags, int x, int y, HWND owner) {
  auto& table = Menus();
  Tracking t;
  t.menu = menu;
  t.owner = owner;
  SendMessage(owner, WM_INITMENUPOPUP, WPARAM(HandleValue(menu)), 0);
  // The owner may rebuild or destroy the menu, or even close its window, while handling
  // WM_INITMENUPOPUP. Both are therefore checked afterwards, and measuring waits until the items
  // are final.
  if (!Find(menu) || !IsWindow(owner)) return 0;
  t.layout = Measure(menu, owner);
  if (flags & TPM_RIGHTALIGN) x -= t.layout.width;
  if (flags & TPM_CENTERALIGN) x -= t.layout.width / 2;
  if (flags & TPM_BOTTOMALIGN) y -= t.layout.height;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // Shifts the popup back onto the screen: 166 wide at x 700 on an 800 pixel screen moves to 634.
  // The inner max keeps the upper bound from falling below 0, which clamp does not allow.
  x = std::clamp(x, 0, std::max(0, sw - t.layout.width));
  y = std::clamp(y, 0, std::max(0, sh - t.layout.height));
  RegisterPopupClass();
  t.window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupMenuClass, "", WS_POPUP, x, y,
                            t.layout.width, t.layout.height, owner, nullptr, nullptr, nullptr);
  if (!t.window) return 0;
  // Has to come before the window is shown, because PopupProc finds the items to paint through
  // this stack.
  Stack().push_back(&t);
  ShowWindow(t.window, SW_SHOWNA);
  UpdateWindow(t.window);
  // For a submenu this is the parent popup, which needs the capture back when the submenu closes.
  HWND previousCapture = GetCapture();
  SetCapture(t.window);
  UINT command = 0;
  bool done = false, chosen = false;
  // A release right after the opening press does not choose.
  bool pressSeen = false;
  while (!done && !table.endRequested && IsWindow(t.window)) {
    MSG msg;
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // GetMessage has already taken the quit request out of the queue. Posting it again lets the
      // loops further out, including the program's own, see it too.
      PostQuitMessage(int(msg.wParam));
      break;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE: {
        int i = ItemAt(t, msg.pt);
        // Moving off the items leaves the last one highlighted.
        if (i >= 0) Select(t, i);
        break;
      }
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN: {
        pressSeen = true;
        RECT wr;
        GetWindowRect(t.window, &wr);
        // A press outside closes the popup and is used up by doing so; the window under the cursor
        // does not receive it.
        if (!PtInRect(&wr, msg.pt)) done = true;
        break;
      }
      case WM_LBUTTONUP:
      case WM_RBUTTONUP: {
        // The right button chooses only if the caller asked for it with TPM_RIGHTBUTTON.
        if (msg.message == WM_RBUTTONUP && !(flags & TPM_RIGHTBUTTON)) break;
        int i = ItemAt(t, msg.pt);
        if (i >= 0 && (pressSeen || msg.message == WM_LBUTTONUP) && Choose(t, i, &command)) {
          chosen = done = true;
        }
        break;
      }
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        chosen = KeyInMenu(t, msg.wParam, &command, &done);
        // Translation turns a key press into the WM_CHAR or WM_SYSCHAR that CharInMenu needs for
        // mnemonics. It is skipped once the popup is closing, so no stray character reaches the
        // owner.
        if (!done) TranslateMessage(&msg);
        break;
      case WM_CHAR:
      case WM_SYSCHAR: chosen = CharInMenu(t, msg.wParam, &command, &done); break;
      case WM_KEYUP:
      case WM_SYSKEYUP: break;
      default:
        // The remaining mouse messages are dropped while the menu is open. Everything else, such
        // as painting and timers, is dispatched as usual.
        if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK) break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
  }
  // Popped before the window is destroyed, so messages sent during destruction no longer find this
  // entry.
  Stack().pop_back();
  DestroyWindow(t.window);
  // Capture is given back only if nobody else has taken it in the meantime.
  if (GetCapture() == nullptr && IsWindow(previousCapture)) SetCapture(previousCapture);
  // Only the outermost popup ends the menu session. WM_MENUSELECT with flags 0xFFFF and no menu
  // tells the owner that the menu has closed.
  if (Stack().empty()) {
    table.endRequested = false;
    SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  }
  if (!chosen) return 0;
  if (!(flags & TPM_NONOTIFY) && !(flags & TPM_RETURNCMD)) {
    // Posted rather than sent, so the command runs after this call has returned and the popup is
    // gone.
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(int(command), 0), 0);
  }
  return command;
}

}  // namespace

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }
BOOL IsMenu(HMENU menu) { return Find(menu) ? TRUE : FALSE; }

// Destroys the menu and, recursively, its submenus. Windows that still refer to the handle need no
// update, because GetMenu checks it on each call.
BOOL DestroyMenu(HMENU menu) {
  Menu* m = Find(menu);
  if (!m) return FALSE;
  std::vector<HMENU> subs;
  for (const MenuItem& it : m->items) {
    if (it.sub) subs.push_back(it.sub);
  }
  // Erased before descending, so a menu that is reached again through its own submenus is not
  // found and the recursion ends. The submenu handles were copied out first because erasing frees
  // the item list.
  Menus().menus.erase(HandleValue(menu));
  for (HMENU s : subs) DestroyMenu(s);
  return TRUE;
}

// Inserts before the given item. When the position names a command inside a submenu, the new item
// goes into that submenu; when nothing matches, it is appended to the given menu.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrPopup, const char* text) {
  Menu* m = Find(menu);
  MenuItem it;
  if (!m || !MakeItem(flags, idOrPopup, text, &it)) return FALSE;
  size_t at = m->items.size();
  if (position != 0xFFFFFFFF) {
    Menu* owner;
    size_t index;
    if (Locate(menu, position, flags & MF_BYPOSITION, &owner, &index)) {
      m = owner;
      at = index;
    }
  }
  m->items.insert(m->items.begin() + long(at), it);
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t idOrPopup, const char* text) {
  return InsertMenu(menu, 0xFFFFFFFF, flags | MF_BYPOSITION, idOrPopup, text);
}

// Takes the item out but leaves its submenu alive, which the caller must then attach elsewhere or
// destroy. DeleteMenu destroys it as well.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  Menu* owner;
  size_t index;
  if (!Locate(menu, position, flags, &owner, &index)) return FALSE;
  owner->items.erase(owner->items.begin() + long(index));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  Menu* owner;
  size_t index;
  if (!Locate(menu, position, flags, &owner, &index)) return FALSE;
  // Read before the erase, which destroys the item holding it.
  HMENU sub = owner->items[index].sub;
  owner->items.erase(owner->items.begin() + long(index));
  if (sub) DestroyMenu(sub);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = Find(menu);
  return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = Find(menu);
  if (!m || position < 0 || size_t(position) >= m->items.size()) return 0xFFFFFFFF;
  const MenuItem& it = m->items[size_t(position)];
  // An item with a submenu gives the same result as a bad position, so callers use GetSubMenu to
  // tell them apart.
  return it.sub ? 0xFFFFFFFF : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = Find(menu);
  if (!m || position < 0 || size_t(position) >= m->items.size()) return nullptr;
  return m->items[size_t(position)].sub;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  Menu* owner;
  size_t index;
  if (!Locate(menu, item, flags, &owner, &index)) return 0xFFFFFFFF;
  const MenuItem& it = owner->items[index];
  UINT state = it.state | (it.type & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP));
  // For a submenu the item count is added above the low byte: 3 items contribute 0x300.
  if (it.sub) state |= MF_POPUP | (UINT(GetMenuItemCount(it.sub)) << 8);
  return state;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
  Menu* owner;
  size_t index;
  if (!Locate(menu, item, flags, &owner, &index)) return 0;
  const std::string& s = owner->items[index].text;
  // Without a usable buffer the result is the full length, so a caller can ask for the size first.
  // Otherwise the text is cut to fit and always terminated: "Salir" with size 4 gives "Sal" and
  // returns 3.
  if (!buffer || size <= 0) return int(s.size());
  int n = std::min(int(s.size()), size - 1);
  memcpy(buffer, s.data(), size_t(n));
  buffer[n] = 0;
  return n;
}

// Replaces both disabling bits, so flags with neither of them enable the item. Returns the earlier
// bits, or 0xFFFFFFFF if there is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  Menu* owner;
  size_t index;
  if (!Locate(menu, item, flags, &owner, &index)) return 0xFFFFFFFF;
  MenuItem& it = owner->items[index];
  UINT old = it.state & (MF_GRAYED | MF_DISABLED);
  it.state = (it.state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  Menu* owner;
  size_t index;
  if (!Locate(menu, item, flags, &owner, &index)) return 0xFFFFFFFF;
  MenuItem& it = owner->items[index];
  DWORD old = it.state & MF_CHECKED;
  it.state = (it.state & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
  Menu* owner;
  size_t index;
  if (!info || !Locate(menu, item, byPosition ? UINT(MF_BYPOSITION) : 0u, &owner, &index)) return FALSE;
  MenuItem& it = owner->items[index];
  // The type is applied before the text because the new type decides whether the item takes a
  // string at all.
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) {
    it.type = info->fType;
    if (it.type & MFT_OWNERDRAW) it.data = info->dwItemData;
  }
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    if (!(it.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW))) {
      it.text = info->dwTypeData ? info->dwTypeData : "";
    }
  }
  if (info->fMask & MIIM_STATE) it.state = info->fState;
  if (info->fMask & MIIM_ID) it.id = info->wID;
  if (info->fMask & MIIM_SUBMENU) {
    if (info->hSubMenu && !Find(info->hSubMenu)) return FALSE;
    // The submenu that was attached before is only detached, not destroyed.
    it.sub = info->hSubMenu;
  }
  if (info->fMask & MIIM_CHECKMARKS) {
    it.checked = info->hbmpChecked;
    it.unchecked = info->hbmpUnchecked;
  }
  if (info->fMask & MIIM_DATA) it.data = info->dwItemData;
  if (info->fMask & MIIM_BITMAP) it.bitmap = info->hbmpItem;
  return TRUE;
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info) {
  Menu* owner;
  size_t index;
  if (!info || !Locate(menu, item, byPosition ? UINT(MF_BYPOSITION) : 0u, &owner, &index)) return FALSE;
  const MenuItem& it = owner->items[index];
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = it.type;
  if (info->fMask & MIIM_STATE) info->fState = it.state;
  if (info->fMask & MIIM_ID) info->wID = it.id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it.sub;
  if (info->fMask & MIIM_CHECKMARKS) {
    info->hbmpChecked = it.checked;
    info->hbmpUnchecked = it.unchecked;
  }
  if (info->fMask & MIIM_DATA) info->dwItemData = it.data;
  if (info->fMask & MIIM_BITMAP) info->hbmpItem = it.bitmap;
  // On input cch is the buffer size including the terminator; on output it is the full text
  // length. "Guardar" with cch 4 copies "Gua" and reports 7, and a null buffer just asks for the
  // length.
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    if (info->dwTypeData && info->cch > 0) {
      size_t n = std::min<size_t>(it.text.size(), info->cch - 1);
      memcpy(info->dwTypeData, it.text.data(), n);
      info->dwTypeData[n] = 0;
    }
    info->cch = UINT(it.text.size());
  }
  return TRUE;
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked) {
  Menu* owner;
  size_t index;
  if (!Locate(menu, item, flags, &owner, &index)) return FALSE;
  owner->items[index].unchecked = unchecked;
  owner->items[index].checked = checked;
  return TRUE;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = FindWindow(hwnd);
  // Only windows without a parent can have a menu bar. A null menu is accepted and removes the
  // bar.
  if (!w || w->parent || (menu && !Find(menu))) return FALSE;
  w->idOrMenu = HandleValue(menu);
  // Nothing moves or resizes; SWP_FRAMECHANGED makes the frame be worked out again, since gaining
  // or losing a bar changes the client area.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  if (!w || w->parent) return nullptr;
  HMENU m = HandleFrom<HMENU>(w->idOrMenu);
  // The window may still hold the handle of a menu that has since been destroyed; it is reported
  // as no menu.
  return Find(m) ? m : nullptr;
}

// The bar lives in the frame: repainting it leaves the client area alone.
static void RedrawBar(HWND hwnd, bool now) {
  Window* w = FindWindow(hwnd);
  if (!w) return;
  // Either the frame is painted at once and nothing stays pending, or the flag is left set for a
  // later paint.
  w->ncPaint = !now;
  if (now) SendMessage(hwnd, WM_NCPAINT, 1, 0);
}

BOOL DrawMenuBar(HWND hwnd) {
  if (!GetMenu(hwnd)) return FALSE;
  RedrawBar(hwnd, true);
  return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!FindWindow(hwnd)) return nullptr;
  auto& table = Menus();
  auto it = table.systemMenus.find(HandleValue(hwnd));
  // Reverting drops the window's own copy, with any changes made to it, and returns null; the next
  // plain call builds a fresh one.
  if (revert) {
    if (it != table.systemMenus.end()) {
      DestroyMenu(it->second);
      table.systemMenus.erase(it);
    }
    return nullptr;
  }
  // The Find test covers a system menu that was destroyed through DestroyMenu: a new one is built
  // and replaces the stale entry.
  if (it != table.systemMenus.end() && Find(it->second)) return it->second;
  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_STRING, SC_RESTORE, "&Restaurar");
  AppendMenu(m, MF_STRING, SC_MOVE, "&Mover");
  // The hex escape stops at the o because that is no hex digit; a letter from a to f there would
  // be read as part of it.
  AppendMenu(m, MF_STRING, SC_SIZE, "&Tama\xF1o");
  AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimizar");
  AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximizar");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  AppendMenu(m, MF_STRING, SC_CLOSE, "&Cerrar\tAlt+F4");
  table.systemMenus[HandleValue(hwnd)] = m;
  return m;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!Find(menu) || !IsWindow(owner)) return FALSE;
  UINT command = Track(menu, flags, x, y, owner);
  // The command id itself comes back in the BOOL, with 0 for a cancelled menu.
  if (flags & TPM_RETURNCMD) return BOOL(command);
  return command ? TRUE : FALSE;
}

BOOL EndMenu() {
  if (Stack().empty()) return FALSE;
  Menus().endRequested = true;
  // The tracking loop may be asleep in GetMessage and looks at the flag only between messages, so
  // an empty message is posted to wake it.
  PostMessage(nullptr, WM_NULL, 0, 0);
  return TRUE;
}

// ---- the menu bar ----

static std::vector<RECT> BarLayout(HWND hwnd, HMENU menu, HDC dc) {
  std::vector<RECT> rects;
  Menu* m = Find(menu);
  Window* w = FindWindow(hwnd);
  if (!m || !w) return rects;
  HGDIOBJ old = SelectObject(dc, MenuFont());
  int x = 0;
  for (const MenuItem& it : m->items) {
    // The extra 16 leaves 8 pixels on each side, as DrawItem centres bar text. Texts 40 and 30
    // wide give items from 0 to 56 and 56 to 102.
    int width = TextWidth(dc, it.text, 0) + 16;
    rects.push_back({x, 0, x + width, GetSystemMetrics(SM_CYMENU)});
    x += width;
  }
  SelectObject(dc, old);
  return rects;
}

static int BarSelection(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  return w ? w->menuBarSelection : -1;
}

void PaintMenuBar(HWND hwnd, HDC windowDc, const RECT& bar) {
  HMENU menu = GetMenu(hwnd);
  FillRect(windowDc, &bar, GetSysColorBrush(COLOR_MENU));
  if (!menu) return;
  std::vector<RECT> rects = BarLayout(hwnd, menu, windowDc);
  Menu* m = Find(menu);
  int selected = BarSelection(hwnd);
  for (size_t i = 0; i < rects.size(); i++) {
    RECT r = rects[i];
    // The layout starts at 0, 0, so each rectangle is shifted to where the bar lies in the window.
    OffsetRect(&r, bar.left, bar.top);
    DrawItem(windowDc, menu, m->items[i], r, int(i) == selected, hwnd, true);
  }
}

// Highlights a bar item, runs its popup if it has one, and posts the resulting command. It returns
// only when the popup has closed.
void TrackMenuBar(HWND hwnd, int index) {
  HMENU menu = GetMenu(hwnd);
  Menu* m = Find(menu);
  if (!m || m->items.empty()) return;
  if (index < 0 || size_t(index) >= m->items.size()) index = 0;
  HDC dc = GetWindowDC(hwnd);
  std::vector<RECT> rects = BarLayout(hwnd, menu, dc);
  ReleaseDC(hwnd, dc);
  SendMessage(hwnd, WM_INITMENU, WPARAM(HandleValue(menu)), 0);
  // Looked up after WM_INITMENU because the handler may have destroyed the window.
  Window* w = FindWindow(hwnd);
  if (!w) return;
  w->menuBarSelection = index;
  RedrawBar(hwnd, true);
  const MenuItem& it = Find(menu)->items[size_t(index)];
  POINT origin = WindowOrigin(hwnd);
  UINT command = 0;
  if (it.sub) {
    command = Track(it.sub, TPM_RETURNCMD | TPM_NONOTIFY, origin.x + rects[size_t(index)].left,
                    origin.y + rects[size_t(index)].bottom, hwnd);
  } else if (!Disabled(it)) {
    // A bar item without a submenu acts as a command straight away.
    command = it.id;
  }
  // The window can be destroyed while the popup loop runs, so the earlier pointer must not be used
  // again.
  if ((w = FindWindow(hwnd)) == nullptr) return;
  w->menuBarSelection = -1;
  RedrawBar(hwnd, false);
  if (command) PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(int(command), 0), 0);
}

int MenuBarItemAt(HWND hwnd, POINT screen) {
  HMENU menu = GetMenu(hwnd);
  if (!menu) return -1;
  HDC dc = GetWindowDC(hwnd);
  std::vector<RECT> rects = BarLayout(hwnd, menu, dc);
  ReleaseDC(hwnd, dc);
  POINT o = WindowOrigin(hwnd);
  POINT p{screen.x - o.x, screen.y - o.y};
  for (size_t i = 0; i < rects.size(); i++) {
    if (PtInRect(&rects[i], p)) return int(i);
  }
  return -1;
}

// Returns the position of the first bar item whose mnemonic matches, ignoring case, or -1 if there
// is no match or no bar.
int MenuBarMnemonic(HWND hwnd, int ch) {
  Menu* m = Find(GetMenu(hwnd));
  if (!m) return -1;
  for (size_t i = 0; i < m->items.size(); i++) {
    if (Mnemonic(m->items[i]) == toupper(ch)) return int(i);
  }
  return -1;
}

}  // namespace tarn::win
