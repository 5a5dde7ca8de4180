// "msctls_progress32" ranges and steps, and image lists: counts, removal, icons, drawing.
#include "control_fixture.h"

namespace tarn::win::testing {
namespace {

// Checks progress bars by their replies and by pixels read from the headless screen, and image
// lists by their return values and by drawing into a memory bitmap. The progress steps form one
// sequence on a single bar, so each expectation builds on the one before. The image list tests
// paint their own source bitmaps with known colours and one transparent pixel per image, so that a
// few sampled pixels tell image, mask and background apart. Whoever asks for such a bitmap owns it
// and deletes it.
class ProgressTest : public ControlTest {};

TEST_F(ProgressTest, RangePositionAndSteps) {
  HWND p = Make("msctls_progress32", 0, 10, 10, 150, 16);
  struct Step {
    const char* name;
    UINT msg;
    WPARAM w;
    LPARAM l;
    LRESULT result;
    int pos;
  };
  // The rows run in order on one bar; "result" is the reply, which is the old value, and "pos" is
  // the position afterwards. Setting the step size replies with the default of 10. From 90 a step
  // of 20 reaches 110, passes the top by 10 and continues at 10. The range 20 to 60 then lifts
  // that 10 to 20, and both range messages reply with the previous limits packed into two words.
  const Step steps[] = {
      {"set", PBM_SETPOS, 40, 0, 0, 40},
      {"clamped high", PBM_SETPOS, 500, 0, 40, 100},
      {"delta", PBM_DELTAPOS, WPARAM(-30), 0, 100, 70},
      {"step size", PBM_SETSTEP, 20, 0, 10, 70},
      {"step", PBM_STEPIT, 0, 0, 70, 90},
      {"step wraps", PBM_STEPIT, 0, 0, 90, 10},
      {"16-bit range", PBM_SETRANGE, 0, MAKELPARAM(20, 60), MAKELPARAM(0, 100), 20},
      {"32-bit range", PBM_SETRANGE32, WPARAM(-100), 100000, MAKELPARAM(20, 60), 20},
      {"negative", PBM_SETPOS, WPARAM(-50), 0, 20, -50},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(SendMessage(p, s.msg, s.w, s.l), s.result);
    EXPECT_EQ(SendMessage(p, PBM_GETPOS, 0, 0), s.pos);
  }
  PBRANGE r;
  // The upper limit of 100000 does not fit in 16 bits, so the range is read through the structure.
  // TRUE asks for the lower limit as the return value.
  EXPECT_EQ(SendMessage(p, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r)), -100);
  EXPECT_EQ(r.iHigh, 100000);
}

TEST_F(ProgressTest, FillFollowsThePosition) {
  // PBS_SMOOTH gives an unbroken fill, so a sample cannot fall into a gap between blocks.
  HWND p = Make("msctls_progress32", PBS_SMOOTH, 10, 10, 102, 16);
  SendMessage(p, PBM_SETPOS, 50, 0);
  headless::Pump();
  POINT o = Screen(p, 0, 0);
  COLORREF bar = GetSysColor(COLOR_HIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(headless::ScreenPixel(o.x + 10, o.y + 8), bar);
  // Position 50 is half of the default range, so the fill ends near the middle of the 102 pixels.
  // Samples at 49 and 53 lie on either side of that edge and leave a little room for the border.
  EXPECT_EQ(headless::ScreenPixel(o.x + 49, o.y + 8), bar);
  EXPECT_EQ(headless::ScreenPixel(o.x + 53, o.y + 8), face);
  // Vertical bars fill from the bottom.
  SetWindowLongPtr(p, GWL_STYLE, GetWindowLongPtr(p, GWL_STYLE) | PBS_VERTICAL);
  // Swaps the sides to suit the new direction and repaints. The top left corner stays where it
  // was, so the origin taken earlier still holds. Row 95 is in the lower half and filled, row 10
  // in the upper half and empty.
  MoveWindow(p, 10, 10, 16, 102, TRUE);
  headless::Pump();
  EXPECT_EQ(headless::ScreenPixel(o.x + 8, o.y + 95), bar);
  EXPECT_EQ(headless::ScreenPixel(o.x + 8, o.y + 10), face);
}

class ImageListTest : public ControlTest {
 protected:
  // A strip of n solid squares of 16 by 16, the colours given, on a mask-coloured corner.
  HBITMAP Strip(std::initializer_list<COLORREF> colours, COLORREF corner) {
    HDC screen = GetDC(nullptr);
    // Made compatible with the screen, because a new memory DC holds a monochrome bitmap and would
    // give a bitmap without colours.
    HBITMAP b = CreateCompatibleBitmap(screen, 16 * int(colours.size()), 16);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, b);
    int i = 0;
    for (COLORREF c : colours) {
      HBRUSH br = CreateSolidBrush(c);
      RECT r{i * 16, 0, i * 16 + 16, 16};
      FillRect(dc, &r, br);
      DeleteObject(br);
      // Comes after the fill, which would otherwise paint over it. Each square thus gets exactly
      // one pixel in the mask colour, its top left one.
      SetPixel(dc, i * 16, 0, corner);
      i++;
    }
    // The bitmap must leave this DC before it is returned, since a bitmap can be selected into
    // just one DC at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return b;
  }
};

TEST_F(ImageListTest, AddRemoveCountAndStaleLists) {
  HIMAGELIST l = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4);
  ASSERT_NE(l, nullptr);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(l, &cx, &cy));
  EXPECT_EQ(cx, 16);
  HBITMAP strip = Strip({RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}, RGB(128, 128, 0));
  // The strip is 48 pixels wide and is cut into three images of 16; the reply is the index of the
  // first one added.
  EXPECT_EQ(ImageList_AddMasked(l, strip, RGB(128, 128, 0)), 0);
  EXPECT_EQ(ImageList_GetImageCount(l), 3);
  // Index -1 appends, so the icon becomes number 3. Index 0 replaces in place and leaves the count
  // alone, and 9 is out of range and changes nothing, which makes 4 in all.
  EXPECT_EQ(ImageList_ReplaceIcon(l, -1, LoadIcon(nullptr, IDI_INFORMATION)), 3);
  EXPECT_EQ(ImageList_ReplaceIcon(l, 0, LoadIcon(nullptr, IDI_WARNING)), 0);
  EXPECT_EQ(ImageList_ReplaceIcon(l, 9, LoadIcon(nullptr, IDI_WARNING)), -1);
  EXPECT_EQ(ImageList_GetImageCount(l), 4);
  EXPECT_TRUE(ImageList_Remove(l, 1));
  EXPECT_FALSE(ImageList_Remove(l, 7));
  EXPECT_EQ(ImageList_GetImageCount(l), 3);
  // Here -1 means every image, unlike in ImageList_ReplaceIcon, where it appends.
  EXPECT_TRUE(ImageList_Remove(l, -1));
  EXPECT_EQ(ImageList_GetImageCount(l), 0);
  EXPECT_TRUE(ImageList_Destroy(l));
  // Every call on a destroyed list fails quietly.
  EXPECT_FALSE(ImageList_Destroy(l));
  EXPECT_EQ(ImageList_GetImageCount(l), 0);
  EXPECT_EQ(ImageList_AddMasked(l, strip, 0), -1);
  EXPECT_FALSE(ImageList_Remove(l, -1));
  EXPECT_FALSE(ImageList_GetIconSize(l, &cx, &cy));
  EXPECT_FALSE(ImageList_Draw(l, 0, GetDC(parent), 0, 0, ILD_NORMAL));
  // Deleted last, because the strip is still passed to the destroyed list above; the failure there
  // must come from the list and not from the bitmap.
  DeleteObject(strip);
}

TEST_F(ImageListTest, DrawLeavesMaskedPixelsAlone) {
  HIMAGELIST l = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4);
  HBITMAP strip = Strip({RGB(255, 0, 0), RGB(0, 0, 255)}, RGB(128, 128, 0));
  ImageList_AddMasked(l, strip, RGB(128, 128, 0));
  HDC screen = GetDC(nullptr);
  HBITMAP target = CreateCompatibleBitmap(screen, 40, 20);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, target);
  RECT all{0, 0, 40, 20};
  FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
  // The blue image covers 2 to 17 in both directions, so (10, 10) lies inside it and (20, 10) is
  // background that must stay as it was.
  EXPECT_TRUE(ImageList_Draw(l, 1, dc, 2, 2, ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 255, 255));  // the masked corner shows the background
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 20, 10), RGB(255, 255, 255));
  // ILD_MASK draws the mask in place of the picture: white where the image is transparent, black
  // where it is solid. The red square therefore shows a white corner at (20, 2) and black at (25,
  // 8).
  EXPECT_TRUE(ImageList_Draw(l, 0, dc, 20, 2, ILD_MASK));
  EXPECT_EQ(GetPixel(dc, 20, 2), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 25, 8), RGB(0, 0, 0));
  // The list holds images 0 and 1, so 2 is the first index out of range.
  EXPECT_FALSE(ImageList_Draw(l, 2, dc, 0, 0, ILD_NORMAL));
  // The target has to be out of the DC before it is deleted, because GDI does not delete a bitmap
  // that is still selected.
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  DeleteObject(strip);
  ImageList_Destroy(l);
}

TEST_F(ImageListTest, InitCommonControlsAcceptsBothForms) {
  InitCommonControls();
  INITCOMMONCONTROLSEX icc;
  icc.dwICC = ICC_TREEVIEW_CLASSES | ICC_PROGRESS_CLASS;
  EXPECT_TRUE(InitCommonControlsEx(&icc));
  WNDCLASS wc;
  // A null instance asks for system classes, so these names must be found without naming the
  // module that registered them.
  for (const char* cls : {"Button", "Edit", "ScrollBar", "SysTreeView32", "msctls_progress32"}) {
    EXPECT_TRUE(GetClassInfo(nullptr, cls, &wc)) << cls;
  }
}

}  // namespace
}  // namespace tarn::win::testing
