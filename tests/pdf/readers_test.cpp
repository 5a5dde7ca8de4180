// A recorded page against independent readers: an EMF converter reads the metafile, and a PDF
// renderer draws the exported page like the player draws the metafile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "pdf/object.h"
#include "pdf/pdf.h"
#include "platform/backend/headless/headless.h"
#include "platform/win.h"
#include "tests/pdf/pdf_reader.h"

namespace tarn::pdf {
namespace {

using namespace tarn::win;
using testing::ReadFile;
using testing::Shell;

constexpr int kPageW = 16932, kPageH = 23947;  // A4 in units of 1/2048 inch

// Cuts toward zero: 20 mm is 1612.6 units and becomes 1612.
int Mm(double mm) { return int(mm * 2048 / 25.4); }

// Rules, boxes and a bitmap, in millimetres on an A4 page, and a line of text.
void Page(HDC dc) {
  HPEN pen = CreatePen(PS_SOLID, 57, RGB(0, 0, 128));  // 2 points
  HBRUSH brush = CreateSolidBrush(RGB(255, 200, 0));
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  Rectangle(dc, Mm(20), Mm(20), Mm(90), Mm(60));
  RECT fill{Mm(100), Mm(20), Mm(190), Mm(40)};
  FillRect(dc, &fill, brush);
  SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, Mm(120), Mm(45), Mm(187.3), Mm(62.2));
  SelectObject(dc, pen);
  MoveToEx(dc, Mm(20), Mm(80), nullptr);
  LineTo(dc, Mm(190), Mm(80));
  MoveToEx(dc, Mm(105), Mm(90), nullptr);
  LineTo(dc, Mm(105), Mm(150));
  // Three 24-bit pixels take 9 bytes, padded to 12 per row, so two rows need 24. Each pixel is
  // stored blue, green, red.
  uint8_t bits[3 * 4 * 2 + 0] = {};
  // 3 x 2, bottom-up: bottom row blue, white, black; top row red, green, grey.
  const uint8_t rows[2][12] = {{255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0},
                               {0, 0, 255, 0, 255, 0, 128, 128, 128, 0, 0, 0}};
  memcpy(bits, rows, sizeof rows);
  BITMAPINFO info;
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biBitCount = 24;
  HBITMAP bm = CreateDIBitmap(dc, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bm);
  StretchBlt(dc, Mm(20), Mm(170), Mm(90), Mm(60), mem, 0, 0, 3, 2, SRCCOPY);
  // The bitmap has to leave the memory DC first, since GDI does not delete a bitmap that is still
  // selected.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bm);
  // A negative height asks for the em size: 341 / 2048 * 72 is just under 12 points.
  HFONT font = CreateFont(-341, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  // The bytes are Windows-1252. The literal is split after \xBF because the following d is a hex
  // digit and would be read as part of the escape.
  TextOut(dc, Mm(120), Mm(200), "Se\xF1or \xBF" "d\xF3nde?", 12);
  // Stock objects take over in the DC so that the pen, brush and font are no longer selected when
  // they are deleted.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteObject(font);
}

class ReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    dir_ = std::filesystem::temp_directory_path() / ("tarn_readers_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    ResetPlatform();
  }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(ReadersTest, AnIndependentConverterReadsTheRecordedPage) {
  if (!testing::HaveTool("emf2svg-conv")) GTEST_SKIP() << "emf2svg not installed";
  // The frame is in hundredths of a millimetre: 210 x 297 mm.
  RECT frame{0, 0, 21000, 29700};
  std::string emf = Path("page.emf");
  HDC dc = CreateEnhMetaFile(nullptr, emf.c_str(), &frame, nullptr);
  Page(dc);
  // This frees the handle and leaves the file on disk, which the converter opens next.
  DeleteEnhMetaFile(CloseEnhMetaFile(dc));
  std::string out;
  ASSERT_EQ(Shell("emf2svg-conv -v -i '" + emf + "' -o '" + Path("page.svg") + "'", &out), 0) << out;
  EXPECT_EQ(out.find("RECORD_CORRUPTED"), std::string::npos) << out;
  std::string svg = ReadFile(Path("page.svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // The text was recorded as the single byte F1; finding C3 B1 shows that the converter took it
  // for the right character.
  EXPECT_NE(svg.find("Se\xC3\xB1or"), std::string::npos) << svg.substr(0, 2000);
  EXPECT_NE(svg.find("<image"), std::string::npos);
}

// Pixels of a P6 file.
struct Ppm {
  int width = 0, height = 0;
  std::string data;
  bool Load(const std::string& bytes) {
    int maxval = 0, used = 0;
    // %n is not counted in the result, so 3 means that all the numbers were read. It leaves the
    // offset just behind the last number, where one whitespace byte separates the header from the
    // pixels.
    if (sscanf(bytes.c_str(), "P6 %d %d %d%n", &width, &height, &maxval, &used) != 3) return false;
    data = bytes.substr(size_t(used) + 1);
    return data.size() >= size_t(width) * size_t(height) * 3;
  }
  // Answers 0xRRGGBB and does not check the range, so callers must stay inside the picture. The
  // casts to uint8_t keep bytes above 0x7F from being sign-extended.
  uint32_t At(int x, int y) const {
    size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return uint32_t(uint8_t(data[i])) << 16 | uint32_t(uint8_t(data[i + 1])) << 8 | uint8_t(data[i + 2]);
  }
};

// Compares the three colour channels one by one and ignores the top byte. A difference of 16 still
// passes: 0xFFC800 is close to 0xEFC800 but not to 0xEEC800.
bool Close(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 16) return false;
  }
  return true;
}

TEST_F(ReadersTest, TheRenderedPdfMatchesThePlayer) {
  if (!testing::HaveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils not installed";
  RECT frame{0, 0, 21000, 29700};
  HDC dc = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
  Page(dc);
  HENHMETAFILE mf = CloseEnhMetaFile(dc);
  PdfExport job;
  job.fileUtf8 = Path("page.pdf");
  job.pages = {{mf, 4, false}};
  ASSERT_TRUE(ExportPdf(job));
  // At 72 dpi a pixel is one point, which gives the same 595 x 842 grid as the player below.
  // Without smoothing, edges keep pure colours that can be compared.
  ASSERT_EQ(Shell("pdftoppm -r 72 -aa no -aaVector no '" + job.fileUtf8 + "' '" + Path("r") + "'"), 0);
  Ppm pdf;
  ASSERT_TRUE(pdf.Load(ReadFile(Path("r-1.ppm"))));
  ASSERT_EQ(pdf.width, 595);
  ASSERT_EQ(pdf.height, 842);

  // The player, as the preview plays a page: the page's units mapped onto the pixels.
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bm = CreateCompatibleBitmap(screen, 595, 842);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(mem, bm);
  RECT all{0, 0, 595, 842};
  // The background is filled while units are still pixels. Under the mapping set next, 595 units
  // would cover only about 20 pixels.
  FillRect(mem, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  // The mode comes before the extents, because the default mode ignores them.
  SetMapMode(mem, MM_ANISOTROPIC);
  SetWindowExtEx(mem, kPageW, kPageH, nullptr);
  SetViewportExtEx(mem, 595, 842, nullptr);
  RECT page{0, 0, kPageW, kPageH};
  ASSERT_TRUE(PlayEnhMetaFile(mem, mf, &page));
  std::vector<uint32_t> played(595 * 842);
  GetBitmapBits(bm, LONG(played.size() * 4), played.data());
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
  DeleteEnhMetaFile(mf);

  // Every pixel outside the text has a match within one pixel in the other picture.
  auto textArea = [](int x, int y) { return x >= 330 && y >= 555 && y < 590; };
  int bad = 0;
  // The outermost pixels are skipped so that the neighbours at -1 and +1 stay inside both
  // pictures.
  for (int y = 1; y < 841; y++) {
    for (int x = 1; x < 594; x++) {
      if (textArea(x, y)) continue;
      uint32_t p = played[size_t(y) * 595 + size_t(x)] & 0xFFFFFF, r = pdf.At(x, y);
      // Both directions are needed. Where a thin line is in the PDF alone, the played white still
      // finds white beside it, and just the search from the rendered pixel fails.
      bool pFound = false, rFound = false;
      for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
          pFound |= Close(p, pdf.At(x + dx, y + dy));
          rFound |= Close(r, played[size_t(y + dy) * 595 + size_t(x + dx)] & 0xFFFFFF);
        }
      }
      // The increment runs for each mismatch, so bad is the full count while the first five are
      // reported in detail.
      if ((!pFound || !rFound) && bad++ < 5) {
        ADD_FAILURE() << "at " << x << "," << y << std::hex << " played " << p << " rendered " << r;
      }
    }
  }
  EXPECT_EQ(bad, 0);
  // Both drew something: the box's fill, the bitmap's red corner.
  EXPECT_EQ(pdf.At(150, 70), 0xFFC800u);
  EXPECT_EQ(pdf.At(70, 490), 0xFF0000u);
}

}  // namespace
}  // namespace tarn::pdf

namespace tarn::pdf {
namespace {

// Damaged pages still give files an independent checker accepts.
TEST_F(ReadersTest, DamagedPagesStillGiveSoundFiles) {
  if (!testing::HaveTool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  SetPdfNotice([](const std::string&) {});
  RECT frame{0, 0, 21000, 29700};
  HDC dc = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
  Page(dc);
  HENHMETAFILE mf = CloseEnhMetaFile(dc);
  // The first call, without a buffer, answers the size; the second one copies the bytes.
  std::vector<uint8_t> good(GetEnhMetaFileBits(mf, 0, nullptr));
  GetEnhMetaFileBits(mf, UINT(good.size()), good.data());
  DeleteEnhMetaFile(mf);
  // A fixed seed damages the same bits on each run, so a failing variant can be repeated.
  uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245 + 12345) >> 8; };
  int checked = 0;
  for (int variant = 0; variant < 40; variant++) {
    std::vector<uint8_t> bytes = good;
    // Flips up to six single bits behind the 108-byte header, which stays intact.
    for (int n = 0; n < 6; n++) bytes[108 + next() % (bytes.size() - 108)] ^= uint8_t(1 << (next() % 8));
    HENHMETAFILE damaged = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    // Damage can make the metafile unloadable; such a variant has nothing to export and is not
    // counted.
    if (!damaged) continue;
    PdfExport job;
    job.fileUtf8 = Path("d.pdf");
    job.pages = {{damaged, 4, false}};
    bool saved = ExportPdf(job);
    // Freed before the assertion, which would leave the test on failure.
    DeleteEnhMetaFile(damaged);
    ASSERT_TRUE(saved);
    std::string out;
    SCOPED_TRACE(variant);
    EXPECT_EQ(Shell("qpdf --check '" + job.fileUtf8 + "'", &out), 0) << out;
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    checked++;
  }
  // Keeps the test from passing when nearly all the variants were skipped.
  EXPECT_GT(checked, 10);
  SetPdfNotice(nullptr);
}

}  // namespace
}  // namespace tarn::pdf
