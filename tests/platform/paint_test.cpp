// Painting, clipping, raster operations, text measurement and snapshots, checked by probes.
#include <climits>
#include <cstdio>

#include "tests/platform/fixture.h"

namespace tarn::win::testing {
namespace {

using PaintTest = PlatformTest;

void Pump() { headless::Pump(); }

// Pumping first leaves the window fully valid, so the only dirty area is the rectangle invalidated
// below and rcPaint can be compared with it exactly.
TEST_F(PaintTest, BeginPaintErasesWithThePaintDcAndValidates) {
  HWND top = TopLevel();
  Pump();
  Log().clear();
  RECT r{10, 10, 20, 20};
  InvalidateRect(top, &r, TRUE);
  HDC seen = nullptr;
  // The hook only records the DC passed in wParam and returns false, so the default procedure
  // still does the erasing.
  Rec().hook = [&](HWND, UINT msg, WPARAM w, LPARAM l, LRESULT*) {
    if (msg == WM_ERASEBKGND) {
      seen = HandleFrom<HDC>(w);
      EXPECT_EQ(l, 0);
    }
    return false;
  };
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(top, &ps);
  EXPECT_EQ(seen, dc);
  EXPECT_FALSE(ps.fErase);  // the default procedure erased
  EXPECT_EQ(ps.rcPaint.left, 10);
  EXPECT_EQ(ps.rcPaint.bottom, 20);
  EndPaint(top, &ps);
  EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
  MSG m;
  // WM_PAINT is produced from the update region rather than stored in the queue, so once EndPaint
  // has validated the area there is nothing to retrieve.
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

// Compares an ordinary child with one that has WS_CLIPCHILDREN: the second is invalidated itself,
// but the invalidation does not go on to its own children.
TEST_F(PaintTest, InvalidatingAParentReachesChildrenUnlessItClipsThem) {
  HWND top = TopLevel();
  HWND a = Child(top, 10, 10, 50, 50);
  HWND clip = Child(top, 100, 10, 80, 80, WS_VISIBLE | WS_CLIPCHILDREN, 0, 2);
  HWND inner = Child(clip, 5, 5, 20, 20);
  Pump();
  RECT r{0, 0, 300, 200};
  InvalidateRect(top, &r, TRUE);
  EXPECT_TRUE(GetUpdateRect(a, nullptr, FALSE));
  EXPECT_TRUE(GetUpdateRect(clip, nullptr, FALSE));
  // The rectangle covers this grandchild as well, but the walk stops at its clipping parent.
  EXPECT_FALSE(GetUpdateRect(inner, nullptr, FALSE));
  Pump();
  // The child spans 10 to 60, so a rectangle ending at 20 overlaps it by 10 pixels. The clipping
  // child starts at x = 100 and is not touched.
  RECT part{0, 0, 20, 20};
  InvalidateRect(top, &part, FALSE);
  RECT u;
  ASSERT_TRUE(GetUpdateRect(a, &u, FALSE));
  EXPECT_EQ(u.right, 10);  // only the overlap, in the child's coordinates
  EXPECT_FALSE(GetUpdateRect(clip, nullptr, FALSE));
  Pump();
  // RDW_ALLCHILDREN asks for the descendants explicitly, which gets past the WS_CLIPCHILDREN stop
  // seen above.
  RedrawWindow(clip, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  EXPECT_TRUE(GetUpdateRect(inner, nullptr, FALSE));
  Log().clear();
  // UpdateWindow sends the paint messages directly, so the counts are checked with no pump in
  // between, and the child's paint must already have happened too.
  UpdateWindow(clip);
  EXPECT_EQ(Rec().count(clip, WM_PAINT), 1);
  EXPECT_EQ(Rec().count(inner, WM_PAINT), 1);
}

// In a clipping column of groups (an explorer bar opening one group and closing another), a
// group that moves or grows repaints the children it brings into view, and one that moves
// away repaints its sibling's children it uncovers.
TEST_F(PaintTest, MovingOrGrowingInAClippingParentRepaintsTheChildrenInView) {
  HWND top = TopLevel(100, 100, 300, 200, WS_VISIBLE | WS_CLIPCHILDREN);
  HWND first = Child(top, 10, 10, 80, 30, WS_VISIBLE | WS_CLIPCHILDREN, 0, 2);
  HWND firstChild = Child(first, 5, 5, 20, 20);
  // With a height of 0 the group shows none of its children, like a collapsed section.
  HWND group = Child(top, 10, 100, 80, 0, WS_VISIBLE | WS_CLIPCHILDREN, 0, 3);
  HWND inner = Child(group, 5, 5, 20, 20);
  HWND lower = Child(group, 5, 60, 20, 10);
  Pump();
  // At 50 high the group shows the child at rows 5 to 25, while the one at rows 60 to 70 is still
  // cut off.
  SetWindowPos(group, nullptr, 10, 40, 80, 50, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(GetUpdateRect(inner, nullptr, FALSE));
  Pump();
  // Growing from 50 to 80 exposes rows 50 to 80. That strip holds the lower child and not the
  // upper one, so only the lower one may become dirty. SWP_NOMOVE makes the 0, 0 position
  // irrelevant.
  SetWindowPos(group, nullptr, 0, 0, 80, 80, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(GetUpdateRect(lower, nullptr, FALSE));  // in the strip it grew by
  EXPECT_FALSE(GetUpdateRect(inner, nullptr, FALSE));
  Pump();
  // the group lay over the first one's child; moving it away uncovers the child
  SetWindowPos(group, HWND_TOP, 10, 10, 80, 30, SWP_NOACTIVATE);
  // Delivers the paints caused by covering the first group, so the next check can see only what
  // the move away invalidates.
  Pump();
  SetWindowPos(group, nullptr, 10, 100, 80, 0, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(GetUpdateRect(firstChild, nullptr, FALSE));
}

COLORREF Red() { return RGB(255, 0, 0); }

// The two children cover 10 to 70 and 40 to 100. They share (45, 45), while (90, 90) belongs to
// the second alone. The child created first is higher in the z-order.
TEST_F(PaintTest, ClipSiblingsFollowsMovesAndZOrder) {
  HWND top = TopLevel(0, 0, 300, 200);
  HWND above = Child(top, 10, 10, 60, 60, WS_VISIBLE | WS_CLIPSIBLINGS, 0, 1);
  HWND below = Child(top, 40, 40, 60, 60, WS_VISIBLE | WS_CLIPSIBLINGS, 0, 2);
  Pump();
  // Fills all of the lower child's client area through a DC of its own.
  auto fill = [&](COLORREF colour) {
    // A DC is taken anew for every fill, so each fill is clipped by the positions and order of the
    // windows at that moment.
    HDC dc = GetDC(below);
    RECT all{0, 0, 60, 60};
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &all, b);
    DeleteObject(b);
    ReleaseDC(below, dc);
    Pump();
  };
  const COLORREF white = GetSysColor(COLOR_WINDOW);
  fill(RGB(255, 0, 0));
  EXPECT_EQ(headless::ScreenPixel(45, 45), white);  // the sibling above keeps its part
  EXPECT_EQ(headless::ScreenPixel(90, 90), RGB(255, 0, 0));
  // At x = 200 the upper child no longer overlaps the lower one, so the next fill must reach the
  // shared pixel.
  SetWindowPos(above, nullptr, 200, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Pump();
  fill(RGB(0, 0, 255));
  EXPECT_EQ(headless::ScreenPixel(45, 45), RGB(0, 0, 255));  // nothing above any more
  SetWindowPos(above, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Pump();
  fill(RGB(0, 255, 0));
  EXPECT_EQ(headless::ScreenPixel(45, 45), white);
  // Raising the window changes only the order, not the rectangles, so the clip has to follow
  // z-order as well as geometry.
  SetWindowPos(below, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Pump();
  fill(RGB(255, 255, 0));
  EXPECT_EQ(headless::ScreenPixel(45, 45), RGB(255, 255, 0));  // now it is the one above
  ShowWindow(below, SW_HIDE);
  ShowWindow(above, SW_HIDE);
  // Created while both others are hidden, it must still go beneath them. If hidden windows lost
  // their place, it would cover the shown child and the fill would not reach (90, 90).
  Child(top, 0, 0, 100, 100, WS_VISIBLE | WS_CLIPSIBLINGS, 0, 3);
  ShowWindow(below, SW_SHOWNA);
  Pump();
  fill(RGB(255, 0, 255));
  EXPECT_EQ(headless::ScreenPixel(90, 90), RGB(255, 0, 255));  // the new child is below it
  // This point is inside the new child but outside the filled one, which starts at 40, so it shows
  // the new child's own background.
  EXPECT_EQ(headless::ScreenPixel(20, 20), white);
}

// The window's corner is at (100, 100) on the screen, so a child at (20, 20) has its frame corner
// at screen pixel (120, 120).
TEST_F(PaintTest, SnapshotProbesFollowClipChildrenAndTheClassBrush) {
  HWND top = CreateWindowEx(0, "TestWindow", "T", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                            100, 100, 200, 150, nullptr, nullptr, nullptr, nullptr);
  HWND child = Child(top, 20, 20, 40, 40, WS_VISIBLE | WS_BORDER);
  Pump();
  // The class brush is COLOR_WINDOW: white; the bordered child has a black frame.
  EXPECT_EQ(headless::ScreenPixel(150, 150), RGB(255, 255, 255));
  EXPECT_EQ(headless::ScreenPixel(120, 120), RGB(0, 0, 0));
  EXPECT_EQ(headless::ScreenPixel(5, 5), GetSysColor(COLOR_BACKGROUND));
  // Parent drawing stays out of the child when the parent clips children.
  HDC dc = GetDC(top);
  HBRUSH red = CreateSolidBrush(Red());
  RECT all{0, 0, 200, 150};
  // The fill covers the whole parent. Screen pixel (101, 101) turns red, while (130, 130), inside
  // the child's 120 to 160 span, stays white.
  FillRect(dc, &all, red);
  ReleaseDC(top, dc);
  EXPECT_EQ(headless::ScreenPixel(101, 101), Red());
  EXPECT_EQ(headless::ScreenPixel(130, 130), RGB(255, 255, 255));
  // Reading back a window DC gives what was painted.
  dc = GetDC(top);
  EXPECT_EQ(GetPixel(dc, 1, 1), Red());
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bm = CreateCompatibleBitmap(dc, 10, 10);
  HGDIOBJ old = SelectObject(mem, bm);
  BitBlt(mem, 0, 0, 10, 10, dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mem, 5, 5), Red());
  // The original bitmap goes back first, so the test's bitmap is no longer in use by a DC when it
  // is deleted.
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
  ReleaseDC(top, dc);
  DeleteObject(red);
  char path[] = "/tmp/tarn_platform_snapshotXXXXXX";
  // mkstemp replaces the six X characters in place, so the path has to be a writable array, and it
  // creates the file that the snapshot then fills.
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(headless::SnapshotScreen(path));
  FILE* f = fopen(path, "rb");
  ASSERT_TRUE(f);
  unsigned char sig[8] = {};
  EXPECT_EQ(fread(sig, 1, 8, f), 8u);
  fclose(f);
  unlink(path);
  // A PNG file begins with the byte 0x89 followed by the letters PNG, so its second byte is P.
  EXPECT_EQ(sig[1], 'P');
  (void)child;
}

// One 4 by 1 colour surface is the source throughout. The monochrome bitmap made from it becomes
// the source of the second conversion, so the order of the blocks matters.
TEST_F(PaintTest, RasterOperationsAndMonochromeConversion) {
  HDC screen = GetDC(nullptr);
  HDC colour = CreateCompatibleDC(screen);
  HBITMAP cb = CreateCompatibleBitmap(screen, 4, 1);
  SelectObject(colour, cb);
  SetPixel(colour, 0, 0, RGB(255, 0, 0));
  SetPixel(colour, 1, 0, RGB(0, 255, 0));
  SetPixel(colour, 2, 0, RGB(255, 255, 255));
  SetPixel(colour, 3, 0, RGB(10, 20, 30));

  // Colour to monochrome: the source background colour becomes white, the rest black.
  HDC mono = CreateCompatibleDC(colour);
  // A new memory DC holds a monochrome bitmap until another is selected, so a bitmap compatible
  // with it has one bit per pixel.
  HBITMAP mb = CreateCompatibleBitmap(mono, 4, 1);
  BITMAP info;
  GetObject(mb, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  SelectObject(mono, mb);
  // Green is the background colour, so only pixel 1 turns white. Pixel 2 is white in the source
  // and still becomes black, because the match is against the background colour and not against
  // brightness.
  SetBkColor(colour, RGB(0, 255, 0));
  BitBlt(mono, 0, 0, 4, 1, colour, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mono, 1, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mono, 2, 0), RGB(0, 0, 0));

  // Monochrome to colour: black bits take the text colour, white bits the background.
  HDC out = CreateCompatibleDC(screen);
  HBITMAP ob = CreateCompatibleBitmap(screen, 4, 1);
  SelectObject(out, ob);
  SetTextColor(out, RGB(0, 0, 255));
  SetBkColor(out, RGB(255, 255, 0));
  BitBlt(out, 0, 0, 4, 1, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(out, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(out, 1, 0), RGB(255, 255, 0));

  // One row per raster operation: the destination pixel beforehand, the source pixel and the
  // expected result. For SRCINVERT, (255, 0, 0) xor (255, 255, 0) gives (0, 255, 0).
  struct Case { DWORD rop; COLORREF dest, src, want; };
  const Case cases[] = {
      {SRCINVERT, RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0)},
      {SRCAND, RGB(255, 255, 0), RGB(0, 255, 255), RGB(0, 255, 0)},
      {SRCPAINT, RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 255)},
      {NOTSRCCOPY, RGB(1, 2, 3), RGB(255, 0, 0), RGB(0, 255, 255)},
      {MERGECOPY, RGB(1, 2, 3), RGB(255, 255, 0), RGB(255, 0, 0)},  // brush is red
      {DSTINVERT, RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 255, 255)},
  };
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // MERGECOPY ands the source with the selected brush: yellow and red give red, whatever the
  // destination held. The other rows do not use the brush.
  SelectObject(out, red);
  for (const Case& c : cases) {
    SetPixel(out, 0, 0, c.dest);
    SetPixel(colour, 0, 0, c.src);
    BitBlt(out, 0, 0, 1, 1, colour, 0, 0, c.rop);
    EXPECT_EQ(GetPixel(out, 0, 0), c.want) << std::hex << c.rop;
  }
  // StretchBlt doubles each source pixel; a negative width mirrors.
  SetPixel(colour, 0, 0, RGB(255, 0, 0));
  SetPixel(colour, 1, 0, RGB(0, 0, 255));
  // Source pixels red and blue stretched to four give red, red, blue, blue, so the colour changes
  // between pixels 1 and 2.
  StretchBlt(out, 0, 0, 4, 1, colour, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(GetPixel(out, 1, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(out, 2, 0), RGB(0, 0, 255));
  // Starting at x = 2 with a width of -2 covers the same two source pixels in reverse, so blue
  // comes first.
  StretchBlt(out, 0, 0, 2, 1, colour, 2, 0, -2, 1, SRCCOPY);
  EXPECT_EQ(GetPixel(out, 0, 0), RGB(0, 0, 255));
  // A far position plus a far viewport origin lies past the int range: the destination is
  // nowhere near the surface, and a far source gives no pixels (wrapped round, both would land
  // two pixels before the surface's first one).
  SetPixel(out, 0, 0, RGB(1, 2, 3));
  // Pixels 0 and 1 hold a marker colour because INT_MAX plus INT_MAX wraps to -2, and a copy four
  // wide from there would end on exactly these two.
  SetPixel(out, 1, 0, RGB(1, 2, 3));
  SetViewportOrgEx(out, INT_MAX, 0, nullptr);
  BitBlt(out, INT_MAX, 0, 4, 1, colour, 0, 0, SRCCOPY);
  // The origin must be reset before reading back, since GetPixel goes through the viewport origin
  // as well.
  SetViewportOrgEx(out, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(out, 0, 0), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(out, 1, 0), RGB(1, 2, 3));
  SetViewportOrgEx(colour, INT_MAX, 0, nullptr);
  BitBlt(out, 0, 0, 4, 1, colour, INT_MAX, 0, SRCCOPY);
  SetViewportOrgEx(colour, 0, 0, nullptr);
  // These two pixels were blue after the stretch above. Black shows that the copy wrote them and
  // treated source pixels beyond the surface as black.
  EXPECT_EQ(GetPixel(out, 2, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(out, 3, 0), RGB(0, 0, 0));
  // A single far pixel likewise (INT_MIN twice would wrap round to the first one).
  SetPixel(out, 0, 0, RGB(1, 2, 3));
  SetViewportOrgEx(out, INT_MIN, 0, nullptr);
  EXPECT_EQ(SetPixel(out, INT_MIN, 0, RGB(9, 9, 9)), CLR_INVALID);
  EXPECT_EQ(GetPixel(out, INT_MIN, 0), CLR_INVALID);
  SetViewportOrgEx(out, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(out, 0, 0), RGB(1, 2, 3));
  // A bitmap selected into one DC cannot go into another; deletion waits for deselection.
  EXPECT_EQ(SelectObject(colour, ob), nullptr);
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_EQ(GetObjectType(red), DWORD(OBJ_BRUSH));
  // Selecting another brush ends the last use of the red one, and only then does the delete
  // requested above take effect.
  SelectObject(out, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetObjectType(red), 0u);
  // The three bitmaps are still selected here, so the DCs go first and the bitmaps after them.
  for (HDC dc : {colour, mono, out}) DeleteDC(dc);
  for (HBITMAP b : {cb, mb, ob}) DeleteObject(b);
  ReleaseDC(nullptr, screen);
}

// Checks which edge pixels belong to a shape: the end point of a line and the right and bottom
// edges of a rectangle are left out.
TEST_F(PaintTest, ShapesFollowGdiPixelRules) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bm = CreateCompatibleBitmap(screen, 20, 20);
  SelectObject(dc, bm);
  RECT all{0, 0, 20, 20};
  // A system colour can stand in for a brush handle as its index plus one; the added one keeps
  // index 0 from looking like a null handle.
  FillRect(dc, &all, HandleFrom<HBRUSH>(COLOR_WINDOW + 1));
  MoveToEx(dc, 2, 2, nullptr);
  LineTo(dc, 10, 2);
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 9, 2), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 10, 2), RGB(255, 255, 255));  // the last point is left out
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ oldBrush = SelectObject(dc, blue);
  // The bounds 5 to 15 put the black border on pixels 5 and 14. The selected blue brush fills the
  // inside.
  Rectangle(dc, 5, 5, 15, 15);
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 14, 14), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 15, 15), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 255));
  // Rows 0 to 9 leave the clip, so the next fill colours only rows 10 to 19. Reading an excluded
  // pixel gives CLR_INVALID, not its colour.
  ExcludeClipRect(dc, 0, 0, 20, 10);
  FillRect(dc, &all, blue);
  EXPECT_EQ(GetPixel(dc, 2, 2), CLR_INVALID);  // outside the clip
  // A null region removes the clip, so the old line pixel at (2, 2) can be read again and proves
  // that the fill skipped it.
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 2, 12), RGB(0, 0, 255));
  SelectObject(dc, oldBrush);
  DeleteObject(blue);
  DeleteDC(dc);
  DeleteObject(bm);
  ReleaseDC(nullptr, screen);
}

// Sizes are compared with each other or with ranges, so the test does not depend on the exact
// width of one font file's glyphs.
TEST_F(PaintTest, TextMetricsAndDrawTextLayout) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bm = CreateCompatibleBitmap(screen, 200, 100);
  SelectObject(dc, bm);
  LOGFONT lf;
  // A negative height sets the character height without internal leading. The cell height in
  // tmHeight may therefore be larger than 16, and a range is accepted.
  lf.lfHeight = -16;
  strcpy(lf.lfFaceName, "Arial");
  HFONT font = CreateFontIndirect(&lf);
  SelectObject(dc, font);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_GE(tm.tmHeight, 16);
  EXPECT_LE(tm.tmHeight, 22);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GT(tm.tmAveCharWidth, 4);
  SIZE one, two;
  GetTextExtentPoint32(dc, "Hola", 4, &one);
  GetTextExtentPoint32(dc, "HolaHola", 8, &two);
  // Holds only if text is measured as a sum of character widths, with no adjustment where the two
  // halves meet.
  EXPECT_EQ(two.cx, 2 * one.cx);
  EXPECT_EQ(one.cy, tm.tmHeight);

  RECT calc{0, 0, 1000, 0};
  // DT_CALCRECT draws nothing and writes the needed size into the rectangle. The width found here
  // sets the limits for the wrapping and ellipsis cases.
  int h = DrawText(dc, "uno dos tres", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(h, tm.tmHeight);
  int single = calc.right;
  // Half of the one-line width cannot hold all three words, so at least two lines are needed.
  RECT wrap{0, 0, single / 2, 0};
  h = DrawText(dc, "uno dos tres", -1, &wrap, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(h, 2 * tm.tmHeight);
  EXPECT_LE(wrap.right, single / 2 + 1);
  RECT lines{0, 0, 1000, 0};
  // The carriage return and line feed pair counts as one break and the lone line feed as another,
  // giving three lines.
  EXPECT_EQ(DrawText(dc, "a\r\nb\nc", -1, &lines, DT_CALCRECT), 3 * tm.tmHeight);
  // "&" marks a prefix; "&&" is one ampersand.
  RECT prefixed{0, 0, 1000, 0}, plain{0, 0, 1000, 0};
  DrawText(dc, "&Archivo", -1, &prefixed, DT_CALCRECT | DT_SINGLELINE);
  DrawText(dc, "Archivo", -1, &plain, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(prefixed.right, plain.right);
  RECT amp{0, 0, 1000, 0}, noPrefix{0, 0, 1000, 0};
  DrawText(dc, "A&&B", -1, &amp, DT_CALCRECT | DT_SINGLELINE);
  // DT_NOPREFIX takes the ampersand literally, so this must be as wide as the doubled one above.
  DrawText(dc, "A&B", -1, &noPrefix, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(amp.right, noPrefix.right);
  RECT ell{0, 0, single / 2, 40};
  DrawText(dc, "uno dos tres", -1, &ell, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(ell.right, single / 2);

  // Drawn text uses the text colour inside its box and nothing outside it.
  RECT all{0, 0, 200, 100};
  FillRect(dc, &all, HandleFrom<HBRUSH>(COLOR_WINDOW + 1));
  SetTextColor(dc, RGB(255, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  RECT box{0, 0, 200, 100};
  // Centring in 200 by 100 puts the letters across row 50, the row scanned below.
  DrawText(dc, "MMMM", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  int reddish = 0;
  for (int x = 0; x < 200; x++) {
    COLORREF c = GetPixel(dc, x, 50);
    // Thresholds rather than an exact match, because smoothed glyph edges blend red with the white
    // background.
    if (GetRValue(c) > 200 && GetGValue(c) < 60) reddish++;
  }
  EXPECT_GT(reddish, 4);
  EXPECT_EQ(GetPixel(dc, 2, 50), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 100, 2), RGB(255, 255, 255));
  DeleteDC(dc);
  DeleteObject(bm);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
}

// Covers a shared system icon and one built from raw masks. The first is only loaded, while the
// second belongs to the test and is destroyed by it.
TEST_F(PaintTest, IconsDrawWithAlphaAndMasks) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bm = CreateCompatibleBitmap(screen, 40, 40);
  SelectObject(dc, bm);
  RECT all{0, 0, 40, 40};
  FillRect(dc, &all, HandleFrom<HBRUSH>(COLOR_WINDOW + 1));
  HICON err = LoadIcon(nullptr, IDI_ERROR);
  ASSERT_TRUE(err);
  EXPECT_EQ(LoadIcon(nullptr, IDI_ERROR), err);
  DrawIconEx(dc, 4, 4, err, 32, 32, 0, nullptr, DI_NORMAL);
  // The icon is drawn at (4, 4) and is 32 wide, so this is its middle column, four pixels below
  // its top.
  COLORREF centreRing = GetPixel(dc, 4 + 16, 4 + 4);
  EXPECT_GT(GetRValue(centreRing), 150);
  EXPECT_LT(GetGValue(centreRing), 80);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(err, &info));
  EXPECT_TRUE(info.hbmColor);
  // GetIconInfo hands out bitmaps that belong to the caller, so both are deleted here; the icon
  // itself is left alone.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);

  // A monochrome icon: AND mask then XOR mask.
  BYTE andBits[2 * 2] = {0x00, 0x00, 0xFF, 0xFF};  // row 0 opaque, row 1 transparent
  // Sixteen pixels at one bit each take two bytes per row. With every XOR bit zero, an opaque row
  // comes out black and a transparent row keeps the background.
  BYTE xorBits[2 * 2] = {0x00, 0x00, 0x00, 0x00};
  HICON mono = CreateIcon(nullptr, 16, 2, 1, 1, andBits, xorBits);
  ASSERT_TRUE(mono);
  DrawIconEx(dc, 0, 38, mono, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(GetPixel(dc, 3, 38), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 3, 39), RGB(255, 255, 255));
  DestroyIcon(mono);
  EXPECT_FALSE(DestroyIcon(mono));
  DeleteDC(dc);
  DeleteObject(bm);
  ReleaseDC(nullptr, screen);
}

// Pins fixed system values such as 96 dots per inch, so that layouts computed from them come out
// the same on each run.
TEST_F(PaintTest, FontFamiliesAndTheFixedSystemTables) {
  HDC screen = GetDC(nullptr);
  std::vector<std::string> names;
  // The callback is a plain function pointer and cannot capture, so the vector travels through the
  // LPARAM. Returning 1 keeps the enumeration going.
  EnumFontFamilies(screen, nullptr, [](const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM l) {
    reinterpret_cast<std::vector<std::string>*>(l)->push_back(lf->lfFaceName);
    return 1;
  }, reinterpret_cast<LPARAM>(&names));
  EXPECT_FALSE(names.empty());
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  // Index 31 lies outside the colour table and reads as 0 rather than as stale data.
  EXPECT_EQ(GetSysColor(31), 0u);
  // System colour brushes are shared: asking twice returns the same handle, so callers do not own
  // it.
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  RECT work;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.bottom, 768);
}

// No user is there to press a button, so a box returns its default one: OK alone, or No when
// MB_DEFBUTTON2 picks the second of Yes and No.
TEST_F(PaintTest, MessageBoxIsAnsweredAtOnceAndLogged) {
  EXPECT_EQ(MessageBox(nullptr, "Texto", "Error", MB_SYSTEMMODAL | MB_ICONERROR), IDOK);
  EXPECT_EQ(MessageBox(nullptr, "?", "Q", MB_YESNO | MB_DEFBUTTON2), IDNO);
  // The preset answer replaces the default for the next box, and that box is logged like the
  // others, which makes three entries. Each has the form caption, colon, text.
  headless::AnswerNextMessageBox(IDRETRY);
  EXPECT_EQ(MessageBox(nullptr, "x", "R", MB_RETRYCANCEL), IDRETRY);
  ASSERT_EQ(headless::MessageBoxLog().size(), 3u);
  EXPECT_EQ(headless::MessageBoxLog()[0], "Error: Texto");
}

}  // namespace
}  // namespace tarn::win::testing
