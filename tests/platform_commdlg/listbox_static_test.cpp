// The ListBox and Static controls.
#include <string>

#include "tests/platform_controls/control_fixture.h"

namespace tarn::win::testing {
namespace {

// Drives a real list box by messages and clicks. List builds one with its items, Item reads a line
// back, and ClickItem turns an index into a point to click.
class ListBoxTest : public ControlTest {
 protected:
  HWND List(DWORD style, std::initializer_list<const char*> items) {
    HWND lb = Make("ListBox", style | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 10, 10, 150, 100);
    // The strings go in one at a time through LB_ADDSTRING, so with LBS_SORT each is placed by the
    // control and the argument order does not matter.
    for (const char* t : items) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    headless::Pump();
    return lb;
  }
  std::string Item(HWND lb, int i) {
    LRESULT n = SendMessage(lb, LB_GETTEXTLEN, WPARAM(i), 0);
    // A bad index gives a negative length. It must be caught before the cast to size_t, which
    // would turn it into a huge size.
    if (n < 0) return "<err>";
    std::string s(size_t(n) + 1, '\0');
    SendMessage(lb, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(size_t(n));
    return s;
  }
  // Client point of item i's middle.
  void ClickItem(HWND lb, int i) {
    RECT r;
    // A failed ASSERT leaves this helper alone, before the click. The calling test carries on.
    ASSERT_EQ(SendMessage(lb, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r)), 1);
    ClickAt(lb, 20, (r.top + r.bottom) / 2);
  }
};

TEST_F(ListBoxTest, SortsWithoutCaseFindsAndKeepsTheSelectionAcrossChanges) {
  // The literal is split because "a" is a hex digit: written in one piece, the escape would
  // swallow it.
  HWND lb = List(LBS_SORT, {"pera", "Manzana", "banana", "\xD1" "ame"});
  EXPECT_EQ(Item(lb, 0), "banana");
  EXPECT_EQ(Item(lb, 1), "Manzana");
  EXPECT_EQ(Item(lb, 2), "pera");
  EXPECT_EQ(Item(lb, 3), "\xD1" "ame");  // 1252 letters after the ASCII ones
  // LB_FINDSTRING matches a prefix without regard to case, so "ma" finds "Manzana" at 1. The exact
  // search also ignores case but needs the whole text, so "per" does not find "pera".
  EXPECT_EQ(SendMessage(lb, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("ma")), 1);
  EXPECT_EQ(SendMessage(lb, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("PERA")), 2);
  EXPECT_EQ(SendMessage(lb, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("per")),
            LB_ERR);
  // A search starts after the given item and wraps.
  EXPECT_EQ(SendMessage(lb, LB_FINDSTRING, 1, reinterpret_cast<LPARAM>("b")), 0);
  EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 2, 0), 2);
  SendMessage(lb, LB_DELETESTRING, 0, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);  // "pera" moved up with its selection
  // "aceituna" sorts to the front and pushes the selected "pera" from 1 to 2.
  SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("aceituna"));
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
  // This removes the selected item itself, so no selection is left.
  SendMessage(lb, LB_DELETESTRING, 2, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_SETSEL, TRUE, 0), LB_ERR);  // single selection
  EXPECT_TRUE(Codes(WM_COMMAND).empty());  // programmatic changes tell nobody
}

TEST_F(ListBoxTest, ClicksKeysAndTheScrollBarMoveTheSelectionAndTheView) {
  // Made without WS_BORDER, so the client area keeps its full height of 100, which the row count
  // below relies on.
  HWND lb = Make("ListBox", LBS_NOTIFY | WS_VSCROLL, 10, 10, 150, 100);
  for (int i = 0; i < 30; i++) {
    std::string t = "elemento " + std::to_string(i);
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
  }
  ClickItem(lb, 2);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(GetFocus(), lb);
  EXPECT_EQ(Count(WM_COMMAND, LBN_SELCHANGE), 1);
  headless::KeyPress(VK_DOWN);
  headless::Pump();
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3);
  headless::KeyPress(VK_END);
  headless::Pump();
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 29);
  int top = int(SendMessage(lb, LB_GETTOPINDEX, 0, 0));
  int visible = 100 / int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
  // With rows 16 pixels high, for example, 100 / 16 gives 6 full rows, and the top index must be
  // 30 - 6 = 24.
  EXPECT_EQ(top, 30 - visible);  // the last item shows at the bottom
  EXPECT_EQ(GetScrollPos(lb, SB_VERT), top);
  // Scrolling moves the view and leaves the selection at 29. The typed "e" then searches on from
  // there and wraps to item 0.
  SendMessage(lb, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 0);
  headless::TypeText("e");  // the next item starting with "e", wrapping
  headless::Pump();
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 0);
  POINT p = Screen(lb, 20, 5);
  headless::Click(p.x, p.y);
  headless::Click(p.x, p.y);
  headless::Pump();
  EXPECT_EQ(Count(WM_COMMAND, LBN_DBLCLK), 1);
  // The focus has stayed on the list since the first click, so the later clicks add no second
  // notice.
  EXPECT_EQ(Count(WM_COMMAND, LBN_SETFOCUS), 1);
}

TEST_F(ListBoxTest, MultipleAndExtendedSelections) {
  HWND multi = List(LBS_MULTIPLESEL, {"a", "b", "c", "d"});
  ClickItem(multi, 1);
  ClickItem(multi, 3);
  ClickItem(multi, 1);  // a second click takes it back out
  int sel[4] = {};
  // The message returns how many indexes it copied. Items 1 and 3 were selected and 1 was taken
  // out again, which leaves 3.
  ASSERT_EQ(SendMessage(multi, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(sel)), 1);
  EXPECT_EQ(sel[0], 3);
  EXPECT_EQ(SendMessage(multi, LB_SETCURSEL, 0, 0), LB_ERR);
  // An index of -1 applies the change to all items at once.
  SendMessage(multi, LB_SETSEL, TRUE, -1);
  EXPECT_EQ(SendMessage(multi, LB_GETSELCOUNT, 0, 0), 4);

  // List puts its box at the same place each time, so the old one has to go before the new one is
  // clicked.
  DestroyWindow(multi);
  HWND ext = List(LBS_EXTENDEDSEL, {"a", "b", "c", "d", "e"});
  // The plain click sets the anchor at 1, and the click with Shift extends from there to 3.
  ClickItem(ext, 1);
  headless::KeyDown(VK_SHIFT);
  ClickItem(ext, 3);
  headless::KeyUp(VK_SHIFT);
  EXPECT_EQ(SendMessage(ext, LB_GETSELCOUNT, 0, 0), 3);  // 1..3
  headless::KeyDown(VK_CONTROL);
  // With Ctrl the click flips one item and keeps the others, so 1..3 becomes 1 and 3.
  ClickItem(ext, 2);
  headless::KeyUp(VK_CONTROL);
  headless::Pump();
  ASSERT_EQ(SendMessage(ext, LB_GETSELITEMS, 5, reinterpret_cast<LPARAM>(sel)), 2);
  EXPECT_EQ(sel[0], 1);
  EXPECT_EQ(sel[1], 3);
  ClickItem(ext, 4);  // a plain click keeps only itself
  EXPECT_EQ(SendMessage(ext, LB_GETSELCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessage(ext, LB_GETSEL, 4, 0), 1);
}

class StaticTest : public ControlTest {};

// Pixels of the control's own paint (through WM_PRINTCLIENT) darker than the dialog face.
int DarkPixels(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made from the screen's context, because a new memory context starts with a
  // one-pixel monochrome bitmap and would give a monochrome copy.
  HBITMAP bm = CreateCompatibleBitmap(screen, r.right, r.bottom);
  HGDIOBJ old = SelectObject(dc, bm);
  SendMessage(hwnd, WM_PRINTCLIENT, WPARAM(HandleValue(dc)), 0);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Compares sums of the three channels. A face of 240,240,240 gives 720 - 30 = 690, so
  // 230,230,230 is not counted and anything darker is.
  int limit = GetRValue(face) + GetGValue(face) + GetBValue(face) - 30;
  int n = 0;
  for (int y = 0; y < r.bottom; y++)
    for (int x = 0; x < r.right; x++) {
      COLORREF c = GetPixel(dc, x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < limit) n++;
    }
  // The bitmap must be out of the context before it is deleted.
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return n;
}

TEST_F(StaticTest, DrawsItsTextAndTellsOfClicksOnlyWhenAsked) {
  HWND quiet = Make("Static", SS_LEFT, 10, 10, 200, 20, "Nombre del archivo", 5);
  HWND notify = Make("Static", SS_CENTER | SS_NOTIFY, 10, 40, 200, 20, "Pulse aqu\xED", 6);
  HWND blank = Make("Static", SS_LEFT, 10, 70, 200, 20, "", 7);
  headless::Pump();
  EXPECT_GT(DarkPixels(quiet), 20);
  EXPECT_EQ(DarkPixels(blank), 0);
  SetWindowText(blank, "Ahora con texto");
  headless::Pump();
  EXPECT_GT(DarkPixels(blank), 20);
  // Without SS_NOTIFY this click reports nothing, so the one notice found below has to come from
  // the other control.
  ClickAt(quiet, 5, 5);
  ClickAt(notify, 100, 10);
  EXPECT_EQ(Count(WM_COMMAND, STN_CLICKED), 1);
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0].from, notify);
  EXPECT_EQ(SendMessage(quiet, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  HICON icon = LoadIcon(nullptr, uintptr_t(32516));
  // STM_SETICON returns the icon it replaces, and 0 here means there was none before.
  EXPECT_EQ(SendMessage(quiet, STM_SETICON, WPARAM(HandleValue(icon)), 0), 0);
  EXPECT_EQ(SendMessage(quiet, STM_GETICON, 0, 0), LRESULT(HandleValue(icon)));
}

TEST_F(StaticTest, IconsRectanglesAndLinesDrawWithoutText) {
  HWND icon = Make("Static", SS_ICON, 10, 10, 32, 32, "", 5);
  SendMessage(icon, STM_SETICON, WPARAM(HandleValue(LoadIcon(nullptr, uintptr_t(32513)))), 0);
  HWND rect = Make("Static", SS_BLACKRECT, 60, 10, 20, 20, "ignored", 6);
  HWND line = Make("Static", SS_ETCHEDHORZ, 10, 60, 100, 2, "", 7);
  headless::Pump();
  EXPECT_GT(DarkPixels(icon), 0);
  // The whole 20 by 20 area must be filled: 20 * 20 = 400 dark pixels.
  EXPECT_EQ(DarkPixels(rect), 400);
  EXPECT_GT(DarkPixels(line), 0);
}

}  // namespace
}  // namespace tarn::win::testing
