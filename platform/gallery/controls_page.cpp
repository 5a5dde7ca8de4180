// The gallery's controls page: one of each predefined control in a window, with what they tell
// their parent printed on standard output (UTF-8), so that a script can drive them.
#include "platform/gallery/controls_page.h"

#include <cstdio>
#include <string>

#include "platform/win.h"
#include "text/cp1252.h"

using namespace tarn::win;

namespace {

// Builds a top-level window full of controls and turns the messages they send it into lines of
// text. BuildControlsPage makes the window, then the font, then the controls, because Control
// reads the first two from the shared page record. When messages are dispatched, PageProc hands
// them to Command, Scroll and Notify, which ask the sending control for its state and report
// through Say. Destroying the window posts the quit message.
enum : int {
  kEdit = 10, kButton, kCheck, kRadio, kCombo, kScroll, kProgress, kTree, kMemo,
};

struct Page {
  HWND main = nullptr;
  HWND scroll = nullptr;
  HWND tree = nullptr;
  HWND edit = nullptr;
  HFONT font = nullptr;
};

Page page;

void Say(const std::string& ansi) {
  std::string utf8 = tarn::Utf8From1252(ansi.data(), ansi.size());
  printf("%s\n", utf8.c_str());
  // Piped output is block buffered, so without the flush a waiting script would not see the line
  // in time.
  fflush(stdout);
}

std::string ItemText(HWND tree, HTREEITEM item) {
  char buf[128] = {};
  TVITEM it;
  it.mask = TVIF_TEXT;
  it.hItem = item;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  return buf;
}

// Walks from the first root through items whose parents are expanded, so items scrolled out of
// sight count too. With every branch closed the page's tree gives 3; opening Documentos adds two
// children and gives 5.
int VisibleItems(HWND tree) {
  int n = 0;
  auto item = HandleFrom<HTREEITEM>(uintptr_t(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
  while (item) {
    n++;
    item = HandleFrom<HTREEITEM>(
        uintptr_t(SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, LPARAM(HandleValue(item)))));
  }
  return n;
}

void Command(WPARAM w, LPARAM l) {
  HWND from = HandleFrom<HWND>(uintptr_t(l));
  int id = LOWORD(w), code = HIWORD(w);
  if (id == kEdit && code == EN_CHANGE) Say("texto: " + WindowText(from));
  if (id == kButton && code == BN_CLICKED) Say("boton: Aceptar");
  // These are auto buttons: they change their own state before reporting the click, so the query
  // gives the new state, 1 for checked and 0 for cleared.
  if ((id == kCheck || id == kRadio) && code == BN_CLICKED) {
    Say("marca: " + std::to_string(SendMessage(from, BM_GETCHECK, 0, 0)));
  }
  if (id == kCombo && code == CBN_SELCHANGE) {
    int sel = int(SendMessage(from, CB_GETCURSEL, 0, 0));
    char buf[64] = {};
    // The message takes no buffer size, so buf must hold the longest entry and its terminator;
    // Amarillo needs 9 of the 64 bytes.
    SendMessage(from, CB_GETLBTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(buf));
    Say("combo: " + std::to_string(sel) + " " + buf);
  }
  if (id == kCombo && code == CBN_DROPDOWN) Say("combo: abierto");
}

void Scroll(WPARAM w, LPARAM l) {
  HWND bar = HandleFrom<HWND>(uintptr_t(l));
  if (bar != page.scroll) return;
  // The high word is a position for the two thumb codes alone; the line and page steps start from
  // the control's stored position.
  int code = LOWORD(w), pos = int16_t(HIWORD(w));
  int now = GetScrollPos(bar, SB_CTL);
  switch (code) {
    case SB_THUMBTRACK: Say("scroll: thumbtrack " + std::to_string(pos)); return;
    case SB_THUMBPOSITION:
      Say("scroll: thumbposition " + std::to_string(pos));
      now = pos;
      break;
    case SB_LINELEFT: now -= 1; break;
    case SB_LINERIGHT: now += 1; break;
    case SB_PAGELEFT: now -= 10; break;
    case SB_PAGERIGHT: now += 10; break;
    default: return;
  }
  // A scroll bar control does not move its own thumb, so the new position must be set here. Steps
  // past an end are clamped: with range 0 to 100 and page 10 the last position is 91, so a page
  // right from 85 asks for 95 and gets 91.
  SetScrollPos(bar, SB_CTL, now, TRUE);
}

void Notify(LPARAM l) {
  auto* h = reinterpret_cast<NMHDR*>(l);
  // Notification structures start with an NMHDR, so sender and code are checked before l is read
  // as the larger tree structure.
  if (h->hwndFrom != page.tree) return;
  if (h->code == TVN_ITEMEXPANDED) {
    auto* nm = reinterpret_cast<NMTREEVIEW*>(l);
    bool open = (nm->itemNew.state & TVIS_EXPANDED) != 0;
    // The notification comes after the branch has opened or closed, so the count is that of the
    // new layout.
    Say(std::string("arbol: ") + (open ? "expandido " : "contraido ") +
        ItemText(page.tree, nm->itemNew.hItem) + " visibles " + std::to_string(VisibleItems(page.tree)));
  }
  if (h->code == TVN_SELCHANGED) {
    auto* nm = reinterpret_cast<NMTREEVIEW*>(l);
    Say("arbol: seleccion " + ItemText(page.tree, nm->itemNew.hItem));
  }
}

LRESULT PageProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_COMMAND: Command(w, l); return 0;
    case WM_HSCROLL: Scroll(w, l); return 0;
    case WM_NOTIFY: Notify(l); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

HWND Control(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
             DWORD exStyle = 0) {
  // For a child window the menu argument carries the control id, which comes back in the low word
  // of WM_COMMAND.
  HWND c = CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, page.main,
                          HandleFrom<HMENU>(uintptr_t(id)), nullptr, nullptr);
  if (c) SendMessage(c, WM_SETFONT, WPARAM(HandleValue(page.font)), FALSE);
  return c;
}

HTREEITEM TreeItem(HTREEITEM parent, const char* text) {
  TVINSERTSTRUCT ins;
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT;
  ins.item.pszText = const_cast<char*>(text);
  return HandleFrom<HTREEITEM>(
      uintptr_t(SendMessage(page.tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins))));
}

}  // namespace

bool BuildControlsPage() {
  WNDCLASS wc;
  wc.lpfnWndProc = PageProc;
  wc.lpszClassName = "GalleryControls";
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = HandleFrom<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
  if (!RegisterClass(&wc)) return false;
  page.main = CreateWindowEx(0, "GalleryControls", "Tarn - controles",
                             WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 60, 40, 640, 420, nullptr,
                             nullptr, nullptr, nullptr);
  if (!page.main) return false;
  page.font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
  page.edit = Control("Edit", "", WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 200, 22, kEdit,
                      WS_EX_CLIENTEDGE);
  Control("Button", "Aceptar", WS_TABSTOP | BS_DEFPUSHBUTTON, 220, 9, 80, 24, kButton);
  Control("Button", "Casilla", WS_TABSTOP | BS_AUTOCHECKBOX, 310, 10, 100, 20, kCheck);
  // The labels are Windows-1252. A hex escape takes in any hex digits that follow it, so the next
  // letter must not be one of a to f.
  Control("Button", "Opci\xF3n", WS_TABSTOP | BS_AUTORADIOBUTTON, 420, 10, 100, 20, kRadio);
  HWND combo = Control("ComboBox", "", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 10, 45, 150,
                       200, kCombo);
  for (const char* t : {"Rojo", "Verde", "Azul", "Amarillo", "Naranja", "Violeta"}) {
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  }
  // Selecting by message sends no CBN_SELCHANGE, so this prints nothing.
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  Control("Button", "Grupo", BS_GROUPBOX, 170, 40, 130, 34, 0);
  page.scroll = Control("ScrollBar", "", SBS_HORZ, 10, 80, 300, 17, kScroll);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  si.nMax = 100;
  si.nPage = 10;
  si.nPos = 0;
  SetScrollInfo(page.scroll, SB_CTL, &si, FALSE);
  HWND progress = Control("msctls_progress32", "", 0, 320, 80, 150, 16, kProgress);
  SendMessage(progress, PBM_SETPOS, 60, 0);
  // TreeItem sends to page.tree, so the handle must be stored before the first item is added.
  page.tree = Control("SysTreeView32", "",
                      WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                      10, 110, 250, 150, kTree, WS_EX_CLIENTEDGE);
  HTREEITEM docs = TreeItem(TVI_ROOT, "Documentos");
  TreeItem(docs, "Cartas");
  TreeItem(docs, "Facturas");
  HTREEITEM pics = TreeItem(TVI_ROOT, "Im\xE1genes");
  TreeItem(pics, "Vacaciones");
  TreeItem(TVI_ROOT, "M\xFAsica");
  Control("Edit",
          "Un texto de varias l\xEDneas que se ajusta por palabras al ancho del control.\r\n"
          "Segunda l\xEDnea.",
          WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 270, 110, 250, 150, kMemo,
          WS_EX_CLIENTEDGE);
  // What a driving script needs to aim at.
  Say("geometria combo-item " + std::to_string(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0)) +
      " arbol-item " + std::to_string(SendMessage(page.tree, TVM_GETITEMHEIGHT, 0, 0)) +
      " arbol-sangria " + std::to_string(SendMessage(page.tree, TVM_GETINDENT, 0, 0)));
  ShowWindow(page.main, SW_SHOWNORMAL);
  UpdateWindow(page.main);
  SetFocus(page.edit);
  return true;
}

HWND ControlsPageWindow() { return page.main; }
