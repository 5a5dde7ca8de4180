// "ComboBox" in its three styles: the string list, the inner edit, the dropped list window and
// its notifications, GetComboBoxInfo through GetProcAddress.
#include "control_fixture.h"

namespace tarn::win::testing {
namespace {

// Checks the combo box's string list, its inner edit, its dropped list window and the order of the
// notices it sends its parent. Tests build a combo with strings, drive it by messages or headless
// input, pump, and read the state back through CB_ messages and GetComboBoxInfo. The list window's
// handle comes from that info structure, so the tests can look at and click the list directly. One
// test replaces the parent's procedure to look at the list from inside a notification.
class ComboTest : public ControlTest {
 protected:
  // A static, because the window procedure that writes it is a plain function without a test
  // object.
  static bool& ListVisibleAtDropDown() {
    static bool b;
    return b;
  }
  // Looks at the list while CBN_DROPDOWN is being delivered, the one moment when "not yet shown"
  // can be seen. It then hands the message on to ParentProc, so the notice is still recorded.
  static LRESULT WatchingParent(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_COMMAND && HIWORD(w) == CBN_DROPDOWN) {
      COMBOBOXINFO info;
      GetComboBoxInfo(HandleFrom<HWND>(uintptr_t(l)), &info);
      ListVisibleAtDropDown() = IsWindowVisible(info.hwndList);
    }
    return ParentProc(hwnd, msg, w, l);
  }
  HWND Combo(DWORD style, std::initializer_list<const char*> items) {
    // With a drop-down style the height of 200 covers the dropped list as well; the closed field
    // is lower.
    HWND c = Make("ComboBox", style | WS_VSCROLL | CBS_HASSTRINGS, 10, 10, 150, 200);
    for (const char* it : items) SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(it));
    return c;
  }
  static COMBOBOXINFO Info(HWND c) {
    COMBOBOXINFO info;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_TRUE(GetComboBoxInfo(c, &info));
    return info;
  }
};

TEST_F(ComboTest, StringListMessages) {
  // The indexes below follow the list as it changes: uno, dos, tres, then uno, cero, dos, tres
  // after the insertion at 1.
  HWND c = Combo(CBS_DROPDOWNLIST, {"uno", "dos", "tres"});
  EXPECT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessage(c, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("cero")), 1);
  // Position 9 lies beyond the four strings, so the insertion is refused and not moved to the end.
  EXPECT_EQ(SendMessage(c, CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), CB_ERR);
  EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 2, 0), 2);
  char buf[32];
  // The result is the length without the terminator, 3 for "dos".
  EXPECT_EQ(SendMessage(c, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buf)), 3);
  EXPECT_STREQ(buf, "dos");
  EXPECT_EQ(SendMessage(c, CB_GETLBTEXTLEN, 0, 0), 3);
  EXPECT_EQ(SendMessage(c, CB_GETLBTEXT, 7, reinterpret_cast<LPARAM>(buf)), CB_ERR);
  EXPECT_EQ(Text(c), "dos");
  // Matches a prefix without regard to case, and -1 starts from the top. The exact search on the
  // next line rejects the same two letters.
  EXPECT_EQ(SendMessage(c, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("TR")), 3);
  EXPECT_EQ(SendMessage(c, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("tr")), CB_ERR);
  // The search starts after index 3, the last one, and so comes round to "uno" at 0.
  EXPECT_EQ(SendMessage(c, CB_FINDSTRING, 3, reinterpret_cast<LPARAM>("u")), 0);  // wraps
  // Deleting before the selection moves it; deleting it clears it.
  EXPECT_EQ(SendMessage(c, CB_DELETESTRING, 0, 0), 3);
  // With "uno" gone, "dos" moved from 2 to 1 and the selection went with it.
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(c, CB_DELETESTRING, 1, 0), 2);
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessage(c, CB_DELETESTRING, 5, 0), CB_ERR);
  SendMessage(c, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 0, 0), CB_ERR);
  // Index -1 asks for the height of the closed field, which is more than that of a list row.
  EXPECT_GT(SendMessage(c, CB_GETITEMHEIGHT, WPARAM(-1), 0), SendMessage(c, CB_GETITEMHEIGHT, 0, 0));
  // No notification comes from the program's own changes.
  EXPECT_EQ(Count(WM_COMMAND, CBN_SELCHANGE), 0);
  // Sorted lists keep their order.
  HWND sorted = Make("ComboBox", CBS_DROPDOWNLIST | CBS_SORT, 10, 60, 100, 100, "", 9);
  for (const char* t : {"pera", "Manzana", "uva"}) {
    SendMessage(sorted, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  }
  // "Manzana" was added second but sorts first, and the exact search also ignores case.
  EXPECT_EQ(SendMessage(sorted, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("manzana")), 0);
}

TEST_F(ComboTest, ThreeStylesAndTheirWindows) {
  // Says whether the style has an inner edit, and whether its list is a separate popup or a
  // visible child.
  struct Case {
    DWORD style;
    bool edit;
    bool popup;
  };
  const Case cases[] = {
      {CBS_DROPDOWN, true, true}, {CBS_SIMPLE, true, false}, {CBS_DROPDOWNLIST, false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.style);
    HWND c = Combo(k.style, {"a", "b"});
    COMBOBOXINFO info = Info(c);
    EXPECT_EQ(info.hwndCombo, c);
    // Without an inner edit the info structure gives the combo itself as the item window.
    EXPECT_EQ(info.hwndItem != c, k.edit);
    if (k.edit) {
      EXPECT_EQ(GetWindow(c, GW_CHILD), info.hwndItem);
      char cls[16];
      GetClassName(info.hwndItem, cls, sizeof cls);
      EXPECT_STREQ(cls, "Edit");
    }
    EXPECT_EQ(GetParent(info.hwndList) == c, !k.popup);
    EXPECT_EQ(IsWindowVisible(info.hwndList) != FALSE, !k.popup);
    RECT r;
    GetWindowRect(c, &r);
    if (k.popup) {
      // A combo with a popup list shrinks to its field, although it was created 200 high;
      // CBS_SIMPLE keeps the full 200.
      EXPECT_EQ(r.bottom - r.top, SendMessage(c, CB_GETITEMHEIGHT, WPARAM(-1), 0));
      EXPECT_EQ(info.stateButton, 0u);
    } else {
      EXPECT_EQ(r.bottom - r.top, 200);
      EXPECT_EQ(info.stateButton, DWORD(STATE_SYSTEM_INVISIBLE));
    }
    DestroyWindow(c);
    // A popup list is not a child of the combo, so its destruction along with the combo needs its
    // own check.
    EXPECT_FALSE(IsWindow(info.hwndList));
  }
}

TEST_F(ComboTest, DropDownComesBeforeTheListMapsAndAClickSelects) {
  // Installed before the combo exists, so the first CBN_DROPDOWN already passes through it.
  SetWindowLongPtr(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchingParent));
  HWND c = Combo(CBS_DROPDOWNLIST, {"rojo", "verde", "azul"});
  COMBOBOXINFO info = Info(c);
  RECT b = info.rcButton;
  // The button rectangle is in the combo's client coordinates, and ClickAt converts its middle to
  // a screen point.
  ClickAt(c, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
  EXPECT_EQ(Count(WM_COMMAND, CBN_DROPDOWN), 1);
  EXPECT_FALSE(ListVisibleAtDropDown());
  EXPECT_TRUE(IsWindowVisible(info.hwndList));
  EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Info(c).stateButton, DWORD(STATE_SYSTEM_PRESSED));
  // The list lies under the combo box; its second row is "verde".
  RECT lr, cr;
  GetWindowRect(info.hwndList, &lr);
  GetWindowRect(c, &cr);
  EXPECT_EQ(lr.top, cr.bottom);
  int h = int(SendMessage(c, CB_GETITEMHEIGHT, 0, 0));
  // Skips the one-pixel border and the first row, then aims at the middle of the second: with rows
  // 16 high that is 1 + 16 + 8 = 25 below the top.
  headless::Click(lr.left + 10, lr.top + 1 + h + h / 2);
  headless::Pump();
  EXPECT_FALSE(IsWindowVisible(info.hwndList));
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(c), "verde");
  std::vector<UINT> want{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP};
  std::vector<UINT> got;
  for (UINT code : Codes(WM_COMMAND)) {
    // The click also brings the focus, whose notice is left out so that only the order of the
    // list's own notices is compared.
    if (code != CBN_SETFOCUS) got.push_back(code);
  }
  EXPECT_EQ(got, want);
  // A click outside closes without a change.
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(IsWindowVisible(info.hwndList));
  // A screen point inside the parent, which starts at 100,100, but clear of both the combo and its
  // list.
  headless::Click(390, 290);
  headless::Pump();
  EXPECT_FALSE(IsWindowVisible(info.hwndList));
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Count(WM_COMMAND, CBN_SELENDCANCEL), 1);
}

TEST_F(ComboTest, KeysMoveTheSelectionAndOpenTheList) {
  HWND c = Combo(CBS_DROPDOWNLIST, {"a", "b", "c"});
  SetFocus(c);
  // Nothing is selected at first, so the first Down goes to 0 and the second to 1, with one
  // CBN_SELCHANGE each.
  headless::KeyPress(VK_DOWN);
  headless::KeyPress(VK_DOWN);
  headless::Pump();
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Count(WM_COMMAND, CBN_SELCHANGE), 2);
  headless::KeyPress(VK_F4);
  headless::Pump();
  EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  headless::KeyPress(VK_DOWN);
  // Return accepts the row reached by Down and closes the list.
  headless::KeyPress(VK_RETURN);
  headless::Pump();
  EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
  // Sent directly, so no pump is needed before the result is read.
  SendMessage(c, WM_CHAR, 'a', 0);  // type-ahead
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(ComboTest, DropDownEditTalksThroughTheCombo) {
  HWND c = Combo(CBS_DROPDOWN | CBS_AUTOHSCROLL, {"Madrid", "Lima"});
  HWND edit = GetWindow(c, GW_CHILD);
  SetFocus(c);
  // The combo passes the focus it is given to its inner edit, which is where the typed text then
  // goes.
  EXPECT_EQ(GetFocus(), edit);
  headless::TypeText("Quito");
  headless::Pump();
  EXPECT_EQ(Text(c), "Quito");
  // One notice per typed letter, and "Quito" has five.
  EXPECT_EQ(Count(WM_COMMAND, CBN_EDITCHANGE), 5);
  SendMessage(c, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(Text(edit), "Lima");
  // Down in the edit moves the combo's selection.
  headless::KeyPress(VK_UP);
  headless::Pump();
  EXPECT_EQ(Text(c), "Madrid");
  // The single notice is from the key; the earlier CB_SETCURSEL raised none.
  EXPECT_EQ(Count(WM_COMMAND, CBN_SELCHANGE), 1);
  // Alt+F4 still closes the window with the focus in the inner edit.
  headless::KeyDown(VK_MENU);
  headless::KeyPress(VK_F4);
  headless::KeyUp(VK_MENU);
  headless::Pump();
  EXPECT_FALSE(IsWindow(parent));
}

TEST_F(ComboTest, TheListScrollsItselfAndGetComboBoxInfoIsExported) {
  HWND c = Make("ComboBox", CBS_DROPDOWNLIST, 10, 10, 150, 200);
  for (int i = 0; i < 50; i++) {
    // The temporary string lives until the end of this statement, which is enough because
    // SendMessage returns only after the message is handled.
    SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("fila " + std::to_string(i)).c_str()));
  }
  SendMessage(c, CB_SETMINVISIBLE, 8, 0);
  EXPECT_EQ(SendMessage(c, CB_GETMINVISIBLE, 0, 0), 8);
  HMODULE user = GetModuleHandle("user32.dll");
  auto get = reinterpret_cast<GETCOMBOBOXINFOPROC>(GetProcAddress(user, "GetComboBoxInfo"));
  ASSERT_NE(get, nullptr);
  COMBOBOXINFO info;
  ASSERT_TRUE(get(c, &info));
  COMBOBOXINFO bad;
  // A wrong structure size has to be refused, as does a window that is not a combo box on the line
  // after next.
  bad.cbSize = 3;
  EXPECT_FALSE(get(c, &bad));
  EXPECT_FALSE(get(parent, &info));
  SendMessage(c, CB_SETCURSEL, 40, 0);
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  headless::Pump();
  EXPECT_TRUE(GetWindowLongPtr(info.hwndList, GWL_STYLE) & WS_VSCROLL);
  // With eight rows showing, row 40 is in view only when the top row is between 33 and 40.
  EXPECT_GT(SendMessage(c, CB_GETTOPINDEX, 0, 0), 30);  // the selection is in view
  RECT lr;
  GetWindowRect(info.hwndList, &lr);
  // Eight rows plus a border pixel above and below: rows 16 high would give 130.
  EXPECT_EQ(lr.bottom - lr.top, 8 * SendMessage(c, CB_GETITEMHEIGHT, 0, 0) + 2);
  // A click on the list's up arrow scrolls it and leaves it open.
  int top = int(SendMessage(c, CB_GETTOPINDEX, 0, 0));
  // Five pixels in from the top right corner falls on the scroll bar's up arrow, so the top row
  // moves by one and nothing is selected.
  headless::Click(lr.right - 5, lr.top + 5);
  headless::Pump();
  EXPECT_EQ(SendMessage(c, CB_GETTOPINDEX, 0, 0), top - 1);
  EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
  SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_FALSE(IsWindowVisible(info.hwndList));
}

}  // namespace
}  // namespace tarn::win::testing
