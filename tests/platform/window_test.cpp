// Window classes, the tree, creation and destruction order, geometry and handles.
#include <set>

#include "tests/platform/fixture.h"

namespace tarn::win::testing {
namespace {

using WindowTest = PlatformTest;

// The first list given to messages() names the kinds of interest and the second gives the order
// they must come in, so a missing, repeated or swapped message fails the comparison.
TEST_F(WindowTest, CreationSendsMessagesInWin32Order) {
  HWND top = TopLevel(100, 100, 300, 200, 0);
  ASSERT_TRUE(top);
  EXPECT_EQ(Rec().messages(top, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
                                 WM_SIZE, WM_MOVE}),
            (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE,
                               WM_MOVE}));
  // Clearing here drops the top window's own creation, so what is counted below comes from
  // creating the child.
  Log().clear();
  HWND child = Child(top, 10, 10, 50, 20);
  ASSERT_TRUE(child);
  EXPECT_EQ(Rec().messages(child, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                                   WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
            (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                               WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
  // The parent is told once of the new child. A second notice, or one left over from before the
  // clear, would break the count.
  EXPECT_EQ(Rec().count(top, WM_PARENTNOTIFY), 1);
  char text[16];
  // The returned length leaves out the terminator: "Child" gives 5, though six bytes of the buffer
  // are written.
  EXPECT_EQ(GetWindowText(child, text, sizeof text), 5);
  EXPECT_STREQ(text, "Child");
}

// A window procedure can stop its own creation by answering -1 to WM_CREATE. CreateWindowEx must
// then return null and still tear down the half-made window.
TEST_F(WindowTest, CreateFailsWhenTheProcedureRefuses) {
  Rec().hook = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    // Returning false lets a message go on to its normal handling. Returning true makes *r the
    // answer, so WM_CREATE alone is overridden.
    if (msg != WM_CREATE) return false;
    *r = -1;
    return true;
  };
  HWND top = TopLevel();
  EXPECT_EQ(top, nullptr);
  // The caller gets no handle back, so the counts are asked with nullptr instead of a window. The
  // window existed by the time of WM_CREATE, hence one WM_DESTROY and one WM_NCDESTROY.
  EXPECT_EQ(Rec().count(nullptr, WM_DESTROY), 1);
  EXPECT_EQ(Rec().count(nullptr, WM_NCDESTROY), 1);
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                           nullptr),
            nullptr);
}

// The tree is p with children a and b, and g under a. WM_DESTROY walks down from the parent,
// giving p, a, g, b. WM_NCDESTROY comes back up once the children are gone, giving g, a, b, p.
TEST_F(WindowTest, DestroySendsDestroyParentFirstAndNcDestroyChildrenFirst) {
  HWND p = TopLevel();
  HWND a = Child(p, 0, 0, 50, 50);
  HWND g = Child(a, 0, 0, 10, 10);
  HWND b = Child(p, 60, 0, 50, 50);
  // Siblings keep creation order here: a was made first and is the first child, and b follows it.
  EXPECT_EQ(GetWindow(p, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  Log().clear();
  ASSERT_TRUE(DestroyWindow(p));
  std::vector<HWND> destroy, ncdestroy;
  for (const Logged& l : Log()) {
    if (l.msg == WM_DESTROY) destroy.push_back(l.hwnd);
    if (l.msg == WM_NCDESTROY) ncdestroy.push_back(l.hwnd);
  }
  EXPECT_EQ(destroy, (std::vector<HWND>{p, a, g, b}));
  EXPECT_EQ(ncdestroy, (std::vector<HWND>{g, a, b, p}));
  for (HWND h : {p, a, g, b}) EXPECT_FALSE(IsWindow(h));
}

// While a handles WM_DESTROY, the hook destroys its sibling, its parent and a itself. Each window
// must still finish its destruction exactly once, and the outer call must still report success.
TEST_F(WindowTest, DestroyIsReentrancySafe) {
  HWND p = TopLevel();
  HWND a = Child(p, 0, 0, 50, 50);
  HWND b = Child(p, 60, 0, 50, 50);
  Rec().hook = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_DESTROY && hwnd == a) {
      DestroyWindow(b);
      // Destroying p leads back to a through the tree, and the next call reaches a directly.
      // Neither may send a second WM_DESTROY to a, which would also run this branch again.
      DestroyWindow(p);
      DestroyWindow(a);
    }
    return false;
  };
  Log().clear();
  ASSERT_TRUE(DestroyWindow(a));
  EXPECT_EQ(Rec().count(a, WM_DESTROY), 1);
  EXPECT_EQ(Rec().count(a, WM_NCDESTROY), 1);
  EXPECT_EQ(Rec().count(b, WM_NCDESTROY), 1);
  EXPECT_EQ(Rec().count(p, WM_NCDESTROY), 1);
  EXPECT_FALSE(IsWindow(p));
  EXPECT_FALSE(IsWindow(b));
}

// WM_WINDOWPOSCHANGING goes out before the new position is applied, with a pointer to the pending
// values. What the receiver writes there is what takes effect.
TEST_F(WindowTest, WindowPosChangingCanEditTheMove) {
  HWND top = TopLevel();
  HWND c = Child(top, 10, 10, 100, 100);
  Rec().hook = [&](HWND hwnd, UINT msg, WPARAM, LPARAM l, LRESULT*) {
    // The request is for 200 by 80. Writing 50 into cx turns it into 50 by 80 and leaves the
    // height and the position alone.
    if (hwnd == c && msg == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(l)->cx = 50;
    return false;
  };
  Log().clear();
  ASSERT_TRUE(SetWindowPos(c, nullptr, 20, 30, 200, 80, SWP_NOZORDER));
  RECT r;
  // A client rectangle starts at 0,0, so right and bottom are the width and height.
  GetClientRect(c, &r);
  EXPECT_EQ(r.right, 50);
  EXPECT_EQ(r.bottom, 80);
  // WM_SIZE and WM_MOVE follow WM_WINDOWPOSCHANGED because its default handling is what sends
  // them.
  auto order = Rec().messages(c, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE});
  EXPECT_EQ(order, (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE,
                                      WM_MOVE}));
  for (const Logged& l : Log()) {
    if (l.hwnd == c && l.msg == WM_SIZE) {
      // The low word holds the width and the high word the height. It must carry the edited 50,
      // not the 200 first asked for.
      EXPECT_EQ(l.lParam, MAKELPARAM(50, 80));
    }
    if (l.hwnd == c && l.msg == WM_MOVE) {
      EXPECT_EQ(l.lParam, MAKELPARAM(20, 30));
    }
  }
  // Nothing changed: no WM_SIZE, no WM_MOVE.
  Log().clear();
  // This repeats the current place and size. The width is given as 50, the same value the hook
  // still writes.
  SetWindowPos(c, nullptr, 20, 30, 50, 80, SWP_NOZORDER);
  EXPECT_EQ(Rec().count(c, WM_SIZE), 0);
  EXPECT_EQ(Rec().count(c, WM_MOVE), 0);
}

// Holds the procedure that Subclass replaced. It must be set before Subclass forwards its first
// message.
LRESULT(*g_previous)(HWND, UINT, WPARAM, LPARAM) = nullptr;
// Counts the messages Subclass passes on. It outlives a single test, so the test sets it to zero
// before use.
int g_subclassed = 0;

// Answers WM_USER + 1 itself, before the counter, and counts and forwards the rest. The test can
// so tell a message that was swallowed from one that reached the old procedure.
LRESULT Subclass(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_USER + 1) return 42;
  g_subclassed++;
  return CallWindowProc(g_previous, hwnd, msg, w, l);
}

TEST_F(WindowTest, SubclassingAndLongValues) {
  HWND top = TopLevel();
  HWND c = Child(top, 0, 0, 10, 10);
  g_subclassed = 0;
  // SetWindowLongPtr returns the value it replaces, which is how the old procedure is obtained for
  // forwarding.
  g_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(c, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
  EXPECT_EQ(g_previous, &RecordingProc);
  EXPECT_EQ(SendMessage(c, WM_USER + 1, 0, 0), 42);
  Log().clear();
  SendMessage(c, WM_USER + 2, 7, 8);
  // The count is 1 and not 2 because WM_USER + 1 returned before the increment. The log check
  // after it shows that WM_USER + 2 also reached the recording procedure.
  EXPECT_EQ(g_subclassed, 1);
  EXPECT_EQ(Rec().count(c, WM_USER + 2), 1);

  int object = 0;
  // A pointer must survive the round trip whole, which is why the value is LONG_PTR and not a
  // 32-bit long.
  SetWindowLongPtr(c, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&object));
  EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongPtr(c, GWLP_USERDATA)), &object);
  EXPECT_EQ(HandleFrom<HWND>(uintptr_t(GetWindowLongPtr(c, GWLP_HWNDPARENT))), top);
  EXPECT_EQ(GetWindowLongPtr(c, GWLP_ID), 1);

  Log().clear();
  LONG_PTR style = GetWindowLongPtr(c, GWL_STYLE);
  // The new bit is added to the style just read, because the call replaces the whole value and
  // would otherwise clear the other bits.
  SetWindowLongPtr(c, GWL_STYLE, style | WS_BORDER);
  EXPECT_EQ(Rec().messages(c, {WM_STYLECHANGING, WM_STYLECHANGED}),
            (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_TRUE(GetWindowLongPtr(c, GWL_STYLE) & WS_BORDER);
  // Visibility changes only through ShowWindow.
  SetWindowLongPtr(c, GWL_STYLE, style & ~LONG_PTR(WS_VISIBLE));
  EXPECT_TRUE(IsWindowVisible(c));
}

// Covers three kinds of bad handle: a destroyed window, a live object of the wrong type, and a
// released or deleted GDI handle. Every call must answer with its own failure value, such as
// FALSE, 0 or null.
TEST_F(WindowTest, StaleAndForeignHandlesFailWithoutCrashing) {
  HWND top = TopLevel();
  HWND c = Child(top, 0, 0, 10, 10);
  DestroyWindow(c);
  RECT r;
  EXPECT_EQ(SendMessage(c, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(c, WM_USER, 0, 0));
  EXPECT_FALSE(GetWindowRect(c, &r));
  EXPECT_FALSE(SetWindowPos(c, nullptr, 0, 0, 1, 1, 0));
  EXPECT_FALSE(ShowWindow(c, SW_SHOW));
  EXPECT_FALSE(DestroyWindow(c));
  EXPECT_EQ(GetDC(c), nullptr);
  EXPECT_EQ(SetFocus(c), nullptr);
  EXPECT_EQ(SetTimer(c, 1, 100, nullptr), 0u);
  EXPECT_EQ(GetWindowLongPtr(c, GWLP_USERDATA), 0);

  // The brush is alive at this point, so the window calls must refuse it for its type and not
  // because it is stale.
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(brush)));
  EXPECT_FALSE(GetClientRect(reinterpret_cast<HWND>(brush), &r));
  HDC dc = GetDC(top);
  // The same mix-up the other way round: a live window handed to calls that expect a GDI object.
  EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(top)), nullptr);
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(top)));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(brush));
  // The device context is still valid here, so the refusal comes from the deleted brush.
  EXPECT_EQ(FillRect(dc, &r, brush), 0);
  ReleaseDC(top, dc);
  EXPECT_FALSE(DeleteDC(dc));
  // Failure is CLR_INVALID and not 0, because 0 is black, a colour the call could really return.
  EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
}

// Windows and pens share one set, so a value may not come back even as another kind of object.
// Each pair is destroyed at once, which gives a freed value 199 more rounds to reappear.
TEST_F(WindowTest, HandlesAreNeverReused) {
  std::set<uintptr_t> seen;
  for (int i = 0; i < 200; i++) {
    HWND h = TopLevel(0, 0, 10, 10, 0);
    HPEN p = CreatePen(PS_SOLID, 1, 0);
    // insert() reports false in second when the value is already there, so the first repeat stops
    // the test.
    ASSERT_TRUE(seen.insert(HandleValue(h)).second);
    ASSERT_TRUE(seen.insert(reinterpret_cast<uintptr_t>(p)).second);
    DestroyWindow(h);
    DeleteObject(p);
  }
}

TEST_F(WindowTest, NonClientPartsAndMapping) {
  HWND top = TopLevel(100, 50, 300, 200);
  RECT r;
  GetClientRect(top, &r);
  // Top-level windows wear the desktop's frame: no frame of our own.
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(r.bottom, 200);
  HWND c = Child(top, 10, 20, 100, 80, WS_VISIBLE | WS_BORDER | WS_VSCROLL, WS_EX_CLIENTEDGE);
  GetClientRect(c, &r);
  // The border takes 1 pixel and the client edge 2 on each side, and the vertical scroll bar takes
  // 17 from the width: 100 - 2 - 4 - 17 = 77. The height loses just the edges: 80 - 2 - 4 = 74.
  EXPECT_EQ(r.right, 100 - 2 * 1 - 2 * 2 - 17);
  EXPECT_EQ(r.bottom, 80 - 2 * 1 - 2 * 2);
  RECT adjusted = r;
  // Goes the other way, from the 77 by 74 client area back to 100 by 80. The scroll bar has to be
  // counted too, or the width would come out as 83.
  AdjustWindowRectEx(&adjusted, WS_CHILD | WS_BORDER | WS_VSCROLL, FALSE, WS_EX_CLIENTEDGE);
  EXPECT_EQ(adjusted.right - adjusted.left, 100);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 80);

  POINT p{0, 0};
  ClientToScreen(c, &p);
  // The top window has no frame, so its client area starts at 100,50. The child adds 10 and 20,
  // and its left and top edges add 3 more, giving 113,73.
  EXPECT_EQ(p.x, 100 + 10 + 3);
  EXPECT_EQ(p.y, 50 + 20 + 3);
  ScreenToClient(c, &p);
  EXPECT_EQ(p.x, 0);
  POINT q{5, 5};
  MapWindowPoints(c, top, &q, 1);
  // Mapping to the parent leaves out the parent's place on the screen: 5 + 10 + 3 = 18.
  EXPECT_EQ(q.x, 18);
  GetWindowRect(c, &r);
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.bottom, 150);
  // The child spans 110 to 210 across. Without the 3-pixel edge the bar covers 190 to 207, and the
  // point's x is 200.
  EXPECT_EQ(SendMessage(c, WM_NCHITTEST, 0, MAKELPARAM(110 + 100 - 10, 75 + 20)), HTVSCROLL);
  EXPECT_EQ(SendMessage(c, WM_NCHITTEST, 0, MAKELPARAM(120, 90)), HTCLIENT);
  // x = 110 is the child's outermost column, so it belongs to the edge and not to the client area.
  EXPECT_EQ(SendMessage(c, WM_NCHITTEST, 0, MAKELPARAM(110, 90)), HTBORDER);
}

TEST_F(WindowTest, PointLookupSkipsHiddenAndDisabledChildren) {
  HWND top = TopLevel(0, 0, 300, 200);
  HWND a = Child(top, 10, 10, 50, 50);
  // A style of 0 leaves out WS_VISIBLE, so this child exists but is hidden.
  HWND hidden = Child(top, 100, 10, 50, 50, 0);
  EXPECT_EQ(WindowFromPoint({20, 20}), a);
  EXPECT_EQ(WindowFromPoint({110, 20}), top);
  // ChildWindowFromPoint finds the hidden child at the very point where WindowFromPoint passed
  // over it and gave the parent.
  EXPECT_EQ(ChildWindowFromPoint(top, {110, 20}), hidden);
  EnableWindow(a, FALSE);
  // A disabled child is passed over as well, and the point falls to the enabled window beneath it.
  EXPECT_EQ(WindowFromPoint({20, 20}), top);
  EXPECT_EQ(WindowFromPoint({500, 500}), nullptr);
  EXPECT_EQ(ChildWindowFromPoint(top, {500, 20}), nullptr);
}

TEST_F(WindowTest, OwnedWindowsFollowTheirOwner) {
  HWND owner = TopLevel(0, 0, 300, 200);
  HWND owned = CreateWindowEx(0, "TestWindow", "Owned", WS_POPUP | WS_VISIBLE, 20, 20, 50, 50,
                              owner, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  EXPECT_EQ(GetParent(owned), owner);
  // Raising the owner must take the owned window along and keep it in front. The enumeration runs
  // from the top down, so the owned window has to be entry 0.
  SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  std::vector<HWND> order;
  // The callback captures nothing, so the vector travels through the LPARAM. Returning TRUE keeps
  // the enumeration going.
  EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM l) {
    reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&order));
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], owned);

  Log().clear();
  ShowWindow(owner, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(owner));
  EXPECT_FALSE(IsWindowVisible(owned));
  bool closing = false;
  for (const Logged& l : Log()) {
    // The flag follows the last WM_SHOWWINDOW the owned window got: wParam 0 for hiding, with
    // lParam saying that the owner caused it.
    if (l.hwnd == owned && l.msg == WM_SHOWWINDOW) closing = !l.wParam && l.lParam == SW_PARENTCLOSING;
  }
  EXPECT_TRUE(closing);
  Log().clear();
  ShowWindow(owner, SW_RESTORE);
  EXPECT_FALSE(IsIconic(owner));
  EXPECT_TRUE(IsWindowVisible(owned));
  bool opening = false;
  for (const Logged& l : Log()) {
    if (l.hwnd == owned && l.msg == WM_SHOWWINDOW) opening = l.wParam && l.lParam == SW_PARENTOPENING;
  }
  EXPECT_TRUE(opening);
  // Destroying the owner also destroys the windows it owns, although they are not its children.
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
}

// The normal rectangle must survive maximizing. It stays readable through the placement and comes
// back on restore: left 40, right 40 + 300 = 340, bottom 30 + 200 = 230.
TEST_F(WindowTest, MaximizeAndPlacementKeepTheNormalRectangle) {
  HWND top = TopLevel(40, 30, 300, 200);
  ShowWindow(top, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(top));
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.right - r.left, 1024);
  WINDOWPLACEMENT wp;
  ASSERT_TRUE(GetWindowPlacement(top, &wp));
  EXPECT_EQ(wp.showCmd, UINT(SW_SHOWMAXIMIZED));
  EXPECT_EQ(wp.rcNormalPosition.left, 40);
  EXPECT_EQ(wp.rcNormalPosition.right, 340);
  ShowWindow(top, SW_RESTORE);
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.bottom, 230);
  // The structure filled by GetWindowPlacement is reused, so the fields not set here keep valid
  // values.
  wp.showCmd = SW_SHOWNORMAL;
  wp.rcNormalPosition = {10, 10, 210, 60};
  SetWindowPlacement(top, &wp);
  GetWindowRect(top, &r);
  EXPECT_EQ(r.right, 210);
  // The minimum tracking size still applies.
  SetWindowPos(top, nullptr, 0, 0, 20, 20, SWP_NOZORDER);
  GetWindowRect(top, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMINTRACK));
}

// SC_CLOSE becomes WM_CLOSE, whose default handling destroys the window. SendMessage waits for all
// of it, so the handle is already dead when the call returns.
TEST_F(WindowTest, SysCommandCloseDestroysThroughWmClose) {
  HWND top = TopLevel();
  Log().clear();
  SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(Rec().count(top, WM_CLOSE), 1);
  EXPECT_FALSE(IsWindow(top));
}

}  // namespace
}  // namespace tarn::win::testing
