// Files dropped from the desktop: the target window, WM_DROPFILES and the HDROP queries.
#include "tests/platform_shell/shell_fixture.h"

namespace tarn::win::testing {
namespace {

using DropTest = ShellTest;

// The next WM_DROPFILES in the queue, or null.
HDROP NextDrop(HWND* target) {
  // Leaves *target untouched when no drop is queued, so callers look at the returned handle first.
  MSG msg;
  // Both ends of the filter are WM_DROPFILES, so other queued messages stay where they are, and
  // PM_REMOVE makes the following call see the next drop.
  if (!PeekMessage(&msg, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE)) return nullptr;
  *target = msg.hwnd;
  return HandleFrom<HDROP>(msg.wParam);
}

TEST_F(DropTest, TheAcceptingWindowGetsTheNamesAndTheClientPoint) {
  HWND top = Top(100, 100, 300, 200);
  HWND child = Child(top, 20, 30, 100, 80);
  DragAcceptFiles(child, TRUE);
  EXPECT_TRUE(GetWindowLongPtr(child, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  // The point is chosen in the child's client area and converted, so the test does not depend on
  // the size of the top window's frame.
  POINT at{25, 35};
  ClientToScreen(child, &at);
  headless::DropFiles(at.x, at.y, {"/tmp/un fichero.txt", "/tmp/caf\xE9"});

  HWND target = nullptr;
  HDROP drop = NextDrop(&target);
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(target, child);
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
  // A null buffer asks for the length alone, without the terminator: "/tmp/" is 5 characters and
  // "un fichero.txt" 14, hence 19.
  EXPECT_EQ(DragQueryFile(drop, 0, nullptr, 0), 19u);
  char name[260];
  EXPECT_EQ(DragQueryFile(drop, 1, name, sizeof name), 9u);
  EXPECT_STREQ(name, "/tmp/caf\xE9");
  EXPECT_EQ(DragQueryFile(drop, 0, name, 5), 4u);  // cut to the buffer, still terminated
  EXPECT_STREQ(name, "/tmp");
  EXPECT_EQ(DragQueryFile(drop, 2, name, sizeof name), 0u);
  POINT pt;
  EXPECT_TRUE(DragQueryPoint(drop, &pt));
  EXPECT_EQ(pt.x, 25);
  EXPECT_EQ(pt.y, 35);

  // Finished drops are gone; every drop has its own handle.
  DragFinish(drop);
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 0u);
  EXPECT_FALSE(DragQueryPoint(drop, &pt));
  // A second finish of the same handle has to be harmless, and the next drop must still arrive.
  DragFinish(drop);
  headless::DropFiles(at.x, at.y, {"/x"});
  HDROP second = NextDrop(&target);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, drop);
  DragFinish(second);
}

TEST_F(DropTest, DropsBubbleToTheNearestAcceptingWindowOrAreIgnored) {
  HWND top = Top(100, 100, 300, 200);
  HWND child = Child(top, 20, 30, 100, 80);
  POINT at{10, 10};
  ClientToScreen(child, &at);

  headless::DropFiles(at.x, at.y, {"/a"});
  HWND target = nullptr;
  EXPECT_EQ(NextDrop(&target), nullptr);  // nobody takes files

  DragAcceptFiles(top, TRUE);
  headless::DropFiles(at.x, at.y, {"/a"});
  HDROP drop = NextDrop(&target);
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(target, top);
  POINT pt;
  POINT expect{10, 10};
  // The point must come back in the client area of the window that got the message, not the one
  // under the cursor. The child sits at (20, 30) in top, so (10, 10) becomes (30, 40).
  MapWindowPoints(child, top, &expect, 1);
  DragQueryPoint(drop, &pt);
  EXPECT_EQ(pt.x, expect.x);
  EXPECT_EQ(pt.y, expect.y);
  DragFinish(drop);

  DragAcceptFiles(top, FALSE);
  EXPECT_FALSE(GetWindowLongPtr(top, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  headless::DropFiles(at.x, at.y, {"/a"});
  EXPECT_EQ(NextDrop(&target), nullptr);

  DragAcceptFiles(HandleFrom<HWND>(424242), TRUE);  // stale window: nothing happens
}

}  // namespace
}  // namespace tarn::win::testing
