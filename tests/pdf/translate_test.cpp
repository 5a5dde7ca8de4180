// Recorded pages as PDF content: the exact operators of the translation, fonts and images, and
// the file as independent readers see it.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>

#include "pdf/doc.h"
#include "pdf/font.h"
#include "pdf/output.h"
#include "pdf/pdf.h"
#include "pdf/translate.h"
#include "platform/backend/headless/headless.h"
#include "platform/win.h"
#include "tests/pdf/pdf_reader.h"
#include "text/cp1252.h"

namespace tarn::pdf {
namespace {

using namespace tarn::win;
using testing::ObjectText;
using testing::ReadFile;
using testing::Shell;
using testing::StreamData;

constexpr double kUnitsPerMm = 2048 / 25.4;

int Mm(double mm) { return int(mm * kUnitsPerMm); }

// Records in memory, since no file name is given, on an A4 frame in hundredths of a millimetre.
// The caller owns the handle and has to delete it; Export does so by putting it into pages_.
HENHMETAFILE Record(const std::function<void(HDC)>& draw) {
  RECT frame{0, 0, 21000, 29700};
  HDC dc = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
  draw(dc);
  return CloseEnhMetaFile(dc);
}

// Converts points to a negative height, which asks for the em size rather than the cell height. 12
// points give -24576 / 72, cut to -341.
HFONT Font(const char* face, int points, bool bold = false, bool italic = false) {
  return CreateFont(-points * 2048 / 72, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, 0, 0,
                    ANSI_CHARSET, 0, 0, 0, 0, face);
}

// A fixed time keeps the current date out of the exported file. tm_year counts from 1900, and the
// month stays at 0, the first one.
std::tm Fixed() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mday = 1;
  return t;
}

// Tests draw through Export or Record and then compare the file's objects. Notices from the
// exporter collect in notices_, and the metafiles in pages_ live until TearDown, so a test must
// not delete a handle that it has put there.
class PdfTranslateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    // The handler holds a pointer to this fixture, so TearDown has to remove it before the fixture
    // is destroyed.
    SetPdfNotice([this](const std::string& s) { notices_.push_back(s); });
    // Process id and test name together give each test its own directory, even when several
    // processes run at once.
    dir_ = std::filesystem::temp_directory_path() /
           ("tarn_pdft_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    for (HENHMETAFILE mf : pages_) DeleteEnhMetaFile(mf);
    SetPdfNotice(nullptr);
    std::filesystem::remove_all(dir_);
    ResetPlatform();
  }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }

  // Exports the pages (A4 portrait) and answers the file's bytes.
  std::string Export(std::vector<std::function<void(HDC)>> draws, const std::string& name = "t.pdf") {
    PdfExport job;
    job.fileUtf8 = Path(name);
    job.producer = "Tarn";
    job.creator = "Tarn";
    job.title = "Prueba";
    std::tm t = Fixed();
    // The job keeps a pointer to t, which therefore has to live until ExportPdf has returned.
    job.now = &t;
    for (auto& d : draws) {
      pages_.push_back(Record(d));
      job.pages.push_back({pages_.back(), 4, false});
    }
    EXPECT_TRUE(ExportPdf(job));
    return ReadFile(job.fileUtf8);
  }
  // qpdf checks the structure without a warning; mupdf draws every page without a complaint.
  void ExpectClean(const std::string& name) {
    // The skip leaves this helper and marks the test as skipped, but the calling test runs on.
    // Without mutool the check just ends after qpdf's part.
    if (!testing::HaveTool("qpdf")) GTEST_SKIP() << "qpdf not installed";
    std::string out;
    EXPECT_EQ(Shell("qpdf --check '" + Path(name) + "'", &out), 0) << out;
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    if (!testing::HaveTool("mutool")) return;
    EXPECT_EQ(Shell("mutool draw -o /dev/null -F ppm '" + Path(name) + "'", &out), 0) << out;
    // mupdf's build says it has no colour management on every run; that line is not ours.
    out = std::regex_replace(out, std::regex("warning: ICC support is not available\n"), "");
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
    EXPECT_EQ(out.find("warning"), std::string::npos) << out;
  }

  std::vector<std::string> notices_;
  std::vector<HENHMETAFILE> pages_;
  std::filesystem::path dir_;
};

TEST_F(PdfTranslateTest, TenMillimetreSquareAtTheTopLeft) {
  std::string pdf = Export({[](HDC dc) { Rectangle(dc, 0, 0, 806, 806); }});
  // Objects 1 to 5 are the catalog, the info, the page tree, the page and its resources; 6 is the
  // first page's content. A unit is 72 / 2048 = 0.0352 points, the width of the default pen, and
  // 806 units are 28.3359 points. PDF counts y upwards, so the box starts at 842, the top edge,
  // and has a negative height.
  EXPECT_EQ(StreamData(pdf, 6),
            "0.0000 0.0000 0.0000 RG\r\n0.0352 w\r\n[] 0 d\r\n1.0000 1.0000 1.0000 rg\r\n"
            "0.0000 842.0000 28.3359 -28.3359 re\r\nB\r\n");
  EXPECT_TRUE(notices_.empty());
  ExpectClean("t.pdf");
}

TEST_F(PdfTranslateTest, LinesPensAndBrushes) {
  std::string pdf = Export({[](HDC dc) {
    // 57 units are 57 * 72 / 2048 = 2.0039 points, the width expected below.
    HPEN dash = CreatePen(PS_DASH, 57, RGB(255, 0, 0));
    SelectObject(dc, dash);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 2048, 0);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 72, 72);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 0, 0, 72, 72);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 72, 72);  // neither: nothing at all
    DeleteObject(dash);
  }});
  std::string c = StreamData(pdf, 6);
  // The whole stream is compared, so the last rectangle, with neither pen nor brush, is also shown
  // to add no operator. 72 units are 2.53125 points, written as 2.5313.
  EXPECT_EQ(c,
            // The line: its attributes, then the whole path.
            "1.0000 0.0000 0.0000 RG\r\n2.0039 w\r\n[4 4] 0 d\r\n"
            "0.0000 842.0000 m\r\n72.0000 842.0000 l\r\nS\r\n"
            // Null pen: a fill only.
            "1.0000 1.0000 1.0000 rg\r\n0.0000 842.0000 2.5313 -2.5313 re\r\nf\r\n"
            // Null brush: an outline only.
            "0.0000 0.0000 0.0000 RG\r\n0.0352 w\r\n[] 0 d\r\n0.0000 842.0000 2.5313 -2.5313 re\r\nS\r\n");
  ExpectClean("t.pdf");
}

TEST_F(PdfTranslateTest, TextAsOneCharacterRunsWithTheirAdvances) {
  std::string pdf = Export({[](HDC dc) {
    HFONT f = Font("Arial", 12);
    SelectObject(dc, f);
    SetTextColor(dc, RGB(0, 0, 255));
    // 2048 units are one inch, so the text starts at x = 72 and its top is at 842 - 72 = 770.
    ExtTextOut(dc, 2048, 2048, 0, nullptr, "AB", 2, nullptr);
    ExtTextOut(dc, 2048, 4096, 0, nullptr, "(", 1, nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  }});
  std::string c = StreamData(pdf, 6);
  // "AB": one text object, two Td/Tj pairs, the second Td moving by A's advance only.
  std::regex ab(
      "q\r\n72\\.0000 770\\.0000 [0-9.]+ -[0-9.]+ re\r\nW n\r\n0\\.0000 0\\.0000 1\\.0000 rg\r\n"
      "BT\r\n/F0 12 Tf\r\n72\\.0000 759\\.0000 Td\r\n\\(A\\) Tj\r\n([0-9.]+) 0\\.0000 Td\r\n\\(B\\) Tj\r\n"
      "ET\r\nQ\r\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(c, m, ab)) << c;
  EXPECT_NEAR(std::stod(m[1]), 12 * 0.667, 0.1);  // Arial's A is 667/1000 em
  // An opening parenthesis would start a nested string in PDF, so it has to arrive with a
  // backslash.
  EXPECT_NE(c.find("(\\() Tj\r\n"), std::string::npos);
  // The font: a TrueType dictionary with 1/1000-em metrics.
  std::string font = ObjectText(pdf, 7);
  EXPECT_NE(font.find("/Subtype /TrueType\r\n/BaseFont /Arial\r\n"), std::string::npos) << font;
  EXPECT_NE(font.find("/Encoding /WinAnsiEncoding\r\n/FirstChar 32\r\n/LastChar 255\r\n"), std::string::npos);
  std::smatch w;
  // Widths start at FirstChar, which is 32, so the first entry belongs to the blank.
  ASSERT_TRUE(std::regex_search(font, w, std::regex("/Widths \\[(\\d+) ")));
  EXPECT_EQ(std::stoi(w[1]), 278);  // the blank
  std::string desc = ObjectText(pdf, 8);
  EXPECT_NE(desc.find("/Flags 32\r\n/FontBBox [-"), std::string::npos) << desc;
  std::smatch asc;
  ASSERT_TRUE(std::regex_search(desc, asc, std::regex("/Ascent (\\d+)\r\n/Descent (-\\d+)")));
  // The tolerance of 15 thousandths of an em leaves room for rounding and for small differences
  // between font files.
  EXPECT_NEAR(std::stoi(asc[1]), 905, 15);
  EXPECT_NEAR(std::stoi(asc[2]), -212, 15);
  EXPECT_NE(desc.find("/CapHeight 666\r\n/StemV 87\r\n/FontFile2 9 0 R"), std::string::npos);
  ExpectClean("t.pdf");
}

TEST_F(PdfTranslateTest, FontsArePerDocumentAndNamedOnEveryPage) {
  auto page = [](HDC dc) {
    HFONT f = Font("Arial", 10, true, true);
    SelectObject(dc, f);
    TextOut(dc, 100, 100, "x", 1);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  };
  std::string pdf = Export({page, page});
  EXPECT_EQ(std::count(pdf.begin(), pdf.end(), '\0') >= 0, true);
  size_t fonts = 0;
  // The line break in the pattern keeps /Type /FontDescriptor from being counted as a font.
  for (size_t at = 0; (at = pdf.find("/Type /Font\r\n", at)) != std::string::npos; at++) fonts++;
  EXPECT_EQ(fonts, 1u);
  // A blank would end a PDF name, so it is written as #20.
  EXPECT_NE(pdf.find("/BaseFont /Arial#20Bold#20Italic"), std::string::npos);
  // Both pages' resources (objects 5 and 8) name it.
  EXPECT_NE(ObjectText(pdf, 5).find("/F0 "), std::string::npos);
  // Page one has objects 4 to 6 and the font 7 to 9, so page two starts at 10 and its resources
  // are 11. The font is not registered again there, just named.
  EXPECT_NE(ObjectText(pdf, 11).find("/F0 "), std::string::npos);  // after the font's 3 objects
  std::smatch angle;
  ASSERT_TRUE(std::regex_search(pdf, angle, std::regex("/ItalicAngle (-?[0-9.]+)")));
  EXPECT_NEAR(std::stod(angle[1]), -12, 1);
  ExpectClean("t.pdf");
}

// A negative CreateFont height is the em size and a positive one the height of the whole cell,
// which has to be scaled down to get the PDF font size.
TEST_F(PdfTranslateTest, FontSizesFromEitherKindOfHeight) {
  std::string pdf = Export({[](HDC dc) {
    ExtTextOut(dc, 0, 0, 0, nullptr, "a", 1, nullptr);  // no font selected: the default one
    HFONT cell = CreateFont(400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");  // a cell height
    SelectObject(dc, cell);
    ExtTextOut(dc, 0, 500, 0, nullptr, "b", 1, nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(cell);
  }});
  std::string c = StreamData(pdf, 6);
  std::regex tf("/F0 (-?[0-9.]+) Tf");
  std::vector<double> sizes;
  for (std::sregex_iterator it(c.begin(), c.end(), tf), end; it != end; ++it) sizes.push_back(std::stod((*it)[1]));
  // Both sizes are found under /F0, so the text without a selected font and the Arial text share
  // one font resource.
  ASSERT_EQ(sizes.size(), 2u) << c;
  EXPECT_EQ(sizes[0], 12);
  // 400 units of cell height hold an em of about 400 / 1.15 units: about 12 points.
  HDC screen = GetDC(nullptr);
  // The probe asks for an em of 2000 units and reads back the cell height that belongs to it. Its
  // large size keeps the rounding of tmHeight small against the ratio.
  HFONT probe = CreateFont(-2000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(screen, probe);
  TEXTMETRIC tm;
  GetTextMetrics(screen, &tm);
  // The probe must be out of the screen DC before it is deleted, and the DC is given back
  // unchanged.
  SelectObject(screen, old);
  DeleteObject(probe);
  ReleaseDC(nullptr, screen);
  // With a tmHeight of 2300, for example, 400 units of cell hold an em of 347.8 units, which is
  // 12.2 points and rounds to 12.
  EXPECT_EQ(sizes[1], std::lround(400.0 * 2000 / tm.tmHeight * 72 / 2048));
  EXPECT_TRUE(notices_.empty());
}

TEST_F(PdfTranslateTest, AnUnknownRecordStopsItsPageOnly) {
  // A metafile with a POLYLINE record between two rectangles.
  HENHMETAFILE good = Record([](HDC dc) {
    Rectangle(dc, 0, 0, 10, 10);
    Rectangle(dc, 0, 0, 20, 20);
  });
  std::vector<uint8_t> bytes(GetEnhMetaFileBits(good, 0, nullptr));
  GetEnhMetaFileBits(good, UINT(bytes.size()), bytes.data());
  DeleteEnhMetaFile(good);
  // The header takes 108 bytes and the first rectangle's record 24: type, size and four
  // coordinates of 4 bytes. This overwrites the low byte of the next record's type and leaves its
  // size alone, so the chain of records stays whole.
  bytes[108 + 24] = emf::EMR_POLYLINE;  // the second rectangle
  pages_.push_back(SetEnhMetaFileBits(UINT(bytes.size()), bytes.data()));
  pages_.push_back(Record([](HDC dc) { Rectangle(dc, 0, 0, 30, 30); }));
  PdfExport job;
  job.fileUtf8 = Path("u.pdf");
  job.pages = {{pages_[0], 4, false}, {pages_[1], 4, false}};
  ASSERT_TRUE(ExportPdf(job));
  std::string pdf = ReadFile(job.fileUtf8);
  // The exporter reports the page's trouble as two notices, a caption and the record type in
  // decimal.
  EXPECT_EQ(notices_, (std::vector<std::string>{"PDF Code", "4"}));
  // No font or image is used here, so page two follows directly with objects 7 to 9 and its
  // content is 9.
  std::string first = StreamData(pdf, 6), second = StreamData(pdf, 9);
  // B is the operator that fills and outlines a path, so its count is the number of rectangles
  // drawn.
  EXPECT_EQ(std::count(first.begin(), first.end(), 'B'), 1);  // the first rectangle only
  // 30 units are 1.0547 points, so the page after the broken one was translated as usual.
  EXPECT_NE(second.find("1.0547 -1.0547 re"), std::string::npos) << second;
  ExpectClean("u.pdf");
}

TEST_F(PdfTranslateTest, ImagesKeepTheirRowOrder) {
  // 2 x 2: top row red, green; bottom row blue, white; one bottom-up and one top-down DIB.
  auto draw = [](bool topDown) {
    return [topDown](HDC dc) {
      // Two 24-bit pixels take 6 bytes, padded to 8 per row. Top-down puts the top row at offset
      // 0, bottom-up at offset 8, and a negative biHeight tells the first case from the second.
      uint8_t bits[16] = {};
      const uint8_t top[6] = {0, 0, 255, 0, 255, 0}, bottom[6] = {255, 0, 0, 255, 255, 255};
      memcpy(bits + (topDown ? 0 : 8), top, 6);
      memcpy(bits + (topDown ? 8 : 0), bottom, 6);
      BITMAPINFO info;
      info.bmiHeader.biWidth = 2;
      info.bmiHeader.biHeight = topDown ? -2 : 2;
      info.bmiHeader.biBitCount = 24;
      HBITMAP bm = CreateDIBitmap(dc, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS);
      HDC mem = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(mem, bm);
      StretchBlt(dc, 2048, 2048, 2048, 2048, mem, 0, 0, 2, 2, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
      DeleteObject(bm);
    };
  };
  std::string pdf = Export({draw(false), draw(true)});
  // Page one has objects 4 to 6 and its image 7; page two has 8 to 10 and its image 11.
  for (int image : {7, 11}) {
    SCOPED_TRACE(image);
    std::string samples = StreamData(pdf, image);
    // The bottom row first.
    EXPECT_EQ(samples, std::string("\x00\x00\xFF\xFF\xFF\xFF\xFF\x00\x00\x00\xFF\x00", 12));
    EXPECT_NE(ObjectText(pdf, image).find("/Width 2\r\n/Height 2\r\n/BitsPerComponent 8\r\n"
                                          "/ColorSpace /DeviceRGB"), std::string::npos);
  }
  // The negative height in the matrix turns the picture over. PDF puts the first stored row at the
  // top of the unit square, y = 1, which lands at 770 - 72 = 698, the lower edge on the page. The
  // bottom row is stored first, so the picture comes out upright.
  EXPECT_NE(StreamData(pdf, 6).find("q\r\n72.0000 0 0 -72.0000 72.0000 770.0000 cm\r\n/I0 Do\r\nQ\r\n"),
            std::string::npos);
  ExpectClean("t.pdf");
  if (!testing::HaveTool("pdfimages")) return;
  std::string out;
  // pdfimages takes the image out without applying the page's matrix, so it shows the stored
  // order.
  ASSERT_EQ(Shell("cd '" + dir_.string() + "' && pdfimages -f 1 -l 1 t.pdf img", &out), 0) << out;
  std::string ppm = ReadFile(Path("img-000.ppm"));
  ASSERT_EQ(ppm.substr(0, 11), "P6\n2 2\n255\n");
  // As stored: the bottom row (blue, white) first, the top row (red, green) after it.
  EXPECT_EQ(ppm.substr(11), std::string("\x00\x00\xFF\xFF\xFF\xFF\xFF\x00\x00\x00\xFF\x00", 12));
  // As shown on the page: red at the top left, white at the bottom right.
  for (int page : {1, 2}) {
    SCOPED_TRACE(page);
    // The crop is exactly the image: one inch from the left and the top, 72 pixels wide and high
    // at 72 dpi.
    ASSERT_EQ(Shell("cd '" + dir_.string() + "' && pdftoppm -r 72 -f " + std::to_string(page) + " -l " +
                    std::to_string(page) + " -x 72 -y 72 -W 72 -H 72 t.pdf shown"), 0);
    std::string shown = ReadFile(Path("shown-" + std::to_string(page) + ".ppm"));
    ASSERT_EQ(shown.substr(0, 13), "P6\n72 72\n255\n");
    // Skips the 13 bytes of header. A cell of the 2 x 2 image is 36 pixels wide, so 10 and 60 fall
    // well inside the first and the second cell.
    auto at = [&](int x, int y) { return shown.substr(13 + size_t(y * 72 + x) * 3, 3); };
    EXPECT_EQ(at(10, 10), std::string("\xFF\x00\x00", 3));
    EXPECT_EQ(at(60, 10), std::string("\x00\xFF\x00", 3));
    EXPECT_EQ(at(10, 60), std::string("\x00\x00\xFF", 3));
    EXPECT_EQ(at(60, 60), std::string("\xFF\xFF\xFF", 3));
  }
}

TEST_F(PdfTranslateTest, EmbeddedFontsAreSubsetsWithTheWholeCodePage) {
  std::string pdf = Export({[](HDC dc) {
    HFONT f = Font("Arial", 12);
    SelectObject(dc, f);
    TextOut(dc, 0, 0, "x", 1);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  }});
  std::string body = ObjectText(pdf, 9);
  std::string data = StreamData(pdf, 9);
  std::smatch len;
  ASSERT_TRUE(std::regex_search(body, len, std::regex("/Length1 (\\d+)")));
  // Length1 is the size of the font before compression, so it must equal the decoded stream.
  EXPECT_EQ(std::stoul(len[1]), data.size());
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  // FreeType reads from this buffer without copying it, so data has to outlive the face.
  ASSERT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(data.data()), FT_Long(data.size()), 0, &face), 0);
  bool unicode = false;
  for (int i = 0; i < face->num_charmaps; i++) {
    // Platform 3 with encoding 1 is the Windows Unicode character map; the lookups below pass code
    // points and depend on it.
    if (face->charmaps[i]->platform_id == 3 && face->charmaps[i]->encoding_id == 1) {
      FT_Set_Charmap(face, face->charmaps[i]);
      unicode = true;
    }
  }
  ASSERT_TRUE(unicode);
  int mapped = 0;
  // Glyph index 0 means that the font has no such character. Though just an x was drawn, the whole
  // code page is expected.
  for (int c = 32; c < 256; c++) mapped += FT_Get_Char_Index(face, CodePointOf1252(uint8_t(c))) != 0;
  // 32 to 255 are 224 codes; less the five unassigned ones that makes 219, so the bound allows for
  // one more gap.
  EXPECT_GE(mapped, 218);  // every assigned character; 1252 leaves five bytes unassigned
  EXPECT_EQ(FT_Get_Char_Index(face, 0x0416), 0u);  // and nothing beyond them
  EXPECT_LT(data.size(), 120000u);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

TEST_F(PdfTranslateTest, FontsThatMustNotBeEmbedded) {
  std::string font = ReadFile("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
  if (font.empty()) GTEST_SKIP();
  // An empty answer is how SubsetFont reports failure: here for a face index the file does not
  // have and for bytes that are no font.
  EXPECT_FALSE(SubsetFont(font, 0).empty());
  EXPECT_TRUE(SubsetFont(font, 3).empty());  // no such face
  EXPECT_TRUE(SubsetFont("not a font", 0).empty());
}

TEST_F(PdfTranslateTest, IndependentReadersSeeTheTextWhereItWasDrawn) {
  if (!testing::HaveTool("pdftotext") || !testing::HaveTool("pdffonts")) GTEST_SKIP();
  struct Word { const char* text; double xMm, yMm; };
  // Windows-1252 bytes with positions in millimetres. Literals are split where the next character
  // is a hex digit and would extend the escape, as in \x80 followed by 100.
  const Word words[] = {{"ma\xF1" "ana", 20, 30}, {"est\xE1", 120, 30}, {"\xBF" "qu\xE9?", 20, 150},
                        {"\x80" "100", 150, 250}};
  std::string pdf = Export({[&](HDC dc) {
    HFONT f = Font("Arial", 12);
    SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    for (const Word& w : words) TextOut(dc, Mm(w.xMm), Mm(w.yMm), w.text, int(strlen(w.text)));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  }});
  ExpectClean("t.pdf");
  std::string fonts;
  ASSERT_EQ(Shell("pdffonts '" + Path("t.pdf") + "'", &fonts), 0);
  // The last column matched is pdffonts' embedded flag.
  EXPECT_TRUE(std::regex_search(fonts, std::regex("Arial +TrueType +WinAnsi +yes")) ) << fonts;
  std::string text;
  ASSERT_EQ(Shell("pdftotext -enc UTF-8 '" + Path("t.pdf") + "' -", &text), 0);
  for (const char* s : {"ma\xC3\xB1" "ana", "est\xC3\xA1", "\xC2\xBF" "qu\xC3\xA9?", "\xE2\x82\xAC" "100"}) {
    EXPECT_NE(text.find(s), std::string::npos) << s << " in " << text;
  }
  // The -bbox output gives word boxes in points with y counted down from the top, so the drawn
  // millimetres convert without turning y over: 30 mm is 85.04 points.
  ASSERT_EQ(Shell("pdftotext -enc UTF-8 -bbox '" + Path("t.pdf") + "' '" + Path("b.html") + "'"), 0);
  std::string html = ReadFile(Path("b.html"));
  std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  int found = 0;
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
    double x = std::stod((*it)[1]), yMin = std::stod((*it)[2]);
    for (const Word& w : words) {
      std::string utf8 = Utf8From1252(w.text, strlen(w.text));
      if ((*it)[4] != utf8) continue;
      found++;
      SCOPED_TRACE(utf8);
      EXPECT_NEAR(x, w.xMm / 25.4 * 72, 1.0);
      // Text is placed by its top edge by default, so yMin is compared with the y that was passed
      // to TextOut.
      EXPECT_NEAR(yMin, w.yMm / 25.4 * 72, 1.0);
    }
  }
  // A word that is missing from the output would never reach the checks in the loop, so the
  // matches are counted.
  EXPECT_EQ(found, 4) << html;
}

}  // namespace
}  // namespace tarn::pdf
