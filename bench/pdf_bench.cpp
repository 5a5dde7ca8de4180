// 100 pages of text and rules exported to PDF, beside cairo's PDF surface drawing the same
// content in the same run. Prints the times, their ratio and the file sizes; asserts nothing.
#include <cairo-pdf.h>
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf/pdf.h"
#include "platform/backend/headless/headless.h"
#include "platform/win.h"

namespace {

using namespace tarn;
using namespace tarn::win;
using Clock = std::chrono::steady_clock;

// Draws the same pages twice, once recorded as metafiles and exported by the pdf library, once
// straight through cairo, and compares time and size. Both sides take their text from LineText and
// lay it out in points with the same line and rule spacing. The metafiles are recorded before the
// export and stay alive until the last clock reading, so recording has its own figure and deletion
// is in none.
constexpr int kPages = 100, kLines = 50, kRules = 20;
// Scales points to the metafile's units, about 28.44 to a point: the 10-point font becomes 284
// units and the half-point pen 14.
constexpr double kUnitsPerPoint = 2048 / 72.0;

// The text is single-byte, with 0x80 as the euro sign; CairoPages converts it to UTF-8. Page and
// line come in zero-based and are printed from 1.
std::string LineText(int page, int line) {
  return "P\xE1gina " + std::to_string(page + 1) + ", l\xEDnea " + std::to_string(line + 1) +
         ": el informe de ventas del a\xF1o, importe 1.234,56 \x80";
}

HENHMETAFILE RecordPage(int page) {
  // The frame is in hundredths of a millimetre: 210 x 297 mm, an A4 page, like cairo's 595 x 842
  // points.
  RECT frame{0, 0, 21000, 29700};
  HDC dc = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
  // A negative height asks for the character height, not the cell height, which matches cairo's
  // font size.
  HFONT font = CreateFont(-int(10 * kUnitsPerPoint), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HPEN pen = CreatePen(PS_SOLID, int(0.5 * kUnitsPerPoint), 0);
  SelectObject(dc, font);
  SelectObject(dc, pen);
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < kLines; i++) {
    std::string s = LineText(page, i);
    TextOut(dc, int(50 * kUnitsPerPoint), int((60 + i * 14) * kUnitsPerPoint), s.data(), int(s.size()));
  }
  for (int i = 0; i < kRules; i++) {
    int y = int((55 + i * 35) * kUnitsPerPoint);
    MoveToEx(dc, int(40 * kUnitsPerPoint), y, nullptr);
    LineTo(dc, int(555 * kUnitsPerPoint), y);
  }
  // Stock objects replace the font and pen first, because a GDI object should not be deleted while
  // it is selected into a DC.
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(font);
  DeleteObject(pen);
  // The caller owns the returned metafile and must delete it.
  return CloseEnhMetaFile(dc);
}

void CairoPages(const std::string& path) {
  cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), 595, 842);
  cairo_t* cr = cairo_create(s);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 10);
  cairo_set_line_width(cr, 0.5);
  for (int p = 0; p < kPages; p++) {
    for (int i = 0; i < kLines; i++) {
      std::string s = LineText(p, i);
      std::string utf8;
      for (char c : s) {
        auto b = static_cast<unsigned char>(c);
        if (b == 0x80) {
          utf8 += "\xE2\x82\xAC";
        } else if (b >= 0x80) {
          // Bytes from 0xA0 up equal their code points and become two bytes: 0xE1 gives 0xC3 0xA1.
          utf8 += char(0xC0 | (b >> 6));
          utf8 += char(0x80 | (b & 0x3F));
        } else {
          utf8 += c;
        }
      }
      // Cairo places text by its baseline and TextOut by its top, so 9 points are added: the first
      // line sits at 69.
      cairo_move_to(cr, 50, 60 + i * 14 + 9);
      cairo_show_text(cr, utf8.c_str());
    }
    for (int i = 0; i < kRules; i++) {
      cairo_move_to(cr, 40, 55 + i * 35);
      cairo_line_to(cr, 555, 55 + i * 35);
      cairo_stroke(cr);
    }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // Finishing the surface completes the file, so the writing falls within cairo's time and the
  // size read later is final.
  cairo_surface_finish(s);
  cairo_surface_destroy(s);
}

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

int main() {
  headless::Start();
  auto dir = std::filesystem::temp_directory_path();
  std::string ours = (dir / "tarn_bench_pdf.pdf").string(), theirs = (dir / "tarn_bench_cairo.pdf").string();

  auto t0 = Clock::now();
  std::vector<HENHMETAFILE> pages;
  for (int p = 0; p < kPages; p++) pages.push_back(RecordPage(p));
  auto t1 = Clock::now();
  pdf::PdfExport job;
  job.fileUtf8 = ours;
  job.producer = job.creator = job.title = "bench";
  for (HENHMETAFILE mf : pages) job.pages.push_back({mf, 4, false});
  bool ok = pdf::ExportPdf(job);
  auto t2 = Clock::now();
  CairoPages(theirs);
  auto t3 = Clock::now();
  for (HENHMETAFILE mf : pages) DeleteEnhMetaFile(mf);

  double record = Ms(t0, t1), exportMs = Ms(t1, t2), cairoMs = Ms(t2, t3);
  printf("pdf_bench: %d pages, %d text lines and %d rules each\n", kPages, kLines, kRules);
  printf("  tarn record   %9.1f ms\n", record);
  printf("  tarn export   %9.1f ms  %9ju bytes%s\n", exportMs, uintmax_t(std::filesystem::file_size(ours)),
         ok ? "" : "  (FAILED)");
  printf("  cairo PDF     %9.1f ms  %9ju bytes\n", cairoMs, uintmax_t(std::filesystem::file_size(theirs)));
  // Below 1 favours tarn: 20 ms of recording and 60 ms of export against cairo's 100 ms print
  // 0.80.
  printf("  ratio tarn (record + export) / cairo: %.2f; file size ratio: %.2f\n",
         (record + exportMs) / cairoMs,
         double(std::filesystem::file_size(ours)) / double(std::filesystem::file_size(theirs)));
  std::filesystem::remove(ours);
  std::filesystem::remove(theirs);
  return 0;
}
