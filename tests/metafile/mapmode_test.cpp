// Map modes on ordinary DCs, and text measured at metafile sizes.
#include "tests/metafile/canvas.h"

namespace tarn::win::testing {
namespace {

TEST_F(MetafileTest, AnisotropicMappingAppliesToDrawingAndConversions) {
  Canvas c(100, 100);
  EXPECT_EQ(SetMapMode(c.dc, MM_ANISOTROPIC), MM_TEXT);
  SetWindowExtEx(c.dc, 2000, 1000, nullptr);
  SetViewportExtEx(c.dc, 100, 100, nullptr);
  // Device x is now (x - 200) * 100 / 2000 and device y is y * 100 / 1000, so logical (400, 300)
  // lands on (10, 30) and x 2200 on 100.
  SetWindowOrgEx(c.dc, 200, 0, nullptr);
  HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
  RECT r{200, 100, 400, 300};  // device (0, 10) - (10, 30)
  FillRect(c.dc, &r, black);
  auto p = c.Pixels();
  // The first two pixels are corners inside the box, the next two lie one step past it: FillRect
  // leaves out the right and bottom edges.
  EXPECT_EQ(p[10 * 100 + 0], 0u);
  EXPECT_EQ(p[29 * 100 + 9], 0u);
  EXPECT_EQ(p[30 * 100 + 9], 0xFFFFFFu);
  EXPECT_EQ(p[29 * 100 + 10], 0xFFFFFFu);
  POINT pts[2] = {{400, 300}, {2200, 1000}};
  LPtoDP(c.dc, pts, 2);
  EXPECT_EQ(pts[0].x, 10);
  EXPECT_EQ(pts[0].y, 30);
  EXPECT_EQ(pts[1].x, 100);
  DPtoLP(c.dc, pts, 2);
  EXPECT_EQ(pts[0].x, 400);
  EXPECT_EQ(pts[1].y, 1000);
  SIZE ext;
  GetWindowExtEx(c.dc, &ext);
  EXPECT_EQ(ext.cx, 2000);
  // Pens and fonts scale with the mapping.
  HPEN pen = CreatePen(PS_SOLID, 100, 0);  // 5 device pixels wide
  SelectObject(c.dc, pen);
  MoveToEx(c.dc, 200, 600, nullptr);
  LineTo(c.dc, 2200, 600);
  p = c.Pixels();
  int thick = 0;
  // Counts the black pixels down column 50. The line at logical y 600 is centred on device row 60,
  // well inside the rows scanned.
  for (int y = 50; y < 70; y++) thick += p[size_t(y) * 100 + 50] == 0;
  EXPECT_NEAR(thick, 5, 1);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  // Back to MM_TEXT: extents stop counting, the window origin still does.
  SetMapMode(c.dc, MM_TEXT);
  // Without this the origin of 200 would shift the next box 200 pixels to the left, off the
  // canvas.
  SetWindowOrgEx(c.dc, 0, 0, nullptr);
  RECT one{90, 90, 95, 95};
  FillRect(c.dc, &one, black);
  p = c.Pixels();
  EXPECT_EQ(p[92 * 100 + 92], 0u);
  EXPECT_EQ(SetMapMode(c.dc, 3), 0);  // other modes are not offered
}

TEST_F(MetafileTest, MappedTextMatchesTextDrawnAtDeviceSize) {
  Canvas direct(200, 60), mapped(200, 60);
  HFONT small = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(direct.dc, small);
  SetBkMode(direct.dc, TRANSPARENT);
  TextOut(direct.dc, 10, 10, "Hola", 4);
  HFONT big = CreateFont(-200, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SetMapMode(mapped.dc, MM_ANISOTROPIC);
  // Ten logical units make one pixel, so the 200-unit font at (100, 100) should match the 20-pixel
  // font at (10, 10).
  SetWindowExtEx(mapped.dc, 10, 10, nullptr);
  SetViewportExtEx(mapped.dc, 1, 1, nullptr);
  SelectObject(mapped.dc, big);
  SetBkMode(mapped.dc, TRANSPARENT);
  TextOut(mapped.dc, 100, 100, "Hola", 4);
  RECT area{0, 0, 200, 60};
  RECT a = InkBox(direct.Pixels(), 200, area), b = InkBox(mapped.Pixels(), 200, area);
  // Two blank canvases would give equal empty boxes and pass the comparisons below, so the text
  // must be seen to have been drawn.
  EXPECT_GT(a.right - a.left, 30);
  EXPECT_NEAR(a.left, b.left, 1);
  EXPECT_NEAR(a.top, b.top, 1);
  EXPECT_NEAR(a.right, b.right, 2);
  EXPECT_NEAR(a.bottom, b.bottom, 1);
  // The fonts are taken out of their DCs before they are deleted.
  SelectObject(direct.dc, GetStockObject(SYSTEM_FONT));
  SelectObject(mapped.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(small);
  DeleteObject(big);
}

TEST_F(MetafileTest, LargeTextIsMeasuredExactly) {
  HDC dc = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  TEXTMETRIC tm12, tm300;
  SIZE s12, s300;
  // At 2048 units to the inch and 72 points to the inch, 12 points are 341.3 units and 300 points
  // are 8533.3.
  HFONT f12 = CreateFont(-341, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");    // 12 pt
  HFONT f300 = CreateFont(-8533, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");  // 300 pt
  SelectObject(dc, f12);
  GetTextMetrics(dc, &tm12);
  GetTextExtentPoint32(dc, "Hola mundo", 10, &s12);
  SelectObject(dc, f300);
  GetTextMetrics(dc, &tm300);
  GetTextExtentPoint32(dc, "Hola mundo", 10, &s300);
  // 25 times the size measures 25 times as wide and as high (hinting aside).
  EXPECT_NEAR(double(s300.cx) / s12.cx, 8533.0 / 341, 0.3);
  EXPECT_NEAR(double(tm300.tmHeight) / tm12.tmHeight, 8533.0 / 341, 0.3);
  // Closing ends the recording DC and yields a metafile that needs its own deletion; the fonts go
  // last, when no DC holds them.
  DeleteEnhMetaFile(CloseEnhMetaFile(dc));
  DeleteObject(f12);
  DeleteObject(f300);
}

}  // namespace
}  // namespace tarn::win::testing
