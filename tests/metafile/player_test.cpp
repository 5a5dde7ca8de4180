// Playback: a recorded page played onto a bitmap looks like the same calls drawn directly.
#include <cmath>
#include <cstring>

#include "tests/metafile/canvas.h"

namespace tarn::win::testing {
namespace {

using namespace emf;

constexpr int W = 240, H = 160;
const RECT kText{20, 100, 200, 140};  // where the scene's text lies, with room to spare

HBITMAP Checker(HDC like) {
  HBITMAP bm = CreateCompatibleBitmap(like, 3, 2);
  HDC mem = CreateCompatibleDC(like);
  HGDIOBJ old = SelectObject(mem, bm);
  const COLORREF c[6] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                         RGB(255, 255, 0), RGB(0, 0, 0), RGB(0, 255, 255)};
  for (int i = 0; i < 6; i++) SetPixel(mem, i % 3, i / 3, c[i]);
  SelectObject(mem, old);
  DeleteDC(mem);
  return bm;
}

// The calls a printed page makes: colours, a box, rules, a clipped text, a bitmap, fills with
// a null pen and an outline with a null brush.
void Scene(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(200, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 128, 255));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Rectangle(dc, 10, 10, 80, 60);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, 5, 70, nullptr);
  LineTo(dc, 230, 70);
  LineTo(dc, 230, 90);
  SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, 100, 10, 140, 40);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 150, 10, 190, 40);
  SelectObject(dc, brush);
  Ellipse(dc, 195, 10, 235, 50);
  HBITMAP bm = Checker(dc);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ oldBm = SelectObject(mem, bm);
  StretchBlt(dc, 100, 45, 60, 40, mem, 0, 0, 3, 2, SRCCOPY);
  SelectObject(mem, oldBm);
  DeleteDC(mem);
  DeleteObject(bm);
  HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT clip{20, 100, 150, 140};
  ExtTextOut(dc, 24, 104, ETO_CLIPPED, &clip, "Ma\xF1" "ana \xBF" "ya? \x80", 13, nullptr);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(font);
  DeleteObject(pen);
  DeleteObject(brush);
}

// A frame for a picture of W x H units that plays back one to one onto W x H pixels.
RECT FrameOf(int w, int h) {
  return {0, 0, LONG(std::lround((w - 1) * 2540.0 / 2048)), LONG(std::lround((h - 1) * 2540.0 / 2048))};
}

HENHMETAFILE RecordScene() {
  RECT frame = FrameOf(W, H);
  HDC dc = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
  Scene(dc);
  return CloseEnhMetaFile(dc);
}

bool Inside(const RECT& r, int x, int y, int margin) {
  return x >= r.left - margin && x < r.right + margin && y >= r.top - margin && y < r.bottom + margin;
}

TEST_F(MetafileTest, PlaybackMatchesDirectDrawing) {
  Canvas direct(W, H), played(W, H);
  Scene(direct.dc);
  HENHMETAFILE mf = RecordScene();
  RECT all{0, 0, W, H};
  ASSERT_TRUE(PlayEnhMetaFile(played.dc, mf, &all));
  DeleteEnhMetaFile(mf);
  auto a = direct.Pixels(), b = played.Pixels();
  int differ = 0;
  for (int y = 0; y < H; y++) {
    for (int x = 0; x < W; x++) {
      if (Inside(kText, x, y, 0)) continue;
      if (a[size_t(y) * W + x] != b[size_t(y) * W + x] && differ++ < 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " direct " << a[size_t(y) * W + x]
                      << " played " << b[size_t(y) * W + x];
      }
    }
  }
  EXPECT_EQ(differ, 0);
  RECT ia = InkBox(a, W, kText), ib = InkBox(b, W, kText);
  EXPECT_GT(ia.right - ia.left, 60);
  EXPECT_NEAR(ia.left, ib.left, 1);
  EXPECT_NEAR(ia.top, ib.top, 1);
  EXPECT_NEAR(ia.right, ib.right, 1);
  EXPECT_NEAR(ia.bottom, ib.bottom, 1);
  // The null pen gives a fill only, the null brush an outline only.
  EXPECT_EQ(b[20 * W + 120], 0x0080FFu);  // the brush colour, as a pixel (0xRRGGBB)
  EXPECT_EQ(b[25 * W + 170], 0xFFFFFFu);
  EXPECT_EQ(b[25 * W + 150], 0u);
  // The bitmap's first stored row is its top row.
  EXPECT_EQ(b[50 * W + 105], 0xFF0000u);
  EXPECT_EQ(b[80 * W + 105], 0xFFFF00u);
}

TEST_F(MetafileTest, PlaybackScalesOntoAnyRectangleAndRestoresTheDc) {
  HENHMETAFILE mf = RecordScene();
  Canvas half(W / 2, H / 2);
  HGDIOBJ pen = GetCurrentObject(half.dc, OBJ_PEN);
  SetTextColor(half.dc, RGB(1, 2, 3));
  RECT r{0, 0, W / 2, H / 2};
  ASSERT_TRUE(PlayEnhMetaFile(half.dc, mf, &r));
  EXPECT_EQ(GetCurrentObject(half.dc, OBJ_PEN), pen);
  EXPECT_EQ(GetTextColor(half.dc), RGB(1, 2, 3));
  auto p = half.Pixels();
  EXPECT_EQ(p[12 * (W / 2) + 60], 0x0080FFu);  // inside the half-size filled box
  EXPECT_EQ(p[2 * (W / 2) + 60], 0xFFFFFFu);
  // The same through an anisotropic map mode on a full-size target.
  Canvas mapped(W / 2, H / 2);
  SetMapMode(mapped.dc, MM_ANISOTROPIC);
  SetWindowExtEx(mapped.dc, W, H, nullptr);
  SetViewportExtEx(mapped.dc, W / 2, H / 2, nullptr);
  RECT full{0, 0, W, H};
  PlayEnhMetaFile(mapped.dc, mf, &full);
  auto q = mapped.Pixels();
  int differ = 0;
  for (int y = 0; y < 45; y++) {
    for (int x = 0; x < W / 2; x++) differ += p[size_t(y) * (W / 2) + x] != q[size_t(y) * (W / 2) + x];
  }
  EXPECT_LT(differ, 40);  // the same boxes, give or take rounding at their edges
  DeleteEnhMetaFile(mf);
  EXPECT_FALSE(PlayEnhMetaFile(half.dc, mf, &r));
}

TEST_F(MetafileTest, BadRecordsAreSkipped) {
  RECT frame = FrameOf(W, H);
  HDC dc = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
  SelectObject(dc, brush);
  Rectangle(dc, 0, 0, 20, 20);
  Rectangle(dc, 30, 0, 50, 20);
  HENHMETAFILE mf = CloseEnhMetaFile(dc);
  DeleteObject(brush);
  std::vector<uint8_t> bytes(GetEnhMetaFileBits(mf, 0, nullptr));
  GetEnhMetaFileBits(mf, UINT(bytes.size()), bytes.data());
  DeleteEnhMetaFile(mf);
  // The selection now names a slot past the handle table: the brush is not selected, and the
  // first box is drawn with the stock white brush.
  size_t select = 108 + sizeof(BrushRecord);
  ASSERT_EQ(bytes[select], EMR_SELECTOBJECT);
  uint32_t bad = 7;
  memcpy(bytes.data() + select + 8, &bad, 4);
  // The second box's type becomes one nobody plays.
  size_t second = select + 12 + sizeof(RectRecord);
  ASSERT_EQ(bytes[second], EMR_RECTANGLE);
  bytes[second] = 200;
  HENHMETAFILE damaged = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
  ASSERT_NE(damaged, nullptr);
  Canvas c(W, H);
  RECT all{0, 0, W, H};
  EXPECT_TRUE(PlayEnhMetaFile(c.dc, damaged, &all));
  auto p = c.Pixels();
  EXPECT_EQ(p[10 * W + 10], 0xFFFFFFu);
  EXPECT_EQ(p[0], 0u);  // the outline of the first box
  EXPECT_EQ(p[10 * W + 40], 0xFFFFFFu);
  EXPECT_EQ(p[30], 0xFFFFFFu);  // no second box
  DeleteEnhMetaFile(damaged);
}

}  // namespace
}  // namespace tarn::win::testing
