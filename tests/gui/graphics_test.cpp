// The graphics objects from xBase: fonts, brushes and pens over the shared GDI handles, the
// image classes loading files and resources, and pictures holding one image at a time.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "gui/core/brush.h"
#include "gui/core/font.h"
#include "gui/core/picture.h"
#include "gui/core/picturedraw.h"
#include "image/module.h"
#include "platform/win.h"
#include "vm/native.h"
#include "vm/string.h"
#include "tests/gui/xbase_fixture.h"

namespace tarn::gui::testing {
namespace {

// Each function destroys the objects it creates, so the tests can expect empty handle caches
// afterwards. The text collected in c is the whole result, its parts in the order of the
// statements.
const char* kProgram = R"(
FUNCTION Fonts()
   LOCAL a := TFONT():Create(), b := TFONT():Create(), c := "", p
   c += a:Name + " " + N(a:Size) + " " + N(a:Height) + " " + N(a:Color) + " "
   c += IIF(a:Handle == b:Handle, "shared", "apart") + " "
   a:Size := 10
   c += N(a:Height) + " " + N(a:Size) + " " + IIF(a:Handle == b:Handle, "shared", "apart") + " "
   a:Bold := .T.
   a:Name := "Arial"
   b:Assign(a)
   c += b:Name + " " + N(b:Height) + IIF(b:Bold, " bold ", " plain ")
   c += IIF(a:Handle == b:Handle, "shared", "apart") + " "
   a:Color := 255
   c += N(a:Color) + " " + IIF(a:Handle == b:Handle, "shared", "apart") + " "
   p := TBRUSH():Create()
   c += Caught({|| a:Handle := 1 }) + " " + Caught({|| a:Assign(p) })
   p:Destroy()
   a:Destroy()
   b:Destroy()
   RETURN c

FUNCTION Brushes()
   LOCAL a := TBRUSH():Create(), p := TPEN():Create(), c := ""
   c += N(a:Color) + " " + N(a:Style) + " " + N(p:Color) + " " + N(p:Width) + " " + N(p:Style)
   a:Color := -6
   a:Style := 3
   p:Width := 2
   c += " " + N(a:Color) + " " + N(a:Style) + " " + N(p:Width)
   c += " " + Caught({|| p:Assign(a) })
   a:Destroy()
   p:Destroy()
   RETURN c

FUNCTION Icons(cFixtures)
   LOCAL i := TICON():Create(), c := ""
   i:Name := "TEST"
   c += i:Name + IIF(i:Handle != 0, " loaded ", " empty ") + N(i:Width) + " "
   i:Name := 32514
   c += N(i:Name) + IIF(i:Handle != 0, " loaded ", " empty ")
   i:Name := "NOSUCH"
   c += IIF(i:Handle != 0, "loaded ", "empty ")
   i:LoadFromFile(cFixtures + "/two.ico")
   c += IIF(i:Handle != 0, "loaded ", "empty ") + IIF(i:FileName == cFixtures + "/two.ico", "named ", "? ")
   i:FileName := cFixtures + "/missing.ico"
   c += IIF(i:Handle != 0, "loaded", "empty")
   i:Destroy()
   RETURN c

FUNCTION Pictures(cFixtures)
   LOCAL p := TPICTURE():Create(), c := ""
   p:Bitmap:LoadFromFile(cFixtures + "/rgb24.bmp")
   c += N(p:Bitmap:Width) + "x" + N(p:Bitmap:Height) + " "
   p:JPeg:LoadFromFile(cFixtures + "/colour.jpg")
   c += N(p:JPeg:Width) + "x" + N(p:JPeg:Height) + " bitmap " + N(p:Bitmap:Handle) + " "
   p:Gif:FileName := cFixtures + "/plain.gif"
   c += N(p:Gif:Width) + " jpeg " + N(p:JPeg:Handle) + " "
   p:Icon:Name := 32516
   c += "gif " + N(p:Gif:Handle) + " "
   p:Clear()
   c += "icon " + N(p:Icon:Handle) + " "
   p:Bitmap:LoadFromFile(cFixtures + "/none.bmp")
   c += N(p:Bitmap:Handle) + " " + N(p:Bitmap:Width) + " " + N(p:Bitmap:Height)
   p:Destroy()
   RETURN c
)";

class Graphics : public XbaseTest {
 protected:
  void SetUp() override { start(kProgram); }
  std::string runWith(const char* procedure, const char* argument);
};

// Heights are negative pixels and fit 96 dots per inch: size 8 gives 8 * 96 / 72 = 10.67, so -11,
// and size 10 gives 13.33, so -13. Two fonts share a handle while their attributes agree, as again
// after Assign(). A new colour does not part them, because a GDI font has no colour.
TEST_F(Graphics, FontsShareHandlesByAttributes) {
  EXPECT_EQ(run("FONTS"),
            "MS Sans Serif 8 -11 -9 shared -13 10 apart Arial -13 bold shared 255 shared "
            "BASE 1005 GUI 6001");
  EXPECT_EQ(CachedFontCount(), 0u);
}

// The first five values are the defaults: a white solid brush (16777215 is 0xFFFFFF) and a black
// pen of width 1. A pen refuses a brush in Assign() with the same error as a font does.
TEST_F(Graphics, BrushesAndPens) {
  EXPECT_EQ(run("BRUSHES"), "16777215 0 0 1 0 -6 3 2 GUI 6001");
  EXPECT_EQ(CachedBrushCount(), 0u);
  EXPECT_EQ(CachedPenCount(), 0u);
}

TEST_F(Graphics, BrushStylesAndSystemColours) {
  using namespace win;
  // Styles 2 to 7 are hatches, the GDI hatch being style - 2: 2 gives HS_HORIZONTAL (0) and 7
  // gives HS_DIAGCROSS (5). A negative colour n names system colour -n - 1: -9 gives 8,
  // COLOR_WINDOWTEXT, while -40 gives 39, so COLOR_WINDOW stands in.
  struct Case {
    int32_t color;
    uint8_t style;
    UINT gdiStyle;
    uintptr_t hatch;
    COLORREF colour;
  } cases[] = {
      {0x0000FF, 0, BS_SOLID, 0, 0x0000FF},
      {0x0000FF, 1, BS_NULL, 0, 0x0000FF},
      {0x0000FF, 2, BS_HATCHED, HS_HORIZONTAL, 0x0000FF},
      {0x0000FF, 7, BS_HATCHED, HS_DIAGCROSS, 0x0000FF},
      {0x0000FF, 8, BS_SOLID, 0, 0x0000FF},  // out of range: solid
      {-9, 0, BS_SOLID, 0, GetSysColor(COLOR_WINDOWTEXT)},
      {-1, 0, BS_SOLID, 0, GetSysColor(COLOR_SCROLLBAR)},
      {-40, 0, BS_SOLID, 0, GetSysColor(COLOR_WINDOW)},  // no such system colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.color << " " << int(c.style));
    BrushRecord* r = AcquireBrush({c.color, c.style});
    LOGBRUSH lb;
    ASSERT_EQ(GetObject(r->handle, sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbStyle, c.gdiStyle);
    EXPECT_EQ(lb.lbColor, c.colour);
    // GDI ignores lbHatch for solid and null brushes, so its value counts only here.
    if (c.gdiStyle == BS_HATCHED) {
      EXPECT_EQ(lb.lbHatch, c.hatch);
    }
    ReleaseBrush(r);
  }
}

// Equal attributes give the same record, counted once per AcquireFont(). The handle is copied out
// first, so that the record need not be read after the last release. GetObjectType() answers 0 for
// a handle that no longer exists.
TEST_F(Graphics, TheLastReleaseDeletesTheHandle) {
  FontAttributes a = TFont::DefaultAttributes();
  FontRecord* one = AcquireFont(a);
  a.face = "ms sans serif";  // faces compare without regard to case
  FontRecord* two = AcquireFont(a);
  EXPECT_EQ(one, two);
  win::HGDIOBJ handle = one->handle;
  ReleaseFont(one);
  EXPECT_EQ(win::GetObjectType(handle), win::DWORD(win::OBJ_FONT));
  ReleaseFont(two);
  EXPECT_EQ(win::GetObjectType(handle), 0u);
}

// Setting a value the font already has must not call the hook; the three real changes call it once
// each. Size 12 gives 12 * 96 / 72 = 16, stored as -16.
TEST_F(Graphics, ChangesReachTheHookOnlyWhenSomethingChanged) {
  TFont* font = NewGraphic<TFont>();
  ASSERT_TRUE(font);
  int changes = 0;
  font->setChangeHook([](void* n, TGraphic*) { ++*static_cast<int*>(n); }, &changes);
  font->setBold(false);
  font->setSize(8);
  font->setColor(TFont::kDefaultColor);
  EXPECT_EQ(changes, 0);
  font->setBold(true);
  font->setColor(5);
  font->setSize(12);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(font->attributes().height, -16);
  font->Free();
}

// Name takes a resource name or the number of a system icon, and assigning FileName loads the
// file. A failed load empties the icon instead of keeping the one before, as NOSUCH and
// missing.ico show.
TEST_F(Graphics, IconsFromResourcesTheSystemAndFiles) {
  EXPECT_EQ(runWith("ICONS", TARN_GUI_FIXTURES),
            "TEST loaded 32 32514 loaded empty loaded named empty");
}

// Loading into one member empties the one that held the image, so each step reads handle 0 from
// the former kind. The three zeros at the end show that a failed load leaves no handle and no
// size.
TEST_F(Graphics, APictureHoldsOneImageAtATime) {
  EXPECT_EQ(runWith("PICTURES", TARN_GUI_FIXTURES),
            "5x3 6x4 bitmap 0 5 jpeg 0 gif 0 icon 0 0 0 0");
}

TEST_F(Graphics, PictureKindsFollowTheLoadedImage) {
  TPicture* picture = NewGraphic<TPicture>();
  ASSERT_TRUE(picture);
  int changes = 0;
  picture->setChangeHook([](void* n, TGraphic*) { ++*static_cast<int*>(n); }, &changes);
  EXPECT_EQ(picture->imageKind(), 0);
  picture->jpeg()->loadFromFile(std::string(TARN_GUI_FIXTURES) + "/colour.jpg");
  EXPECT_EQ(picture->imageKind(), 'J');
  picture->bitmap()->loadFromFile(std::string(TARN_GUI_FIXTURES) + "/rgb8.bmp");
  EXPECT_EQ(picture->imageKind(), 'B');
  EXPECT_FALSE(picture->jpeg()->hasHandle());
  EXPECT_TRUE(picture->bitmap()->palette());  // 20 colours: a logical palette
  picture->bitmap()->loadFromFile(std::string(TARN_GUI_FIXTURES) + "/rgb4.bmp");
  EXPECT_FALSE(picture->bitmap()->palette());
  // A failed load still tells the picture, which keeps the old kind.
  picture->gif()->loadFromFile("/no/such/file.gif");
  EXPECT_EQ(picture->imageKind(), 'B');
  EXPECT_FALSE(picture->bitmap()->hasHandle());
  picture->icon()->SetNameText("");
  EXPECT_EQ(picture->imageKind(), 'I');  // an icon records its kind even when empty
  // One call for each of the five steps above: emptying the former image adds none of its own,
  // while the failed GIF load counts too.
  EXPECT_EQ(changes, 5);
  picture->Free();
}

// Stretching fits the width first: 100x50 into 40x40 gives 40x20. If that is too high, as it is
// for a 40x10 box, the height decides instead: 100 * 10 / 50 = 20, so 20x10. Centring puts half
// the free space before the image, (40 - 20) / 2 = 10.
TEST(PictureFit, StretchKeepsProportionsAndCentreSplitsTheRest) {
  struct Case {
    int iw, ih, w, h;
    bool centre, stretch;
    win::RECT want;
  } cases[] = {
      {100, 50, 40, 40, false, true, {0, 0, 40, 20}},
      {100, 50, 40, 40, true, true, {0, 10, 40, 30}},
      {50, 100, 40, 40, true, true, {10, 0, 30, 40}},
      {100, 50, 40, 10, false, true, {0, 0, 20, 10}},  // the wide side does not fit: the other
      {10, 10, 40, 40, true, false, {15, 15, 25, 25}},
      {10, 10, 40, 40, false, false, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    win::RECT r = FitImage(c.iw, c.ih, 0, 0, c.w, c.h, c.centre, c.stretch);
    EXPECT_TRUE(r.left == c.want.left && r.top == c.want.top && r.right == c.want.right &&
                r.bottom == c.want.bottom)
        << c.iw << "x" << c.ih << " in " << c.w << "x" << c.h << ": " << r.left << "," << r.top
        << "," << r.right << "," << r.bottom;
  }
}

// A white 8 x 4 canvas to draw on.
struct Canvas {
  Canvas() {
    win::HDC screen = win::GetDC(nullptr);
    dc = win::CreateCompatibleDC(screen);
    // The screen DC is the model here, because a new memory DC holds a 1x1 monochrome bitmap and
    // would give a monochrome canvas.
    bitmap = win::CreateCompatibleBitmap(screen, 8, 4);
    win::ReleaseDC(nullptr, screen);
    old = win::SelectObject(dc, bitmap);
    win::RECT all{0, 0, 8, 4};
    // A new bitmap's contents are undefined; white is what the tests read as untouched.
    win::FillRect(dc, &all, static_cast<win::HBRUSH>(win::GetStockObject(win::WHITE_BRUSH)));
  }
  ~Canvas() {
    // A bitmap should not be deleted while it is selected into a DC, so the old one goes back in
    // first.
    win::SelectObject(dc, old);
    win::DeleteObject(bitmap);
    win::DeleteDC(dc);
  }
  win::COLORREF at(int x, int y) { return win::GetPixel(dc, x, y); }
  win::HDC dc;
  win::HBITMAP bitmap;
  win::HGDIOBJ old;
};

TEST_F(Graphics, DrawingBitmapsTransparentDisabledAndRecoloured) {
  using win::RGB;
  TPicture* picture = NewGraphic<TPicture>();
  ASSERT_TRUE(picture);
  // rgb24.bmp: pixel (x, y) is (50x, 80y, 200 - 30x).
  picture->bitmap()->loadFromFile(std::string(TARN_GUI_FIXTURES) + "/rgb24.bmp");
  ASSERT_EQ(picture->imageKind(), 'B');
  {
    Canvas c;
    // Drawing at x = 1 leaves column 0 white and puts image pixel (2, 2) = (100, 160, 140) at
    // canvas (3, 2).
    DrawPicture(picture, c.dc, 1, 0, 5, 3, -6, false, false, false);
    EXPECT_EQ(c.at(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(c.at(1, 0), RGB(0, 0, 200));
    EXPECT_EQ(c.at(3, 2), RGB(100, 160, 140));
  }
  picture->bitmap()->setMaskColor(int32_t(RGB(50, 0, 170)));  // pixel (1, 0)
  {
    Canvas c;
    DrawPicture(picture, c.dc, 0, 0, 5, 3, -6, false, false, false);
    EXPECT_EQ(c.at(0, 0), RGB(0, 0, 200));
    EXPECT_EQ(c.at(1, 0), RGB(255, 255, 255));  // the mask colour leaves the background
    EXPECT_EQ(c.at(2, 1), RGB(100, 80, 140));
  }
  {
    Canvas c;
    // A disabled image shows its shape in the shadow colour, with the highlight offset by one
    // pixel. The image ends at (4, 2), so at (5, 3) only the highlight is seen.
    DrawPicture(picture, c.dc, 0, 0, 5, 3, 0xFFFFFF, true, false, false);
    win::COLORREF shadow = win::GetSysColor(win::COLOR_BTNSHADOW);
    win::COLORREF light = win::GetSysColor(win::COLOR_BTNHIGHLIGHT);
    EXPECT_EQ(c.at(0, 0), shadow);
    EXPECT_EQ(c.at(1, 0), RGB(255, 255, 255));  // mask pixel: untouched
    EXPECT_EQ(c.at(5, 3), light);               // the highlight, one pixel down and right
  }
  {
    Canvas c;
    // Called directly with these arguments, it paints the mask pixels in the given colour (1, 2,
    // 3) and leaves the other pixel checked here as it was.
    DrawDisabled(c.dc, picture->bitmap()->handle(), nullptr, 0, 0, 5, 3, int32_t(RGB(1, 2, 3)),
                 int32_t(RGB(50, 0, 170)), false);
    EXPECT_EQ(c.at(1, 0), RGB(1, 2, 3));
    EXPECT_EQ(c.at(0, 0), RGB(0, 0, 200));
  }
  // The test owns the returned bitmap and deletes it below. The pixel equal to (0, 0, 200) turns
  // red, while its neighbour (50, 0, 170) stays.
  win::HBITMAP red = RecolorBitmap(picture->bitmap()->handle(), RGB(0, 0, 200), RGB(255, 0, 0));
  ASSERT_TRUE(red);
  {
    Canvas c;
    win::HDC src = win::CreateCompatibleDC(c.dc);
    win::HGDIOBJ old = win::SelectObject(src, red);
    EXPECT_EQ(win::GetPixel(src, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(win::GetPixel(src, 1, 0), RGB(50, 0, 170));
    win::SelectObject(src, old);
    win::DeleteDC(src);
  }
  win::DeleteObject(red);
  picture->Free();
}

TEST_F(Graphics, LongPathsAreNotCut) {
  // A file more than 300 characters deep: nothing on the way may cut its name at 256 or 260.
  std::string dir = ::testing::TempDir() + "gfx";
  mkdir(dir.c_str(), 0755);
  // Each round adds 21 characters and one level, because mkdir() does not create missing parents.
  // Its result is ignored, so levels left by a former run are accepted.
  while (dir.size() < 300) {
    dir += "/directorio_de_prueba";
    mkdir(dir.c_str(), 0755);
  }
  std::string path = dir + "/rgb24.bmp";
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(win::ReadWholeFile(TARN_GUI_FIXTURES "/rgb24.bmp", 1 << 20, &bytes));
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  TBitmap* bitmap = NewGraphic<TBitmap>();
  ASSERT_TRUE(bitmap);
  bitmap->loadFromFile(path);
  EXPECT_EQ(bitmap->width(), 5);
  EXPECT_EQ(bitmap->fileName(), path);
  bitmap->Free();
  remove(path.c_str());
}

std::string Graphics::runWith(const char* procedure, const char* argument) {
  // A procedure with one character argument.
  PushSymbol(findOrCreate(procedure));
  // The NIL fills the slot between the symbol and the argument; the count given to
  // CallFromNative() covers the argument only.
  PushNil();
  PushText(argument);
  CallFromNative(1);
  Item result = *ReturnSlot();
  // Passing the length keeps zero bytes inside the text; a result that is not a string becomes an
  // empty text, which fails the comparisons.
  return isString(result) ? std::string(stringChars(result), stringLength(result)) : "";
}

}  // namespace
}  // namespace tarn::gui::testing
