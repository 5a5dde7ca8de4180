// The program's embedded resources (this test carries TEST.ico, crHandPoint.cur, picture.bmp
// and 101.ico) and the system set behind numeric identifiers.
#include <gtest/gtest.h>

#include "platform/win.h"
#include "platform/win/cursorart.h"

namespace tarn::win {
namespace {

// The loaders take names and numbers through one uintptr_t parameter, so a text travels as its
// address while 101 travels as the plain number.
uintptr_t Name(const char* text) { return reinterpret_cast<uintptr_t>(text); }

// GetIconInfo hands over two bitmaps that the caller must delete, so both are released once the
// size is read. An icon without a colour bitmap is measured by its mask, and a handle GetIconInfo
// refuses gives width 0.
int IconWidth(HICON icon) {
  ICONINFO info;
  if (!GetIconInfo(icon, &info)) return 0;
  BITMAP bm;
  GetObject(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return bm.bmWidth;
}

TEST(ProgramResources, IconsByNameAndNumber) {
  HINSTANCE program = GetModuleHandle(nullptr);
  HICON test = LoadIcon(program, Name("TEST"));
  ASSERT_TRUE(test);
  EXPECT_EQ(LoadIcon(program, Name("test")), test);  // names ignore case; loads share
  EXPECT_EQ(IconWidth(test), 3);  // no 32 x 32 entry: the last one
  HICON numbered = LoadIcon(program, 101);
  ASSERT_TRUE(numbered);
  EXPECT_EQ(IconWidth(numbered), 4);
  // Names the program lacks find nothing; numbers it lacks are the system's icons.
  EXPECT_EQ(LoadIcon(program, Name("NOSUCH")), nullptr);
  EXPECT_EQ(LoadIcon(nullptr, Name("TEST")), nullptr);
  // These identifiers are the consecutive numbers 32512 to 32516, so five icons are checked. The
  // same handle must come back with and without the program's instance.
  for (int id = IDI_APPLICATION; id <= IDI_ASTERISK; id++) {
    SCOPED_TRACE(id);
    EXPECT_EQ(LoadIcon(program, uintptr_t(id)), LoadIcon(nullptr, uintptr_t(id)));
    EXPECT_EQ(IconWidth(LoadIcon(program, uintptr_t(id))), 32);
  }
}

TEST(ProgramResources, HandCursorAndBitmaps) {
  HINSTANCE program = GetModuleHandle(nullptr);
  HCURSOR hand = LoadCursor(program, Name("crHandPoint"));
  ASSERT_TRUE(hand);
  EXPECT_NE(hand, LoadCursor(nullptr, IDC_HAND));  // the program's own picture
  const CursorPicture* pic = CursorPictureOf(hand);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->width, 4);
  EXPECT_EQ(pic->hotX, 2);
  EXPECT_EQ(pic->hotY, 1);
  EXPECT_EQ(pic->argb[0], 0xFF000000u);  // masked but coloured: it would invert, so black
  EXPECT_EQ(LoadCursor(program, Name("CRHANDPOINT")), hand);
  EXPECT_TRUE(DestroyCursor(hand));  // shared: it stays
  EXPECT_EQ(LoadCursor(program, Name("crHandPoint")), hand);
  EXPECT_TRUE(CursorPictureOf(hand));

  HBITMAP a = LoadBitmap(program, Name("picture"));
  HBITMAP b = LoadBitmap(program, Name("PICTURE"));
  ASSERT_TRUE(a);
  EXPECT_NE(a, b);  // every load is a bitmap of its own
  BITMAP bm;
  ASSERT_TRUE(GetObject(a, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 5);
  EXPECT_EQ(bm.bmHeight, 3);
  // The two loads gave separate handles, so each one has to be deleted here.
  DeleteObject(a);
  DeleteObject(b);
  EXPECT_EQ(LoadBitmap(program, Name("TEST")), nullptr);  // an icon is not a bitmap
  // The program has no bitmap under this number, so the request is answered from the system's set.
  HBITMAP check = LoadBitmap(program, OBM_CHECK);
  EXPECT_TRUE(check);
  DeleteObject(check);
}

TEST(Palettes, RealCheckedHandlesThatChangeNoPixel) {
  // LOGPALETTE ends in an array of one entry. The two entries declared behind it continue that
  // array in memory, which gives the three colours palNumEntries announces.
  struct {
    LOGPALETTE lp;
    PALETTEENTRY more[2];
  } three;
  three.lp.palNumEntries = 3;
  three.lp.palPalEntry[0] = {10, 20, 30, 0};
  three.more[0] = {40, 50, 60, 0};
  three.more[1] = {70, 80, 90, 0};
  HPALETTE pal = CreatePalette(&three.lp);
  ASSERT_TRUE(pal);
  EXPECT_EQ(GetObjectType(pal), DWORD(OBJ_PAL));
  // With no buffer the call answers the number of entries instead of copying.
  EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 3u);
  PALETTEENTRY got[3];
  // Five entries are asked for from index 1, but only 1 and 2 exist, so two are copied and got[1]
  // is the third colour, with blue 90.
  EXPECT_EQ(GetPaletteEntries(pal, 1, 5, got), 2u);
  EXPECT_EQ(got[1].peBlue, 90);
  LOGPALETTE bad;
  bad.palVersion = 0x200;
  bad.palNumEntries = 1;
  EXPECT_EQ(CreatePalette(&bad), nullptr);
  EXPECT_EQ(CreatePalette(nullptr), nullptr);

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // SelectPalette returns the palette it replaces. Keeping it lets the test put it back below, so
  // that pal is out of the device context before it is deleted.
  HPALETTE first = SelectPalette(dc, pal, FALSE);
  EXPECT_EQ(first, GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(dc), 0u);
  EXPECT_EQ(SelectPalette(dc, first, FALSE), pal);
  EXPECT_EQ(SelectPalette(dc, HandleFrom<HPALETTE>(12345), FALSE), nullptr);
  EXPECT_EQ(SelectPalette(HandleFrom<HDC>(12345), pal, FALSE), nullptr);
  EXPECT_EQ(RealizePalette(HandleFrom<HDC>(12345)), GDI_ERROR);

  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
  // An unknown mode answers 0 and changes nothing: the next line still reads COLORONCOLOR.
  EXPECT_EQ(SetStretchBltMode(dc, 9), 0);
  EXPECT_EQ(GetStretchBltMode(dc), COLORONCOLOR);
  EXPECT_EQ(SetStretchBltMode(HandleFrom<HDC>(12345), HALFTONE), 0);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(DeleteObject(pal));
  // The deleted handle is no longer recognised, so the count that was 3 is now 0.
  EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 0u);
}

}  // namespace
}  // namespace tarn::win
