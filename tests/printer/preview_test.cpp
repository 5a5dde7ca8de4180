// The preview on the headless display: its layout at full size, zooming with the mouse,
// paging with the keys, a landscape page zoomed, and the printer going away under it.
#include <gtest/gtest.h>

#include "platform/backend/headless/headless.h"
#include "platform/win.h"
#include "tests/gui/xbase_fixture.h"
#include "tests/pdf/pdf_reader.h"

namespace tarn::gui::testing {
namespace {

using namespace tarn::win;

std::string Programs() {
  std::string dir = TARN_PRINTER_TESTS;
  return pdf::testing::ReadFile(dir + "/jobs.prg") + pdf::testing::ReadFile(dir + "/preview.prg");
}

class PreviewTest : public XbaseTest {
 protected:
  void SetUp() override { setenv("CUPS_SERVER", "127.0.0.1:1", 1); }
  void TearDown() override {
    XbaseTest::TearDown();
    unsetenv("CUPS_SERVER");
  }
  POINT Screen(int x, int y) const {
    POINT p{x, y};
    ClientToScreen(preview_, &p);
    return p;
  }
  COLORREF At(int x, int y) const {
    POINT p = Screen(x, y);
    return headless::ScreenPixel(p.x, p.y);
  }
  // The bounds of the child window under a point of the preview, in its client coordinates.
  RECT ChildAt(int x, int y) const {
    HWND child = WindowFromPoint(Screen(x, y));
    RECT r{};
    GetWindowRect(child, &r);
    POINT origin = Screen(0, 0);
    OffsetRect(&r, -origin.x, -origin.y);
    return r;
  }
  HWND preview_ = nullptr;
};

std::string Text(RECT r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
         "x" + std::to_string(r.bottom - r.top);
}

TEST_F(PreviewTest, LayoutZoomKeysAndTheLandscapePage) {
  startGui(Programs());
  ASSERT_EQ(run("ThreePages"), "3");
  EXPECT_EQ(run("ShowPreview"), "0 3 1 ");
  preview_ = HandleFrom<HWND>(uintptr_t(std::stoull(run("PreviewHandle"))));
  ASSERT_NE(preview_, nullptr);
  headless::Pump();
  // 500 x 400 at full size on A4: a 212 x 300 page at (143, 49), shadows 2 wide
  EXPECT_EQ(Text(ChildAt(250, 200)), "143,49 212x300");
  EXPECT_EQ(Text(ChildAt(356, 200)), "355,51 2x300");
  EXPECT_EQ(Text(ChildAt(250, 350)), "145,349 212x2");
  struct Pixel { int x, y; COLORREF colour; const char* what; };
  for (Pixel p : {Pixel{250, 300, 0xFFFFFF, "page"}, Pixel{356, 200, 0, "right shadow"},
                  Pixel{250, 350, 0, "bottom shadow"}, Pixel{50, 200, 0xC0C0C0, "surround"},
                  Pixel{356, 50, 0xC0C0C0, "above the shadow"}, Pixel{144, 351, 0xC0C0C0, "before the shadow"}}) {
    EXPECT_EQ(At(p.x, p.y), p.colour) << p.what;
  }
  // a click zooms in, a double click back out
  POINT c = Screen(250, 200);
  headless::Click(c.x, c.y);
  headless::Pump();
  EXPECT_EQ(run("State"), "1 1 1 z1 ");
  EXPECT_EQ(Text(ChildAt(200, 200)), "49,49 400x565");
  headless::AdvanceClock(1000);
  c = Screen(200, 200);
  headless::Click(c.x, c.y);
  headless::Click(c.x, c.y);
  headless::Pump();
  // the double click's first press is a click: in, then back out
  EXPECT_EQ(run("State"), "1 1 1 z1 z2 z1 ");
  EXPECT_EQ(Text(ChildAt(200, 200)), "49,49 400x565");
  // the paging keys
  SetFocus(preview_);
  for (int vk : {VK_NEXT, VK_END, VK_PRIOR, VK_HOME}) headless::KeyPress(vk);
  headless::Pump();
  std::string state = run("State");
  EXPECT_EQ(state.substr(state.size() - 8), "2 3 2 1 ") << state;
  // the landscape page zoomed: twice the normal size
  EXPECT_EQ(run("Landscape"), "2 2");
  headless::Pump();
  EXPECT_EQ(Text(ChildAt(200, 200)), "49,49 800x564");
  // the printer goes: the preview has no pages and keeps working
  EXPECT_EQ(run("DestroyPrinter"), "0 none GUI 6001");
  EXPECT_EQ(run("CloseForm"), "closed");
}

}  // namespace
}  // namespace tarn::gui::testing
