// The platform services the GUI library needs beyond the first platform layer: window icons,
// window-manager moves offered as WM_MOVING/WM_SIZING, the keyboard context menu, process
// priority and injected window failures.
#include <gtest/gtest.h>

#include "platform/win/iconpixels.h"
#include "platform/win/queue.h"
#include "tests/platform/fixture.h"

namespace tarn::win::testing {
namespace {

class PlatformAdditions : public PlatformTest {};

TEST_F(PlatformAdditions, SetIconAnswersThePreviousIconAndGetIconReadsItBack) {
  HWND w = TopLevel();
  HICON a = LoadIcon(nullptr, 32512), b = LoadIcon(nullptr, 32513);
  // WM_SETICON answers the icon it replaces, so the first call on a new window answers 0 and the
  // second answers a.
  EXPECT_EQ(SendMessage(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(a)), 0);
  EXPECT_EQ(SendMessage(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(b)), reinterpret_cast<LRESULT>(a));
  EXPECT_EQ(SendMessage(w, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(b));
  EXPECT_EQ(SendMessage(w, WM_GETICON, ICON_SMALL, 0), 0);
  // ICON_SMALL answers 0 because no small icon was set, while ICON_SMALL2 falls back to the big
  // one.
  EXPECT_EQ(SendMessage(w, WM_GETICON, ICON_SMALL2, 0), reinterpret_cast<LRESULT>(b));
  // the native icon: drawn pixels, some opaque and some transparent
  std::vector<uint32_t> px = IconPixels(b, 32);
  ASSERT_EQ(px.size(), 32u * 32u);
  int opaque = 0, clear = 0;
  // The top byte of a pixel is its alpha. Partly transparent pixels count in neither total.
  for (uint32_t p : px) {
    opaque += (p >> 24) == 0xFF;
    clear += (p >> 24) == 0;
  }
  EXPECT_GT(opaque, 0);
  EXPECT_GT(clear, 0);
}

TEST_F(PlatformAdditions, NativeMovesAndResizesAreOfferedToTheWindowFirst) {
  HWND w = TopLevel(100, 100, 300, 200);
  // The hook changes the proposed rectangle in place and answers TRUE to say so. It sees other
  // messages too, whose lParam is no rectangle, so r may be read only after the message test in
  // each condition.
  Rec().hook = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* out) {
    auto* r = reinterpret_cast<RECT*>(lParam);
    if (msg == WM_MOVING && r->left < 50) OffsetRect(r, 50 - r->left, 0);
    if (msg == WM_SIZING && r->right - r->left > 400) r->right = r->left + 400;
    if (msg != WM_MOVING && msg != WM_SIZING) return false;
    *out = TRUE;
    return true;
  };
  // A move to left 20 is shifted by 50 - 20 = 30 to land on 50, with top 30 untouched. Below, a
  // width of 500 is cut to 400 and the height of 250 stays.
  NativeMoved(w, 20, 30);
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 30);
  NativeResized(w, 500, 250);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 400);
  EXPECT_EQ(r.bottom - r.top, 250);
  EXPECT_EQ(Rec().count(w, WM_MOVING), 1);
  EXPECT_EQ(Rec().count(w, WM_SIZING), 1);
}

TEST_F(PlatformAdditions, TheKeyboardAsksForTheContextMenuWithoutAPoint) {
  HWND w = TopLevel();
  HWND c = Child(w, 10, 10, 50, 20);
  SetFocus(c);
  struct Case {
    const char* name;
    bool shift;
    int vk;
  } cases[] = {{"apps key", false, VK_APPS}, {"shift+F10", true, VK_F10}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Cleared for each case, or the message from the apps key would also satisfy the search for
    // Shift+F10.
    Log().clear();
    if (k.shift) headless::KeyDown(VK_SHIFT);
    headless::KeyPress(k.vk);
    if (k.shift) headless::KeyUp(VK_SHIFT);
    headless::Pump();
    bool found = false;
    for (const Logged& l : Log())
      if (l.msg == WM_CONTEXTMENU && l.hwnd == w) {
        found = true;
        // A position of -1 means that the request came from the keyboard and has no point.
        EXPECT_EQ(l.lParam, -1);
        EXPECT_EQ(l.wParam, WPARAM(HandleValue(c)));  // the parent learns which child asked
      }
    EXPECT_TRUE(found);
  }
}

TEST_F(PlatformAdditions, PriorityClassesAndInjectedWindowFailures) {
  EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS));
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), DWORD(NORMAL_PRIORITY_CLASS));
  EXPECT_FALSE(SetPriorityClass(GetCurrentProcess(), 0x1234));
  EXPECT_FALSE(SetPriorityClass(nullptr, NORMAL_PRIORITY_CLASS));

  // The value is how many of the next calls must fail, so the second TopLevel succeeds.
  windowFaults().createWindow = 1;
  EXPECT_EQ(TopLevel(), nullptr);
  EXPECT_NE(TopLevel(), nullptr);  // one failure only
  windowFaults().registerClass = 1;
  WNDCLASS wc;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "Injected";
  EXPECT_EQ(RegisterClass(&wc), 0);
  // The same class name registers on the second try, so the injected failure left nothing
  // registered.
  EXPECT_NE(RegisterClass(&wc), 0);
}

}  // namespace
}  // namespace tarn::win::testing
