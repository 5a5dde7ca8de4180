// Menus: the item lists, the menu bar's frame, and popup tracking driven by queued input.
#include "tests/platform/fixture.h"

namespace tarn::win::testing {
namespace {

using MenuTest = PlatformTest;

// Builds a two-level menu, edits it by command id and by position, then destroys it from the top;
// each step relies on the state the one before left behind.
TEST_F(MenuTest, ItemsStatesAndSubmenus) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(file, MF_STRING, 10, "&Abrir\tCtrl+A"));
  ASSERT_TRUE(AppendMenu(file, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenu(file, MF_STRING | MF_GRAYED, 11, "&Cerrar"));
  // With MF_POPUP the id parameter carries the submenu handle. From here the bar owns the popup,
  // so destroying the bar destroys both.
  ASSERT_TRUE(AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(file), "&Archivo"));
  EXPECT_EQ(GetMenuItemCount(bar), 1);
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu);
  EXPECT_EQ(GetMenuItemID(file, 2), 11u);
  // By command, the search goes into submenus.
  EXPECT_EQ(EnableMenuItem(bar, 11, MF_BYCOMMAND | MF_ENABLED), UINT(MF_GRAYED));
  EXPECT_EQ(GetMenuState(file, 11, MF_BYCOMMAND) & MF_GRAYED, 0u);
  // The return value is the state before the call, so 0 means the item was unchecked. Searching
  // from the bar finds id 10 inside the popup.
  EXPECT_EQ(CheckMenuItem(bar, 10, MF_CHECKED), 0u);
  EXPECT_TRUE(GetMenuState(file, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(bar, 99, MF_GRAYED), 0xFFFFFFFFu);

  MENUITEMINFO mii;
  mii.fMask = MIIM_STRING | MIIM_ID;
  char text[] = "&Guardar";
  mii.dwTypeData = text;
  mii.wID = 12;
  // TRUE makes 2 a position, not an id. The item there had id 11 and now has 12, which is why the
  // text is then looked up by command 12.
  ASSERT_TRUE(SetMenuItemInfo(file, 2, TRUE, &mii));
  char buf[32];
  GetMenuString(file, 12, buf, sizeof buf, MF_BYCOMMAND);
  EXPECT_STREQ(buf, "&Guardar");
  EXPECT_TRUE(DeleteMenu(file, 1, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(file), 2);
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(file));  // submenus go with their menu
  EXPECT_EQ(GetMenuItemCount(file), -1);
}

// SetMenu must shrink the client area by one menu row, and the row it takes must hit-test, paint
// and react to clicks as a menu.
TEST_F(MenuTest, MenuBarTakesNonClientRoom) {
  HWND top = TopLevel(0, 0, 300, 200);
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_STRING, 5, "&Uno");
  ASSERT_TRUE(SetMenu(top, bar));
  EXPECT_EQ(GetMenu(top), bar);
  RECT r;
  GetClientRect(top, &r);
  EXPECT_EQ(r.bottom, 200 - GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(10, 5)), HTMENU);
  headless::Pump();
  EXPECT_EQ(headless::ScreenPixel(200, 5), GetSysColor(COLOR_MENU));
  // A bar item without a popup is a command of its own.
  Log().clear();
  // The window sits at the screen origin, so (10, 5) is the same point that was hit-tested as
  // HTMENU above.
  headless::Click(10, 5);
  headless::Pump();
  bool command = false;
  for (const Logged& l : Log()) {
    // Other messages are logged too, so the loop looks for a WM_COMMAND whose low word is the
    // item's id, 5.
    command |= l.msg == WM_COMMAND && LOWORD(l.wParam) == 5;
  }
  EXPECT_TRUE(command);
}

// Tracking runs a message loop of its own and returns only after a choice or a cancel, so every
// key is queued before the call that will consume it.
TEST_F(MenuTest, PopupIsTrackedWithKeysAndPostsTheCommand) {
  HWND top = TopLevel();
  SetFocus(top);
  headless::Pump();
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 21, "&Primero");
  AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
  AppendMenu(popup, MF_STRING, 22, "&Segundo");
  headless::KeyPress(VK_DOWN);
  headless::KeyPress(VK_DOWN);  // skips the separator
  headless::KeyPress(VK_RETURN);
  // Cleared after the keys are queued and before tracking starts, so the counts below cover the
  // tracking alone.
  Log().clear();
  // TPM_RETURNCMD turns the return value into the chosen id. The first Down reaches item 21, the
  // second passes the separator to 22, and Return picks it.
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 50, 50, 0, top, nullptr), 22);
  EXPECT_GE(Rec().count(top, WM_MENUSELECT), 2);
  EXPECT_EQ(Rec().count(top, WM_INITMENUPOPUP), 1);

  headless::KeyPress('P');  // mnemonic
  EXPECT_TRUE(TrackPopupMenu(popup, 0, 50, 50, 0, top, nullptr));
  // Without TPM_RETURNCMD the call reports only success and the command is posted. Clearing the
  // log here means the count of 1 can come only from the pump that follows, so a command sent
  // during tracking would fail the test.
  Log().clear();
  headless::Pump();
  ASSERT_EQ(Rec().count(top, WM_COMMAND), 1);
  for (const Logged& l : Log()) {
    if (l.msg == WM_COMMAND) {
      EXPECT_EQ(LOWORD(l.wParam), 21);
    }
  }

  headless::KeyPress(VK_ESCAPE);
  // Escape cancels, and with TPM_RETURNCMD a cancel reads as 0, so 0 cannot serve as the id of a
  // real item.
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 50, 50, 0, top, nullptr), 0);
  DestroyMenu(popup);
}

TEST_F(MenuTest, PopupAnswersClicksAndOwnerDraw) {
  HWND top = TopLevel(0, 0, 400, 300);
  headless::Pump();
  HMENU popup = CreatePopupMenu();
  // For an owner-drawn item the last argument is plain data, not text. It is never read as a
  // string here and must come back unchanged as itemData.
  AppendMenu(popup, MF_OWNERDRAW, 31, reinterpret_cast<const char*>(uintptr_t(0x1234)));
  AppendMenu(popup, MF_STRING, 32, "Dos");
  // A hook that returns true has handled the message; false lets normal handling go on. Only the
  // measuring request is answered here.
  Rec().hook = [](HWND, UINT msg, WPARAM, LPARAM l, LRESULT*) {
    if (msg == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      EXPECT_EQ(mis->itemData, 0x1234u);
      mis->itemWidth = 80;
      mis->itemHeight = 30;
      return true;
    }
    return false;
  };
  // Item rectangles start 3 pixels in; the owner-drawn one is 30 high.
  headless::MouseMove(100 + 20, 100 + 3 + 30 + 5);
  // The popup's top is at 100, the items begin 3 lower and the first is 30 high, so y = 138 is 5
  // pixels into the second item, \"Dos\".
  headless::Click(100 + 20, 100 + 3 + 30 + 5);
  Log().clear();
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 100, 100, 0, top, nullptr), 32);
  EXPECT_EQ(Rec().count(top, WM_DRAWITEM), 1);
  headless::Click(5, 5);  // outside: cancels
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 100, 100, 0, top, nullptr), 0);
  DestroyMenu(popup);
}

TEST_F(MenuTest, MenuBarPopupOpensUnderItsItemAndRepaintsOnlyTheBar) {
  HWND top = TopLevel(0, 0, 300, 200);
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 41, "&Abrir");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(file), "&Archivo");
  ASSERT_TRUE(SetMenu(top, bar));
  headless::Pump();
  // A point ten pixels below the bar lies in the client area while the menu is closed and under
  // the popup while it is open, so one probe shows both states.
  const int belowBar = GetSystemMetrics(SM_CYMENU) + 10;
  ASSERT_EQ(headless::ScreenPixel(10, belowBar), GetSysColor(COLOR_WINDOW));
  COLORREF item = 0, popup = 0;
  int opened = 0;
  // The hook runs once the queue is empty, which happens inside the popup's own loop while the
  // menu is on screen. It samples both pixels and then queues Escape; without that key nothing
  // would close the popup.
  headless::SetIdleHook([&] {
    if (opened++) return false;
    item = headless::ScreenPixel(3, 3);
    popup = headless::ScreenPixel(10, belowBar);
    headless::KeyPress(VK_ESCAPE);
    return true;
  });
  Log().clear();
  headless::Click(10, 5);
  headless::Pump();
  // The hook captures locals of this test by reference, so it has to be removed before they go out
  // of scope.
  headless::SetIdleHook(nullptr);
  ASSERT_EQ(opened, 1);
  EXPECT_EQ(Rec().count(top, WM_INITMENUPOPUP), 1);
  EXPECT_EQ(item, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(popup, GetSysColor(COLOR_MENU));
  // Closed: the bar is plain again and the client area was never asked to repaint.
  EXPECT_EQ(headless::ScreenPixel(3, 3), GetSysColor(COLOR_MENU));
  EXPECT_EQ(headless::ScreenPixel(10, belowBar), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(Rec().count(top, WM_PAINT), 0);
  EXPECT_EQ(Rec().count(top, WM_COMMAND), 0);
}

}  // namespace
}  // namespace tarn::win::testing
