// The recording DC: which records a page's drawing becomes, the header that describes them, and
// the metafile handle calls.
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "tests/metafile/canvas.h"

namespace tarn::win::testing {
namespace {

using namespace emf;

// A 2 x 2 bitmap with four different colours: top-left red, top-right green, bottom-left blue,
// bottom-right white.
HBITMAP FourColours(HDC dc) {
  HBITMAP bm = CreateCompatibleBitmap(dc, 2, 2);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bm);
  SetPixel(mem, 0, 0, RGB(255, 0, 0));
  SetPixel(mem, 1, 0, RGB(0, 255, 0));
  SetPixel(mem, 0, 1, RGB(0, 0, 255));
  SetPixel(mem, 1, 1, RGB(255, 255, 255));
  // A bitmap can be selected into only one DC at a time, so it is released here for the caller,
  // who selects it into another and deletes it.
  SelectObject(mem, old);
  DeleteDC(mem);
  return bm;
}

TEST_F(MetafileTest, PageDrawingBecomesTheRecordsTheTranslationReads) {
  // Frames are in 0.01 mm, so this is a page of 210 x 297 mm.
  RECT frame{0, 0, 21000, 29700};
  HDC dc = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 2048);
  SetTextColor(dc, COLORREF(-1 - COLOR_WINDOWTEXT));  // a system colour, resolved
  SetBkMode(dc, TRANSPARENT);
  HFONT font = CreateFont(-341, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HPEN pen = CreatePen(PS_DASH, 6, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  SelectObject(dc, font);
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  Rectangle(dc, 100, 200, 906, 1006);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 2000, 50);
  // Spreads 30 extra units over the 3 blanks of the text, 10 for each. The call leaves no record
  // of its own and shows up only in the advances of the text record.
  SetTextJustification(dc, 30, 3);
  ExtTextOut(dc, 300, 400, 0, nullptr, "a b c d", 7, nullptr);
  SetTextJustification(dc, 0, 0);
  HBITMAP bm = FourColours(dc);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ oldBm = SelectObject(mem, bm);
  StretchBlt(dc, 1000, 1000, 200, 200, mem, 0, 0, 2, 2, SRCCOPY);
  SelectObject(mem, oldBm);
  DeleteDC(mem);
  DeleteObject(bm);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  // Deleted while the recording is still open, and only after a stock pen has taken its place, so
  // the file gets a delete record for it. The font and the brush are deleted after the close and
  // leave none.
  DeleteObject(pen);
  HENHMETAFILE mf = CloseEnhMetaFile(dc);
  ASSERT_NE(mf, nullptr);
  DeleteObject(font);
  DeleteObject(brush);

  auto recs = Records(mf);
  std::vector<uint32_t> types;
  for (auto& r : recs) types.push_back(TypeOf(r));
  // A create record appears at the point where the object is selected, not where it is made, so
  // each create stands directly before its select. The last three selects and the end record come
  // from closing the DC, not from a call in this test.
  EXPECT_EQ(types, (std::vector<uint32_t>{
                       EMR_HEADER, EMR_SETTEXTCOLOR, EMR_SETBKMODE, EMR_EXTCREATEFONTINDIRECTW,
                       EMR_SELECTOBJECT, EMR_CREATEPEN, EMR_SELECTOBJECT, EMR_CREATEBRUSHINDIRECT,
                       EMR_SELECTOBJECT, EMR_RECTANGLE, EMR_MOVETOEX, EMR_LINETO, EMR_EXTTEXTOUTW,
                       EMR_STRETCHBLT, EMR_SELECTOBJECT, EMR_DELETEOBJECT, EMR_SELECTOBJECT,
                       EMR_SELECTOBJECT, EMR_SELECTOBJECT, EMR_EOF}));

  Header h = As<Header>(recs[0]);
  UINT total = GetEnhMetaFileBits(mf, 0, nullptr);
  EXPECT_EQ(h.signature, kSignature);
  EXPECT_EQ(h.bytes, total);
  EXPECT_EQ(h.records, recs.size());
  EXPECT_EQ(h.handles, 4);  // the metafile, font, pen, brush
  EXPECT_EQ(h.frame.right, 21000);
  EXPECT_EQ(h.frame.bottom, 29700);
  EXPECT_EQ(h.bounds.left, -3);  // the line's pen reaches past (0, 0)
  EXPECT_EQ(h.bounds.top, -3);
  // The line ends at x 2000 and its 6-unit pen reaches 3 further. The bottom comes from the bitmap
  // instead: its last row is 1000 + 200 - 1, as bounds are inclusive.
  EXPECT_EQ(h.bounds.right, 2003);
  EXPECT_EQ(h.bounds.bottom, 1199);
  // 2048 units to the inch of 25.4 mm, compared without a tolerance, so the two sizes in the
  // header have to keep exactly this ratio.
  EXPECT_EQ(double(h.device.cx) / h.millimeters.cx, 2048 / 25.4);
  ENHMETAHEADER copy;
  EXPECT_EQ(GetEnhMetaFileHeader(mf, sizeof copy, &copy), sizeof(Header));
  // The header call has to hand back the first record byte for byte.
  EXPECT_EQ(memcmp(&copy, recs[0].data(), sizeof copy), 0);

  EXPECT_EQ(As<ValueRecord>(recs[1]).value, GetSysColor(COLOR_WINDOWTEXT));
  FontRecord f = As<FontRecord>(recs[3]);
  EXPECT_EQ(f.font.height, -341);
  EXPECT_EQ(f.font.weight, FW_BOLD);
  EXPECT_EQ(f.font.faceName[0], 'A');
  EXPECT_EQ(f.head.size, sizeof(FontRecord));
  PenRecord p = As<PenRecord>(recs[5]);
  EXPECT_EQ(p.style, PS_DASH);
  EXPECT_EQ(p.width.x, 6);
  EXPECT_EQ(p.colour, RGB(1, 2, 3));

  // Text: UTF-16 characters, the advances with the justification folded into the blanks, and
  // the real box of the run.
  const auto& t = recs[12];
  TextRecord tr = As<TextRecord>(t);
  ASSERT_EQ(tr.chars, 7u);
  EXPECT_EQ(tr.reference.x, 300);
  std::vector<int32_t> dx(7);
  // Offsets in a record count from its own start. Seven advances of 4 bytes make the 28 bytes
  // copied.
  memcpy(dx.data(), t.data() + tr.offDx, 28);
  uint16_t first;
  memcpy(&first, t.data() + tr.offString, 2);
  EXPECT_EQ(first, 'a');
  HDC screen = GetDC(nullptr);
  // The same font is made again, because the recorded one is already deleted, and measured on a
  // screen DC without justification. That gives plain widths to hold the recorded advances
  // against.
  HFONT f2 = CreateFont(-341, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ of = SelectObject(screen, f2);
  SIZE blank, letter, run;
  GetTextExtentPoint32(screen, " ", 1, &blank);
  GetTextExtentPoint32(screen, "a", 1, &letter);
  GetTextExtentPoint32(screen, "a b c d", 7, &run);
  TEXTMETRIC tm;
  GetTextMetrics(screen, &tm);
  SelectObject(screen, of);
  DeleteObject(f2);
  ReleaseDC(nullptr, screen);
  EXPECT_NEAR(dx[0], letter.cx, 1);
  EXPECT_NEAR(dx[1], blank.cx + 10, 1);
  int32_t sum = 0;
  for (int32_t d : dx) sum += d;
  // The whole run is wider than the plain text by exactly the 30 units that were spread over its
  // blanks.
  EXPECT_NEAR(sum, run.cx + 30, 1);
  EXPECT_EQ(tr.bounds.left, 300);
  EXPECT_EQ(tr.bounds.top, 400);
  // The box is inclusive, so its right side is one less than the start plus the sum of the
  // advances; the bottom follows the same rule with the text height.
  EXPECT_EQ(tr.bounds.right, 300 + sum - 1);
  EXPECT_EQ(tr.bounds.bottom, 400 + tm.tmHeight - 1);

  // The bitmap: 24-bit bottom-up rows.
  const auto& s = recs[13];
  StretchBltRecord sb = As<StretchBltRecord>(s);
  EXPECT_EQ(sb.rop, SRCCOPY);
  EXPECT_EQ(sb.cxSrc, 2);
  DibHeader dib;
  memcpy(&dib, s.data() + sb.offBmiSrc, sizeof dib);
  EXPECT_EQ(dib.bitCount, 24);
  EXPECT_EQ(dib.height, 2);
  EXPECT_EQ(dib.compression, BI_RGB);
  const uint8_t* rows = s.data() + sb.offBitsSrc;
  // The bottom row is stored first, in blue, green, red order: blue is 255, 0, 0 and white 255,
  // 255, 255. Its 6 bytes are padded to a multiple of 4, so the top row, red then green, starts at
  // byte 8.
  EXPECT_EQ(std::vector<uint8_t>(rows, rows + 6), (std::vector<uint8_t>{255, 0, 0, 255, 255, 255}));
  EXPECT_EQ(std::vector<uint8_t>(rows + 8, rows + 14), (std::vector<uint8_t>{0, 0, 255, 0, 255, 0}));

  // The page ends with the stock white brush, black pen and system font selected.
  EXPECT_EQ(As<ValueRecord>(recs[16]).value, kStockFlag | WHITE_BRUSH);
  EXPECT_EQ(As<ValueRecord>(recs[17]).value, kStockFlag | BLACK_PEN);
  EXPECT_EQ(As<ValueRecord>(recs[18]).value, kStockFlag | SYSTEM_FONT);
  // Slots are given out in the order of first selection, after slot 0 for the metafile itself:
  // font 1, pen 2, brush 3.
  EXPECT_EQ(As<ValueRecord>(recs[15]).value, 2u);  // the pen's slot, given back
  DeleteEnhMetaFile(mf);
}

// A blit far out: the destination's far corners lie past the int range, and the record holds
// them to it instead of wrapping round to the other side of the page.
TEST_F(MetafileTest, AFarBlitIsHeldToTheCoordinateRange) {
  HDC dc = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  HBITMAP bm = FourColours(dc);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ oldBm = SelectObject(mem, bm);
  // The far corner would be INT_MAX + 90 across and INT_MIN - 90 down. Held to the range, the
  // width shrinks from 100 to 10 and the height from -100 to -10, while the starting corner stays
  // where it is.
  StretchBlt(dc, INT_MAX - 10, INT_MIN + 10, 100, -100, mem, 0, 0, 2, 2, SRCCOPY);
  SelectObject(mem, oldBm);
  DeleteDC(mem);
  DeleteObject(bm);
  HENHMETAFILE mf = CloseEnhMetaFile(dc);
  auto recs = Records(mf);
  ASSERT_GE(recs.size(), 2u);
  ASSERT_EQ(TypeOf(recs[1]), EMR_STRETCHBLT);
  StretchBltRecord sb = As<StretchBltRecord>(recs[1]);
  EXPECT_EQ(sb.xDest, INT_MAX - 10);
  EXPECT_EQ(sb.cxDest, 10);
  EXPECT_EQ(sb.yDest, INT_MIN + 10);
  EXPECT_EQ(sb.cyDest, -10);
  // Bounds are inclusive, so the right side is xDest + 10 - 1. The negative height makes the far
  // corner the top one.
  EXPECT_EQ(sb.bounds.right, INT_MAX - 1);
  EXPECT_EQ(sb.bounds.top, INT_MIN);
  DeleteEnhMetaFile(mf);
}

TEST_F(MetafileTest, IconsAndFillsBecomeBitmapsAndRectangles) {
  HDC dc = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  // A 2 x 2 icon: its left column transparent, the right one black.
  uint8_t andBits[4] = {0x80, 0, 0x80, 0}, xorBits[4] = {0, 0, 0, 0};
  // Rows of these masks are padded to 16 bits, so each takes two bytes. The 0x80 sets the leftmost
  // pixel in the AND mask, which together with a zero XOR bit leaves the background showing; zero
  // in both masks gives black.
  HICON icon = CreateIcon(nullptr, 2, 2, 1, 1, andBits, xorBits);
  ASSERT_NE(icon, nullptr);
  DrawIconEx(dc, 10, 10, icon, 100, 100, 0, nullptr, DI_NORMAL);
  RECT r{0, 0, 50, 60};
  FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
  HENHMETAFILE mf = CloseEnhMetaFile(dc);
  DestroyIcon(icon);
  auto recs = Records(mf);
  ASSERT_GE(recs.size(), 8u);
  StretchBltRecord sb = As<StretchBltRecord>(recs[1]);
  EXPECT_EQ(TypeOf(recs[1]), EMR_STRETCHBLT);
  EXPECT_EQ(sb.rop, SRCCOPY);
  EXPECT_EQ(sb.cxDest, 100);
  const uint8_t* rows = recs[1].data() + sb.offBitsSrc;
  EXPECT_EQ(rows[0], 255);  // transparent part over white
  // Pixels are 3 bytes each, so this is the first byte of the second pixel, the black column.
  EXPECT_EQ(rows[3], 0);
  // The fill: the brush and the null pen around one rectangle covering the right and bottom
  // edges, as a filled rectangle without a pen does.
  std::vector<uint32_t> types;
  // Starts after the header and the bitmap. Both objects of the fill are stock ones and need no
  // create record; the two selects after the rectangle put the old brush and pen back, and the
  // last three belong to the close.
  for (size_t i = 2; i < recs.size(); i++) types.push_back(TypeOf(recs[i]));
  EXPECT_EQ(types, (std::vector<uint32_t>{EMR_SELECTOBJECT, EMR_SELECTOBJECT, EMR_RECTANGLE,
                                          EMR_SELECTOBJECT, EMR_SELECTOBJECT, EMR_SELECTOBJECT,
                                          EMR_SELECTOBJECT, EMR_SELECTOBJECT, EMR_EOF}));
  // One more than the 50 asked for, because a rectangle drawn with the null pen comes out one unit
  // short on the right and at the bottom.
  EXPECT_EQ(As<RectRecord>(recs[4]).box.right, 51);
  EXPECT_EQ(As<ValueRecord>(recs[3]).value, kStockFlag | NULL_PEN);
  // Without a frame, the frame is the bounds in 0.01 mm.
  Header h = As<Header>(recs[0]);
  // The icon reaches further right than the fill: 10 + 100 - 1 is 109. In 0.01 mm that gives 109 *
  // 2540 / 2048, which is 135 in whole numbers.
  EXPECT_EQ(h.bounds.right, 109);
  EXPECT_EQ(h.frame.right, 109 * 2540 / 2048);
  DeleteEnhMetaFile(mf);
}

TEST_F(MetafileTest, HandlesCopiesAndFiles) {
  // The process id keeps test programs running at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("tarn_emf_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "page.emf").string();
  HDC dc = CreateEnhMetaFile(nullptr, path.c_str(), nullptr, nullptr);
  Rectangle(dc, 0, 0, 10, 10);
  HENHMETAFILE mf = CloseEnhMetaFile(dc);
  ASSERT_NE(mf, nullptr);
  EXPECT_EQ(CloseEnhMetaFile(dc), nullptr);  // closed once
  EXPECT_TRUE(std::filesystem::exists(path));
  HENHMETAFILE read = GetEnhMetaFile(path.c_str());
  ASSERT_NE(read, nullptr);
  HENHMETAFILE copy = CopyEnhMetaFile(mf, nullptr);
  ASSERT_NE(copy, nullptr);
  // The copy has its own records: it is still read below, after the metafile it was made from is
  // gone.
  EXPECT_TRUE(DeleteEnhMetaFile(mf));
  EXPECT_FALSE(DeleteEnhMetaFile(mf));
  EXPECT_EQ(Records(copy).size(), Records(read).size());
  // With no buffer the call only answers the size needed, whatever size is passed, so the 4 makes
  // no difference.
  EXPECT_EQ(GetEnhMetaFileBits(copy, 4, nullptr), GetEnhMetaFileBits(read, 0, nullptr));
  EXPECT_TRUE(DeleteEnhMetaFile(copy));
  EXPECT_TRUE(DeleteEnhMetaFile(read));
  // A recording DC deleted without closing frees its records.
  HDC lost = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(DeleteDC(lost));
  std::filesystem::remove_all(dir);
}

// Damaged metafiles: the framing is refused as a whole; a record whose contents disagree
// with its size or the handle table is refused on its own.
TEST_F(MetafileTest, TheReaderChecksFramingAndEveryRecord) {
  HDC dc = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 3, 0);
  SelectObject(dc, pen);
  ExtTextOut(dc, 0, 0, 0, nullptr, "hi", 2, nullptr);
  HENHMETAFILE mf = CloseEnhMetaFile(dc);
  DeleteObject(pen);
  std::vector<uint8_t> good(GetEnhMetaFileBits(mf, 0, nullptr));
  GetEnhMetaFileBits(mf, UINT(good.size()), good.data());
  DeleteEnhMetaFile(mf);
  // The undamaged bytes must be accepted first; otherwise the refusals below would prove nothing
  // about the damage.
  HENHMETAFILE again = SetEnhMetaFileBits(UINT(good.size()), good.data());
  EXPECT_NE(again, nullptr);
  DeleteEnhMetaFile(again);

  // Each case overwrites the 32-bit value at byte offset at of a fresh copy. The header takes 108
  // bytes, so 108 + 4 is the size field of the second record.
  struct Damage { const char* name; size_t at; uint32_t value; };
  const Damage framing[] = {
      {"signature", 40, 0x12345678},
      {"total size past the end", 48, 0x7FFFFFF0},
      {"record count", 52, 99},
      {"no handle slots", 56, 0},
      {"header size", 4, 12},
      {"second record size zero", 108 + 4, 0},
      {"second record size unaligned", 108 + 4, 30},
      {"second record runs past the end", 108 + 4, 0x10000},
  };
  for (const Damage& d : framing) {
    SCOPED_TRACE(d.name);
    std::vector<uint8_t> bad = good;
    memcpy(bad.data() + d.at, &d.value, 4);
    EXPECT_EQ(SetEnhMetaFileBits(UINT(bad.size()), bad.data()), nullptr);
  }
  // Forty bytes cannot hold the header; in the next case the buffer is 4 bytes shorter than the
  // total the header states.
  EXPECT_EQ(SetEnhMetaFileBits(40, good.data()), nullptr);
  EXPECT_EQ(SetEnhMetaFileBits(UINT(good.size() - 4), good.data()), nullptr);

  // Record contents.
  auto valid = [](std::vector<uint8_t> r, int handles) {
    return EmfRecordValid(reinterpret_cast<const ENHMETARECORD*>(r.data()), handles);
  };
  // Builds a record whose size field agrees with its real length, so a refusal comes from the
  // fields or from too few of them.
  auto rec = [](uint32_t type, std::vector<uint32_t> fields) {
    std::vector<uint8_t> r(8 + fields.size() * 4);
    uint32_t size = uint32_t(r.size());
    memcpy(r.data(), &type, 4);
    memcpy(r.data() + 4, &size, 4);
    memcpy(r.data() + 8, fields.data(), fields.size() * 4);
    return r;
  };
  // With 2 handles only slot 1 can be selected: slot 0 is the metafile itself and 2 is past the
  // table. Stock objects take no slot, so they pass even with 1 handle, provided the number is a
  // real stock object; they can never be deleted.
  EXPECT_TRUE(valid(rec(EMR_SELECTOBJECT, {1}), 2));
  EXPECT_FALSE(valid(rec(EMR_SELECTOBJECT, {2}), 2));
  EXPECT_FALSE(valid(rec(EMR_SELECTOBJECT, {0}), 2));
  EXPECT_TRUE(valid(rec(EMR_SELECTOBJECT, {kStockFlag | 13}), 1));
  EXPECT_FALSE(valid(rec(EMR_SELECTOBJECT, {kStockFlag | 400}), 1));
  EXPECT_FALSE(valid(rec(EMR_DELETEOBJECT, {kStockFlag | 1}), 2));
  EXPECT_FALSE(valid(rec(EMR_CREATEPEN, {1, 0, 1}), 2));  // too short
  // The record is long enough, but slot 5 is past a table of 2.
  EXPECT_FALSE(valid(rec(EMR_CREATEPEN, {5, 0, 1, 0, 0}), 2));
  EXPECT_FALSE(valid(rec(EMR_RECTANGLE, {0, 0, 1}), 2));
  std::vector<uint8_t> text(good.begin() + 108 + 28 + 12, good.end());  // after pen and select
  ASSERT_EQ(TypeOf(text), EMR_EXTTEXTOUTW);
  // The copy runs on to the end of the metafile, so it is cut to the length the text record states
  // for itself.
  text.resize(As<RecordHead>(text).size);
  EXPECT_TRUE(valid(text, 2));
  for (size_t field : {44u, 48u, 72u}) {  // chars, string offset, advances offset
    SCOPED_TRACE(field);
    std::vector<uint8_t> bad = text;
    // As a character count this needs four times as many bytes of advances, which is 2^32 and
    // wraps to 0 in 32-bit arithmetic. The check must refuse it all the same.
    uint32_t big = 0x40000000;
    memcpy(bad.data() + field, &big, 4);
    EXPECT_FALSE(valid(bad, 2));
  }
}

}  // namespace
}  // namespace tarn::win::testing
