// Cursors: our own pictures for the system cursors, cursors a program makes keeping theirs,
// and both answering GetIconInfo; the system icons are ours too.
#include <set>

#include "platform/win/cursorart.h"
#include "tests/platform/fixture.h"

namespace tarn::win::testing {
namespace {

using CursorTest = PlatformTest;

// The three counts need not add up to the picture's size: mid-tones, strong colours and
// half-transparent edge pixels fall into none of them.
struct Inks {
  int black = 0, white = 0, clear = 0;  // nearly opaque dark and light pixels, see-through ones
};

// Reads each pixel as 0xAARRGGBB and adds the result of each test, 0 or 1, to its tally.
// 0xFF000000 counts as black and 0xFFFFFFFF as white, while 0x80FFFFFF is below the 0xC0 alpha
// bound and counts as nothing.
Inks Count(const CursorPicture& p) {
  Inks n;
  for (uint32_t v : p.argb) {
    uint32_t a = v >> 24, r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
    n.black += a >= 0xC0 && r < 0x60 && g < 0x60 && b < 0x60;
    n.white += a >= 0xC0 && r > 0xA0 && g > 0xA0 && b > 0xA0;
    n.clear += a == 0;
  }
  return n;
}

TEST_F(CursorTest, SystemCursorsAreOurOwnPicturesWithTheirHotSpots) {
  struct Case {
    int id;
    int hotX, hotY;
  };
  const Case cases[] = {
      {IDC_ARROW, 0, 0},     {IDC_IBEAM, 16, 16},   {IDC_WAIT, 16, 16},
      {IDC_CROSS, 16, 16},   {IDC_UPARROW, 16, 2},  {IDC_SIZENWSE, 16, 16},
      {IDC_SIZENESW, 16, 16}, {IDC_SIZEWE, 16, 16}, {IDC_SIZENS, 16, 16},
      {IDC_SIZEALL, 16, 16}, {IDC_NO, 16, 16},      {IDC_HAND, 11, 2},
      {IDC_APPSTARTING, 0, 0}, {IDC_HELP, 0, 0},
  };
  // Equal pixel arrays collapse into one entry, so the set ends up as large as the table only if
  // no two cursors share a picture.
  std::set<std::vector<uint32_t>> pictures;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    HCURSOR cursor = LoadCursor(nullptr, uintptr_t(c.id));
    ASSERT_TRUE(cursor);
    // Loading the same id again must give the same handle, which lets a program compare cursors by
    // handle.
    EXPECT_EQ(LoadCursor(nullptr, uintptr_t(c.id)), cursor);
    const CursorPicture* pic = CursorPictureOf(cursor);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, 32);
    EXPECT_EQ(pic->height, 32);
    Inks n = Count(*pic);
    EXPECT_GT(n.black, 10);  // an outline the eye finds on any background
    EXPECT_GT(n.white, 0);
    // Out of 32 * 32 = 1024 pixels, more than 400 must be see-through, so a filled square would
    // not pass as a cursor.
    EXPECT_GT(n.clear, 400);
    pictures.insert(pic->argb);

    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, DWORD(c.hotX));
    EXPECT_EQ(info.yHotspot, DWORD(c.hotY));
    BITMAP bm;
    ASSERT_TRUE(info.hbmColor);
    GetObject(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 32);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // GetIconInfo gives the caller bitmaps of its own, so both are deleted on each pass.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(SystemCursorKind(cursor), c.id);
  }
  EXPECT_EQ(pictures.size(), std::size(cases));  // every cursor looks different
  // The program's hand cursor resource and the old size cursor name the same pictures.
  EXPECT_EQ(LoadCursor(HandleFrom<HINSTANCE>(0x400000), reinterpret_cast<uintptr_t>("MANO")),
            LoadCursor(nullptr, IDC_HAND));
  // Only the pixels are compared here, so IDC_SIZE may have a handle of its own.
  EXPECT_EQ(CursorPictureOf(LoadCursor(nullptr, IDC_SIZE))->argb,
            CursorPictureOf(LoadCursor(nullptr, IDC_SIZEALL))->argb);
  EXPECT_EQ(LoadCursor(nullptr, 12345), nullptr);
  // A system cursor outlives DestroyCursor.
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  EXPECT_TRUE(DestroyCursor(arrow));
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(arrow, &info));
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

TEST_F(CursorTest, AMadeCursorKeepsItsImageAndHotSpot) {
  // 32x32: transparent but for an 8x4 block at (8, 8), white on its left, black on its right.
  BYTE andBits[4 * 32], xorBits[4 * 32];
  // An AND bit of 1 with an XOR bit of 0 leaves the screen as it is, so the masks start out fully
  // transparent.
  memset(andBits, 0xFF, sizeof andBits);
  memset(xorBits, 0x00, sizeof xorBits);
  // A row of 32 one-bit pixels takes 4 bytes, so byte y * 4 + 1 holds pixels 8 to 15. Clearing its
  // AND bits makes them opaque, and XOR 0xF0 turns the left four white and the right four black.
  for (int y = 8; y < 12; y++) {
    andBits[y * 4 + 1] = 0x00;
    xorBits[y * 4 + 1] = 0xF0;
  }
  HCURSOR made = CreateCursor(nullptr, 9, 10, 32, 32, andBits, xorBits);
  ASSERT_TRUE(made);
  const CursorPicture* pic = CursorPictureOf(made);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->hotX, 9);
  EXPECT_EQ(pic->hotY, 10);
  // Pixels are stored row by row, so y * 32 + x finds one: this is the block's top left corner,
  // and 11 * 32 + 15 is its bottom right.
  EXPECT_EQ(pic->argb[8 * 32 + 8], 0xFFFFFFFFu);
  EXPECT_EQ(pic->argb[11 * 32 + 15], 0xFF000000u);
  EXPECT_EQ(pic->argb[0] >> 24, 0u);
  EXPECT_EQ(pic->argb[12 * 32 + 8] >> 24, 0u);
  Inks n = Count(*pic);
  // Four rows of four pixels for each colour.
  EXPECT_EQ(n.white, 16);
  EXPECT_EQ(n.black, 16);

  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(made, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 9u);
  EXPECT_EQ(info.yHotspot, 10u);
  EXPECT_FALSE(info.hbmColor);  // monochrome: AND over XOR in one mask bitmap
  BITMAP bm;
  GetObject(info.hbmMask, sizeof bm, &bm);
  EXPECT_EQ(bm.bmHeight, 64);
  DeleteObject(info.hbmMask);

  // Drawn like an icon, it shows what it was given.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP target = CreateCompatibleBitmap(screen, 32, 32);
  // The old bitmap goes back before the target is deleted, because a bitmap must not be deleted
  // while a DC has it selected.
  HGDIOBJ old = SelectObject(dc, target);
  RECT all{0, 0, 32, 32};
  // A coloured background tells transparent pixels apart from the block's black and white ones.
  FillRect(dc, &all, HandleFrom<HBRUSH>(COLOR_HIGHLIGHT + 1));
  DrawIconEx(dc, 0, 0, HandleFrom<HICON>(HandleValue(made)), 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(GetPixel(dc, 8, 8), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 15, 11), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_HIGHLIGHT));
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);

  // The cursor is destroyed while it is the current one; after that its handle has no picture and
  // a second destroy fails.
  SetCursor(made);
  EXPECT_EQ(GetCursor(), made);
  EXPECT_TRUE(DestroyCursor(made));
  EXPECT_EQ(CursorPictureOf(made), nullptr);
  EXPECT_FALSE(GetIconInfo(made, &info));
  EXPECT_FALSE(DestroyCursor(made));
  EXPECT_EQ(CreateCursor(nullptr, 0, 0, 0, 32, andBits, xorBits), nullptr);
  EXPECT_EQ(CreateCursor(nullptr, 0, 0, 32, 32, nullptr, xorBits), nullptr);
}

TEST_F(CursorTest, SystemIconsAreOurs) {
  std::set<std::vector<COLORREF>> looks;
  for (int id = IDI_APPLICATION; id <= IDI_WINLOGO; id++) {
    SCOPED_TRACE(id);
    HICON icon = LoadIcon(nullptr, uintptr_t(id));
    ASSERT_TRUE(icon);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    BITMAP bm;
    ASSERT_TRUE(info.hbmColor);
    GetObject(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 32);
    EXPECT_EQ(bm.bmHeight, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 32, 32};
    FillRect(dc, &all, HandleFrom<HBRUSH>(COLOR_WINDOW + 1));
    DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    std::vector<COLORREF> pixels;
    // Every second pixel each way gives 16 * 16 = 256 samples, enough to tell the icons apart.
    for (int y = 0; y < 32; y += 2) {
      for (int x = 0; x < 32; x += 2) pixels.push_back(GetPixel(dc, x, y));
    }
    looks.insert(pixels);
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
  }
  EXPECT_GE(looks.size(), 5u);  // the application and Windows icons may share a picture
  EXPECT_EQ(LoadIcon(nullptr, 32518), nullptr);
}

}  // namespace
}  // namespace tarn::win::testing
