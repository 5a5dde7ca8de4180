// Printer DCs against a CUPS server of the test's own: pages at 600 dpi become one PDF job
// whose pages keep their sizes, and every step refuses what it cannot do.
#include "platform/print/printdc.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

#include "pdf/pdf.h"
#include "platform/backend/headless/headless.h"
#include "platform/commdlg/script.h"
#include "platform/controls/controls.h"
#include "platform/print/printdlg.h"
#include "platform/print/spooler.h"
#include "platform/win.h"
#include "tests/pdf/pdf_reader.h"
#include "tests/platform_print/cups_server.h"

namespace tarn::win {
namespace {

using tarn::pdf::testing::HaveTool;
using tarn::pdf::testing::Shell;
using tarn::testing::CupsServer;

// A macro because GTEST_SKIP returns from the function it is written in, which has to be the test
// itself.
#define NEED_SERVER(server) \
  if (!(server).ready()) GTEST_SKIP() << (server).why()

// Gives each test a folder of its own, named after the process and the test so that parallel runs
// do not collide, and removes it with everything in it afterwards.
class PrinterDcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Put in place before any test body runs, because the printer DCs need a PDF writer to turn
    // their pages into a document.
    pdf::InstallPrinterPdfWriter();
    dir_ = std::filesystem::temp_directory_path() /
           ("tarn-printdc-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Save(const std::string& name, const std::string& bytes) const {
    FILE* f = fopen(Path(name).c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return Path(name);
  }
  // Sets just the two field bits it fills in, so the other members of the DEVMODE stay zero and
  // are not offered as choices.
  static DEVMODE Settings(int paper, bool landscape) {
    DEVMODE dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    dm.dmPaperSize = int16_t(paper);
    dm.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    return dm;
  }
  std::filesystem::path dir_;
};

void Say(HDC dc, int x, int y, const char* text) { TextOut(dc, x, y, text, int(strlen(text))); }

// Follows one document from CreateDC to the spooled PDF: an upright A4 page in device pixels, then
// a turned one in a mapping of its own. The PDF kept by the server is then read with outside
// tools, so sizes and text positions are checked independently of the code that wrote them.
TEST_F(PrinterDcTest, PagesAtSixHundredDpiBecomeOneJobWithTheirOwnSizes) {
  CupsServer server({"tarn_a"});
  NEED_SERVER(server);
  if (!HaveTool("pdfinfo") || !HaveTool("pdftotext")) GTEST_SKIP();
  DEVMODE a4 = Settings(9, false);
  HDC dc = CreateDC(nullptr, "tarn_a", nullptr, &a4);
  ASSERT_NE(dc, nullptr);
  struct Cap { int index, value; };
  // A4 at 600 dpi: 210 / 25.4 * 600 = 4960.6, rounded to 4961, and 297 mm gives 7016. The
  // printable area equals the whole sheet, hence the zero offsets.
  for (Cap c : {Cap{LOGPIXELSX, 600}, Cap{LOGPIXELSY, 600}, Cap{PHYSICALWIDTH, 4961},
                Cap{PHYSICALHEIGHT, 7016}, Cap{HORZRES, 4961}, Cap{VERTRES, 7016},
                Cap{PHYSICALOFFSETX, 0}, Cap{PHYSICALOFFSETY, 0}, Cap{TECHNOLOGY, DT_RASPRINTER}}) {
    EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << c.index;
  }
  EXPECT_EQ(StartPage(dc), 0);  // no document yet
  // The title holds a 1252 byte, F1; the PDF's title is expected to read back as UTF-8, C3 B1.
  DOCINFO info{sizeof(DOCINFO), "Informe \xF1", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &info), 0);
  EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);  // one at a time
  // A negative height is the character height in pixels: 100 / 600 inch is 12 points.
  HFONT font = CreateFont(-100, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");  // 12 pt
  SelectObject(dc, font);  // before the page: the page starts with it
  SetBkMode(dc, TRANSPARENT);
  ASSERT_GT(StartPage(dc), 0);
  Say(dc, 600, 1200, "Primera");  // 1 inch, 2 inches
  Rectangle(dc, 600, 600, 1200, 900);
  ASSERT_GT(EndPage(dc), 0);
  DEVMODE turned = Settings(9, true);
  // The turn is made between pages, where ResetDC is accepted; it gives back the same handle, and
  // the width and height change places.
  ASSERT_EQ(ResetDC(dc, &turned), dc);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 7016);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_EQ(ResetDC(dc, &a4), nullptr);  // not inside a page
  // drawn in a mapping of its own: logical units of 1/100 inch
  SetMapMode(dc, MM_ANISOTROPIC);
  // 100 logical units cover 600 pixels, so one unit is 6 pixels. x = 300 lands on pixel 1800,
  // which is 3 inches or 216 points.
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, 600, 600, nullptr);
  // 17 units are 102 pixels, or 12.24 points.
  HFONT small = CreateFont(-17, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");  // ~12 pt
  SelectObject(dc, small);
  Say(dc, 300, 100, "Segunda");  // 3 inches, 1 inch
  ASSERT_GT(EndPage(dc), 0);
  int job = EndDoc(dc);
  ASSERT_GT(job, 0) << GetLastError();
  EXPECT_EQ(LastPrintJob(), job);
  // A font must not be deleted while it is selected, so the stock font takes its place first.
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  DeleteObject(small);
  EXPECT_TRUE(DeleteDC(dc));

  std::string pdf = server.document(job);
  ASSERT_EQ(pdf.compare(0, 8, "%PDF-1.4"), 0);
  std::string file = Save("job.pdf", pdf), out;
  ASSERT_EQ(Shell("pdfinfo -f 1 -l 2 '" + file + "'", &out), 0) << out;
  // The sizes come from the paper, not from the rounded pixels: 210 mm is 595.276 points, while
  // 4961 pixels would give 595.32.
  EXPECT_NE(out.find("Page    1 size:  595.276 x 841.89"), std::string::npos) << out;
  EXPECT_NE(out.find("Page    2 size:  841.89 x 595.276"), std::string::npos) << out;
  EXPECT_NE(out.find("Informe \xC3\xB1"), std::string::npos) << out;
  ASSERT_EQ(Shell("pdftotext -bbox '" + file + "' '" + Path("b.html") + "'"), 0);
  std::string html = tarn::pdf::testing::ReadFile(Path("b.html"));
  // Groups 1 to 4 are the left edge, the top, the bottom and the text of a word, the positions in
  // points from the top left of the page.
  std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  int found = 0;
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
    double x = std::stod((*it)[1]), yMin = std::stod((*it)[2]), yMax = std::stod((*it)[3]);
    if ((*it)[4] == "Primera") {
      // Pixel 600 at 600 dpi is 1 inch, 72 points; pixel 1200 is 144. The line height is taken as
      // about 1.15 times the 12 point size, with room for the font that is really used.
      EXPECT_NEAR(x, 72, 1);
      EXPECT_NEAR(yMin, 144, 1.5);
      EXPECT_NEAR(yMax - yMin, 12 * 1.15, 2);
      found++;
    }
    if ((*it)[4] == "Segunda") {
      EXPECT_NEAR(x, 216, 1);
      EXPECT_NEAR(yMin, 72, 1.5);
      found++;
    }
  }
  // Without this count a missing word would go unnoticed, as the checks above run just for words
  // that were found.
  EXPECT_EQ(found, 2) << html;
}

// One DC serves several documents in a row, so each failure here also shows that the DC can start
// another document afterwards.
TEST_F(PrinterDcTest, FilesRefusalsAndAbandonedDocuments) {
  CupsServer server({"tarn_a", "tarn_b"});
  NEED_SERVER(server);
  EXPECT_EQ(CreateDC(nullptr, "no_such_queue", nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));

  // custom paper of 100 x 150 mm, written to a file instead of the spooler
  DEVMODE custom{};
  custom.dmSize = sizeof custom;
  custom.dmFields = DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION;
  custom.dmPaperWidth = 1000;
  custom.dmPaperLength = 1500;
  custom.dmOrientation = DMORIENT_PORTRAIT;
  HDC dc = CreateDC(nullptr, "tarn_a", nullptr, &custom);
  ASSERT_NE(dc, nullptr);
  // 100 mm / 25.4 * 600 = 2362.2, rounded down to 2362.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2362);
  std::string file = Path("out.pdf");
  DOCINFO toFile{sizeof(DOCINFO), "Archivo", file.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &toFile), 0);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);  // no pages: no job, no file
  EXPECT_FALSE(std::filesystem::exists(file));
  ASSERT_GT(StartDoc(dc, &toFile), 0);
  ASSERT_GT(StartPage(dc), 0);
  Rectangle(dc, 100, 100, 500, 500);
  EXPECT_GT(EndDoc(dc), 0);  // ends the open page too
  std::string out;
  if (HaveTool("pdfinfo")) {
    ASSERT_EQ(Shell("pdfinfo '" + file + "'", &out), 0) << out;
    // 100 mm by 150 mm in points: 100 / 25.4 * 72 = 283.465 and 150 / 25.4 * 72 = 425.197.
    EXPECT_NE(out.find("283.465 x 425.197"), std::string::npos) << out;
  }
  // an unwritable output fails and leaves nothing
  std::string bad = Path("missing/out.pdf");
  DOCINFO toBad{sizeof(DOCINFO), "Archivo", bad.c_str(), nullptr, 0};
  // StartDoc and StartPage accept the path; the failure shows at EndDoc, when the output is due.
  ASSERT_GT(StartDoc(dc, &toBad), 0);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_FALSE(std::filesystem::exists(bad));

  // aborted, and deleted in the middle of a page: no job either way
  DOCINFO plain{sizeof(DOCINFO), "Abandonado", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &plain), 0);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_EQ(EndPage(dc), 0);
  ASSERT_GT(StartDoc(dc, &plain), 0);
  ASSERT_GT(StartPage(dc), 0);
  Rectangle(dc, 100, 100, 500, 500);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(StartPage(dc), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  cups_job_t* jobs = nullptr;
  // Asks for jobs in every state. Zero covers the abandoned documents and also the ones sent to
  // files, which used the same queue; a failed query would give -1 and not pass.
  int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "tarn_a", 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(n, jobs);
  EXPECT_EQ(n, 0);

  // a rejecting queue: the job fails with the spooler's error
  ASSERT_EQ(server.run({"cupsreject", "tarn_b"}), 0);
  HDC rejected = CreateDC(nullptr, "tarn_b", nullptr, nullptr);
  ASSERT_NE(rejected, nullptr);
  // The queue's refusal does not show while the pages are drawn; it comes at EndDoc, which hands
  // the document over.
  ASSERT_GT(StartDoc(rejected, &plain), 0);
  ASSERT_GT(StartPage(rejected), 0);
  ASSERT_GT(EndPage(rejected), 0);
  EXPECT_EQ(EndDoc(rejected), SP_ERROR);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_STATE));
  DeleteDC(rejected);
}

}  // namespace
}  // namespace tarn::win

namespace tarn::win {
namespace {

// Passes the dialog's window from the print hook to the idle hook; null means there is nothing to
// act on.
HWND gDialog = nullptr;
// Returns 0 so that the dialog goes on with its own handling of the message.
UINT_PTR RememberDialog(HWND dialog, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG && lParam) gDialog = dialog;
  return 0;
}

// The offsets in DEVNAMES count from the start of the block, and the three strings lie in that
// same block. They are copied before the unlock, joined as device|driver|output.
std::string DeviceOf(HANDLE names) {
  auto* base = static_cast<const char*>(GlobalLock(names));
  DEVNAMES dn;
  memcpy(&dn, base, sizeof dn);
  std::string device = base + dn.wDeviceOffset;
  std::string rest = std::string(base + dn.wDriverOffset) + "|" + (base + dn.wOutputOffset);
  GlobalUnlock(names);
  return device + "|" + rest;
}

// PrintDlg does not return until the dialog ends, so the person's actions are played from the idle
// hook inside its loop. The choices are then read from the record and its two global blocks.
TEST(PrintDialog, ThePersonsChoiceComesBackInTheBlocks) {
  CupsServer server({"tarn_a", "tarn_b"});
  NEED_SERVER(server);
  headless::Start();
  // what the person does once the dialog is up: another printer, pages 2-4, 3 copies
  // collated, landscape, then Aceptar
  headless::SetIdleHook([] {
    if (!gDialog) return false;
    HWND d = gDialog;
    // Cleared before the first message, so the choices are made once even if the hook runs again.
    gDialog = nullptr;
    // Index 1 is the second printer in the list, tarn_b.
    SendMessage(GetDlgItem(d, PRINTDLG_PRINTERS), CB_SETCURSEL, 1, 0);
    SendMessage(GetDlgItem(d, PRINTDLG_PAGENUMS), BM_CLICK, 0, 0);
    SetWindowText(GetDlgItem(d, PRINTDLG_FROM), "2");
    SetWindowText(GetDlgItem(d, PRINTDLG_TO), "4");
    SetWindowText(GetDlgItem(d, PRINTDLG_COPIES), "3");
    SendMessage(GetDlgItem(d, PRINTDLG_COLLATE), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(d, PRINTDLG_LANDSCAPE), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
    PostMessage(d, WM_NULL, 0, 0);  // the dialog's loop wakes and sees it ended
    return true;
  });
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_NOSELECTION | PD_ENABLEPRINTHOOK;
  pd.lpfnPrintHook = &RememberDialog;
  pd.nFromPage = 1;
  pd.nToPage = 9;
  pd.nMinPage = 1;
  pd.nMaxPage = 9;
  pd.nCopies = 1;
  ASSERT_TRUE(PrintDlg(&pd)) << CommDlgExtendedError();
  EXPECT_EQ(DeviceOf(pd.hDevNames), "tarn_b|winspool|CUPS:");
  EXPECT_EQ(pd.Flags & (PD_PAGENUMS | PD_COLLATE), DWORD(PD_PAGENUMS | PD_COLLATE));
  EXPECT_EQ(pd.nFromPage, 2);
  EXPECT_EQ(pd.nToPage, 4);
  EXPECT_EQ(pd.nCopies, 3);
  auto* dm = static_cast<DEVMODE*>(GlobalLock(pd.hDevMode));
  EXPECT_STREQ(dm->dmDeviceName, "tarn_b");
  EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
  // The record carries the 3 copies, so the DEVMODE stays at 1; otherwise a caller honouring both
  // would print 9.
  EXPECT_EQ(dm->dmCopies, 1);  // copies are the caller's to make
  GlobalUnlock(pd.hDevMode);

  // cancelled: nothing changes; the caller's record checked first
  HANDLE before = pd.hDevMode;
  commdlg::CancelNextDialog();
  // With the hook gone nothing presses Aceptar, and the dialog ends by the cancellation set up
  // above.
  headless::SetIdleHook(nullptr);
  EXPECT_FALSE(PrintDlg(&pd));
  // Zero tells a cancellation from an error, since PrintDlg returns false for both.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(pd.hDevMode, before);
  // PD_ENABLEPRINTHOOK is still set in Flags, so a null hook is an error.
  pd.lpfnPrintHook = nullptr;
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_NOHOOK));
  pd.lStructSize = 12;
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
  // The refused calls left the blocks of the first one in place, and they are the caller's to
  // free.
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

}  // namespace
}  // namespace tarn::win
