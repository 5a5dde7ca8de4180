// Printing through a CUPS server of the test's own (raw queues keep each job's document in the
// spool), and events that restart the document or destroy the printer while pages are written.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/backend/headless/headless.h"
#include "platform/commdlg/script.h"
#include "platform/print/printdc.h"
#include "platform/print/printdlg.h"
#include "platform/win.h"
#include "tests/gui/xbase_fixture.h"
#include "tests/pdf/pdf_reader.h"
#include "tests/platform_print/cups_server.h"

namespace tarn::gui::testing {
namespace {

using pdf::testing::HaveTool;
using pdf::testing::ReadFile;
using pdf::testing::Shell;
using tarn::testing::CupsServer;
using namespace tarn::win;

std::string Program(const char* name) { return ReadFile(std::string(TARN_PRINTER_TESTS) + "/" + name); }

class JobsTest : public XbaseTest {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tarn-jobs-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    XbaseTest::TearDown();
    ClearPrintDlgAnswers();
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The pages of a spooled job as pdftotext reads them, one word each, with their sizes.
  std::string Pages(const CupsServer& server, int job) {
    std::string file = Path("job" + std::to_string(job) + ".pdf");
    FILE* f = fopen(file.c_str(), "wb");
    std::string pdf = server.document(job);
    fwrite(pdf.data(), 1, pdf.size(), f);
    fclose(f);
    std::string info, out;
    Shell("pdfinfo -f 1 -l 20 '" + file + "'", &info);
    int pages = 0;
    sscanf(info.c_str() + info.find("Pages:"), "Pages: %d", &pages);
    for (int i = 1; i <= pages; i++) {
      std::string text;
      Shell("pdftotext -f " + std::to_string(i) + " -l " + std::to_string(i) + " '" + file + "' -", &text);
      text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\f'; }),
                 text.end());
      std::string key = "Page " + std::string(i < 10 ? "   " : "  ") + std::to_string(i) + " size:  ";
      size_t at = info.find(key);
      std::string size = at == std::string::npos ? "?" : info.substr(at + key.size(), info.find(" pts", at) - at - key.size());
      out += text + "(" + size + ") ";
    }
    return out;
  }
  std::filesystem::path dir_;
};

// The next print dialog answers with these choices.
void Answer(WORD from, WORD to, WORD copies, bool collate) {
  QueuePrintDlgAnswer([=](PrintDlgChoice* c) {
    c->flags = PD_PAGENUMS | (collate ? DWORD(PD_COLLATE) : 0);
    c->fromPage = from;
    c->toPage = to;
    c->copies = copies;
    return true;
  });
}

std::string CompletedTitle(const char* queue, int job) {
  for (int i = 0; i < 200; ++i) {
    cups_job_t* jobs = nullptr;
    int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_COMPLETED);
    std::string title = "?";
    for (int k = 0; k < n; ++k)
      if (jobs[k].id == job) title = jobs[k].title ? jobs[k].title : "";
    cupsFreeJobs(n, jobs);
    if (title != "?") return title;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "?";
}

int JobCount(const char* queue) {
  cups_job_t* jobs = nullptr;
  int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(n, jobs);
  return n;
}

TEST_F(JobsTest, CopiesCollationRangesAndARejectingQueue) {
  CupsServer server({"tarn_a", "tarn_b"});
  if (!server.ready()) GTEST_SKIP() << server.why();
  if (!HaveTool("pdftotext") || !HaveTool("pdfinfo")) GTEST_SKIP();
  startGui(Program("jobs.prg"));
  EXPECT_EQ(run("Printers"), "tarn_a tarn_b tarn_a tarn_a");
  EXPECT_EQ(run("ThreePages"), "3");

  const std::string a4 = "595.276 x 841.89", turned = "841.89 x 595.276", custom = "283.465 x 425.197";
  Answer(1, 2, 2, true);
  run("PrintAll");
  int collated = LastPrintJob();
  ASSERT_GT(collated, 0);
  EXPECT_EQ(Pages(server, collated), "Pagina1(" + a4 + ") Pagina2(" + turned + ") Pagina1(" + a4 +
                                         ") Pagina2(" + turned + ") ");
  EXPECT_EQ(CompletedTitle("tarn_a", collated), "Trabajo \xC3\xB1");

  Answer(1, 2, 2, false);
  run("PrintAll");
  int uncollated = LastPrintJob();
  ASSERT_GT(uncollated, collated);
  EXPECT_EQ(Pages(server, uncollated), "Pagina1(" + a4 + ") Pagina1(" + a4 + ") Pagina2(" + turned +
                                           ") Pagina2(" + turned + ") ");

  Answer(5, 9, 1, false);  // beyond the three pages: clamped to the last one
  run("PrintAll");
  int clamped = LastPrintJob();
  ASSERT_GT(clamped, uncollated);
  EXPECT_EQ(Pages(server, clamped), "Pagina3(" + custom + ") ");

  QueuePrintDlgAnswer([](PrintDlgChoice*) { return false; });  // cancelled: no job
  run("PrintAll");
  EXPECT_EQ(LastPrintJob(), clamped);

  // a queue that rejects jobs: the "Error" box, and no job on it
  ASSERT_EQ(server.run({"cupsreject", "tarn_b"}), 0);
  setenv("TARN_ACTIVE", "tarn_b", 1);
  EXPECT_EQ(run("UseActive"), "tarn_b");
  size_t boxes = headless::MessageBoxLog().size();
  Answer(1, 3, 1, false);
  run("PrintAll");
  ASSERT_EQ(headless::MessageBoxLog().size(), boxes + 1);
  EXPECT_EQ(headless::MessageBoxLog().back().rfind("Error: ", 0), 0u) << headless::MessageBoxLog().back();
  EXPECT_EQ(JobCount("tarn_b"), 0);
  EXPECT_EQ(LastPrintJob(), clamped);
}

TEST_F(JobsTest, ThePrintDialogOffersItsPropertiesAndTakesTheChoice) {
  CupsServer server({"tarn_a", "tarn_b"});
  if (!server.ready()) GTEST_SKIP() << server.why();
  startGui(Program("jobs.prg"));
  PrintDlgChoice offered;
  QueuePrintDlgAnswer([&](PrintDlgChoice* c) {
    offered = *c;
    c->device = "tarn_b";
    c->copies = 3;
    c->flags = PD_PAGENUMS | PD_COLLATE;
    c->fromPage = 2;
    c->toPage = 7;
    c->landscape = true;
    return true;
  });
  QueuePrintDlgAnswer([](PrintDlgChoice*) { return false; });  // then cancelled: nothing changes
  EXPECT_EQ(run("Dialog"), "tarn_a T tarn_b 3 c range 2-7 1 F tarn_b BASE 1005");
  EXPECT_EQ(offered.device, "tarn_a");
  EXPECT_EQ(offered.flags, DWORD(PD_PAGENUMS));
  EXPECT_EQ(offered.fromPage, 2);
  EXPECT_EQ(offered.toPage, 3);
  EXPECT_EQ(offered.copies, 2);
  // shown for real (and cancelled as it opens): it carries the caption and sits centred
  commdlg::CancelNextDialog();
  EXPECT_EQ(run("DialogCaption"), "F");
  ASSERT_FALSE(commdlg::DialogsSeen().empty());
  const commdlg::DialogSeen& seen = commdlg::DialogsSeen().back();
  EXPECT_EQ(seen.title, "Imprimir informe");
  EXPECT_FALSE(seen.ownerEnabled);
  int width = seen.rect.right - seen.rect.left;
  EXPECT_NEAR(seen.rect.left, (1024 - width) / 2, 1);
}

TEST_F(JobsTest, EventsDuringPdfNeitherFreeThePagesNorTheJob) {
  setenv("CUPS_SERVER", "127.0.0.1:1", 1);
  startGui(Program("jobs.prg"));
  EXPECT_EQ(run("ThreePages"), "3");
  std::string file = Path("restart.pdf");
  setenv("TARN_PDF", file.c_str(), 1);
  // the timer restarts the document between pages: the file still has the three pages
  EXPECT_EQ(run("ArmRestart"), "armed");
  headless::AdvanceClock(50);
  EXPECT_EQ(run("PdfNow"), "T 1");
  std::string info;
  if (HaveTool("pdfinfo")) {
    ASSERT_EQ(Shell("pdfinfo '" + file + "'", &info), 0) << info;
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  }
  EXPECT_EQ(run("ThreePages"), "3");
  file = Path("destroyed.pdf");
  setenv("TARN_PDF", file.c_str(), 1);
  EXPECT_EQ(run("ArmDestroy"), "armed");
  headless::AdvanceClock(50);
  EXPECT_EQ(run("PdfNow"), "T gone");
  if (HaveTool("pdfinfo")) {
    ASSERT_EQ(Shell("pdfinfo '" + file + "'", &info), 0) << info;
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  }
  unsetenv("CUPS_SERVER");
}

TEST_F(JobsTest, EventsWhileThePrintDialogRunsNeitherFreeThePagesNorTheJob) {
  CupsServer server({"tarn_a"});
  if (!server.ready()) GTEST_SKIP() << server.why();
  if (!HaveTool("pdftotext") || !HaveTool("pdfinfo")) GTEST_SKIP();
  startGui(Program("jobs.prg"));
  EXPECT_EQ(run("ThreePages"), "3");
  // The dialog is shown (no scripted answer); its modal loop runs the timer, which restarts
  // the document; then the person presses Aceptar.
  headless::SetIdleHook([] {
    HWND d = GetActiveWindow();
    HWND ok = d ? GetDlgItem(d, IDOK) : nullptr;
    if (!ok) return false;
    SendMessage(ok, BM_CLICK, 0, 0);
    PostMessage(d, WM_NULL, 0, 0);  // the dialog's loop wakes and sees it ended
    return true;
  });
  EXPECT_EQ(run("ArmRestart"), "armed");
  run("PrintAll");
  int job = LastPrintJob();
  ASSERT_GT(job, 0);
  EXPECT_EQ(Pages(server, job).substr(0, 8), "Pagina1(");
  EXPECT_NE(Pages(server, job).find("Pagina3("), std::string::npos);
  EXPECT_EQ(run("DisarmAndCount"), "1");  // the document the timer made
  // the timer destroys the printer while the dialog runs: no job, nothing freed twice
  EXPECT_EQ(run("ThreePages"), "3");
  EXPECT_EQ(run("ArmDestroy"), "armed");
  run("PrintAll");
  EXPECT_EQ(LastPrintJob(), job);
  headless::SetIdleHook(nullptr);
}

}  // namespace
}  // namespace tarn::gui::testing
