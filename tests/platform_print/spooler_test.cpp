// The spooler calls against a CUPS server of the test's own, and without one.
#include "platform/print/spooler.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/errortext.h"
#include "platform/win/system.h"
#include "tests/platform_print/cups_server.h"

namespace tarn::win {
namespace {

using tarn::testing::CupsServer;

// Holds a copy of the name, because the pointers in the records end with the buffer they were read
// from.
struct Listed {
  std::string name;
  DWORD attributes;
};

// Lists printers in the usual two calls: the first, without a buffer, learns the size, and the
// second fills it. Each record's port is checked on the way. An empty list must also succeed.
std::vector<Listed> listLevel5(DWORD flags) {
  DWORD needed = 0, returned = 0;
  EnumPrinters(flags, nullptr, 5, nullptr, 0, &needed, &returned);
  // At least one byte, so that data() is a real pointer even when nothing is needed.
  std::vector<BYTE> buffer(needed ? needed : 1);
  EXPECT_TRUE(EnumPrinters(flags, nullptr, 5, buffer.data(), needed, &needed, &returned));
  std::vector<Listed> out;
  auto* records = reinterpret_cast<PRINTER_INFO_5*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i) {
    out.push_back({records[i].pPrinterName, records[i].Attributes});
    EXPECT_STREQ(records[i].pPortName, "CUPS:");
  }
  return out;
}

// Skips the test, with the server's reason, where cupsd cannot be run.
#define NEED_SERVER(server)                                          \
  if (!(server).ready()) GTEST_SKIP() << (server).why()

TEST(Spooler, ListsTheDefaultAndTheLocalQueues) {
  CupsServer server({"tarn_a", "tarn_b"});
  NEED_SERVER(server);
  std::vector<Listed> def = listLevel5(PRINTER_ENUM_DEFAULT);
  ASSERT_EQ(def.size(), 1u);
  EXPECT_EQ(def[0].name, "tarn_a");
  // The exact set of bits is compared: the default queue has both, while the other local queue
  // below lacks the default one.
  EXPECT_EQ(def[0].attributes, PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_DEFAULT);

  std::vector<Listed> local = listLevel5(PRINTER_ENUM_LOCAL);
  ASSERT_EQ(local.size(), 2u);
  EXPECT_EQ(local[0].name + "," + local[1].name, "tarn_a,tarn_b");
  EXPECT_EQ(local[1].attributes, PRINTER_ATTRIBUTE_LOCAL);

  // level 4 with the connections: the same local queues, no server names
  DWORD needed = 0, returned = 0;
  EXPECT_FALSE(EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0,
                            &needed, &returned));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  // More than the two records alone, because the strings they point to share the buffer.
  ASSERT_GT(needed, 2 * sizeof(PRINTER_INFO_4));
  // One byte short must be refused whole, and exactly the reported size must do.
  std::vector<BYTE> small(needed - 1), enough(needed);
  EXPECT_FALSE(EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, small.data(),
                            needed - 1, &needed, &returned));
  ASSERT_TRUE(EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4,
                           enough.data(), needed, &needed, &returned));
  ASSERT_EQ(returned, 2u);
  auto* four = reinterpret_cast<PRINTER_INFO_4*>(enough.data());
  EXPECT_STREQ(four[1].pPrinterName, "tarn_b");
  EXPECT_EQ(four[1].pServerName, nullptr);

  // The buffer is large enough, so the refusal is about the level and nothing else.
  EXPECT_FALSE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, enough.data(), needed, &needed, &returned));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_LEVEL));
}

// Follows one handle from opening to closing, reading the default settings and merging the
// caller's wishes in between.
TEST(Spooler, OpensKnownPrintersAndGivesTheirSettings) {
  CupsServer server({"tarn_a"});
  NEED_SERVER(server);
  HANDLE printer = nullptr;
  EXPECT_FALSE(OpenPrinter("no_such_queue", &printer, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
  ASSERT_TRUE(OpenPrinter("tarn_a", &printer, nullptr));

  // With mode 0 the call gives the size of the settings instead of filling them.
  ASSERT_EQ(DocumentProperties(nullptr, printer, "tarn_a", nullptr, nullptr, 0), LONG(sizeof(DEVMODE)));
  DEVMODE settings;
  ASSERT_EQ(DocumentProperties(nullptr, printer, "tarn_a", &settings, nullptr, DM_OUT_BUFFER), 1);
  EXPECT_STREQ(settings.dmDeviceName, "tarn_a");
  EXPECT_EQ(settings.dmSize, sizeof(DEVMODE));
  EXPECT_EQ(settings.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(settings.dmPaperSize, 9);
  EXPECT_EQ(settings.dmPaperWidth, 2100);
  EXPECT_EQ(settings.dmPaperLength, 2970);
  EXPECT_EQ(settings.dmCopies, 1);

  // what the caller sets, with its field bits, comes back merged
  DEVMODE wish = settings;
  // The bits name what the caller wants changed. DM_PAPERSIZE is left out, and the custom width
  // and length give the paper.
  wish.dmFields = DM_ORIENTATION | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_COLLATE;
  wish.dmOrientation = DMORIENT_LANDSCAPE;
  wish.dmPaperSize = 0;
  wish.dmPaperWidth = 1000;
  wish.dmPaperLength = 1500;
  wish.dmCopies = 3;
  wish.dmCollate = DMCOLLATE_TRUE;
  DEVMODE merged;
  ASSERT_EQ(DocumentProperties(nullptr, printer, "tarn_a", &merged, &wish, DM_OUT_BUFFER | DM_IN_BUFFER), 1);
  EXPECT_EQ(merged.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(merged.dmPaperWidth, 1000);
  EXPECT_EQ(merged.dmPaperLength, 1500);
  EXPECT_EQ(merged.dmCopies, 3);
  EXPECT_EQ(merged.dmCollate, DMCOLLATE_TRUE);

  EXPECT_TRUE(ClosePrinter(printer));
  // The handle ended with the first close, so a second close and a later use for settings both
  // fail.
  EXPECT_FALSE(ClosePrinter(printer));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_LT(DocumentProperties(nullptr, printer, "tarn_a", &merged, nullptr, DM_OUT_BUFFER), 0);
}

// The completed job of that number on the queue, waiting for the spooler to finish it.
bool completedTitle(const char* queue, int job, std::string* title) {
  // 200 rounds with 50 ms pauses allow the spooler about 10 seconds; false means the job was not
  // seen as completed in that time.
  for (int i = 0; i < 200; ++i) {
    cups_job_t* jobs = nullptr;
    int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_COMPLETED);
    bool found = false;
    for (int k = 0; k < n; ++k) {
      if (jobs[k].id != job) continue;
      *title = jobs[k].title ? jobs[k].title : "";
      found = true;
    }
    // The title was copied above, as the job list owns its strings.
    cupsFreeJobs(n, jobs);
    if (found) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Covers the three outcomes of spooling: a job whose stored bytes equal what was sent, a queue
// that rejects jobs, and a queue that does not exist. Both failures give job 0 and differ in the
// last error.
TEST(Spooler, SpoolsTheDocumentWithItsTitleAndRefusesARejectingQueue) {
  CupsServer server({"tarn_a", "tarn_b"});
  NEED_SERVER(server);
  const std::string pdf = "%PDF-1.4\n% tarn test document\n1 0 obj\n<<>>\nendobj\n%%EOF\n";
  std::string error;
  int job = SpoolPdfDocument("tarn_a", "Factura \xF1 1", pdf, &error);
  ASSERT_GT(job, 0) << error;
  std::string title;
  // The title is looked up once the job is completed, so the document has reached the spool in
  // full before it is compared.
  ASSERT_TRUE(completedTitle("tarn_a", job, &title));
  EXPECT_EQ(title, "Factura \xC3\xB1 1");  // the 1252 title, as UTF-8 for the spooler
  EXPECT_EQ(server.document(job), pdf);

  ASSERT_EQ(server.run({"cupsreject", "tarn_b"}), 0);
  EXPECT_EQ(SpoolPdfDocument("tarn_b", "Rechazado", pdf, &error), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_STATE));
  EXPECT_FALSE(error.empty());
  cups_job_t* jobs = nullptr;
  int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "tarn_b", 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(n, jobs);
  // The refused document must not stay behind as a job, held or otherwise.
  EXPECT_EQ(n, 0);

  EXPECT_EQ(SpoolPdfDocument("no_such_queue", "x", pdf, &error), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
}

// With nothing listening at the address, the list call succeeds with no printers, while opening
// and spooling fail with RPC_S_SERVER_UNAVAILABLE.
TEST(SpoolerWithoutServer, NoServerMeansNoPrinters) {
  std::string address = "127.0.0.1:" + std::to_string(tarn::testing::FreePort());
  cupsSetServer(address.c_str());
  std::vector<Listed> none = listLevel5(PRINTER_ENUM_LOCAL);
  EXPECT_TRUE(none.empty());
  HANDLE printer = nullptr;
  EXPECT_FALSE(OpenPrinter("tarn_a", &printer, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(RPC_S_SERVER_UNAVAILABLE));
  std::string error;
  EXPECT_EQ(SpoolPdfDocument("tarn_a", "x", "%PDF-1.4\n", &error), 0);
  EXPECT_EQ(GetLastError(), DWORD(RPC_S_SERVER_UNAVAILABLE));
  // Puts the library back on its default server, so the dead address does not reach later tests.
  cupsSetServer(nullptr);
}

// A server that takes the connection and never answers: the list comes back empty
// once the spooler's timeout has passed, instead of hanging start-up.
TEST(SpoolerWithoutServer, AServerThatNeverAnswersGivesNoPrinters) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The kernel completes connections for a listening socket without an accept, so the client
  // connects and then waits for a reply that does not come.
  ASSERT_EQ(listen(fd, 8), 0);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  std::string address = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  cupsSetServer(address.c_str());
  // 200 ms keeps the test short; 1500 is set again afterwards for the tests that follow.
  SetSpoolerTimeout(200);
  EXPECT_TRUE(listLevel5(PRINTER_ENUM_DEFAULT).empty());
  SetSpoolerTimeout(1500);
  cupsSetServer(nullptr);
  close(fd);
}

TEST(Profile, TheDefaultDeviceComesFromThePrinterVariable) {
  char out[64];
  // Cleared so that PRINTER alone can supply the name.
  unsetenv("LPDEST");
  setenv("PRINTER", "tarn_a", 1);
  // The count leaves out the final null: 6 + 1 + 8 + 1 + 5 = 21 for tarn_a,winspool,CUPS: with its
  // commas.
  EXPECT_EQ(GetProfileString("windows", "device", "", out, sizeof out), 21u);
  EXPECT_STREQ(out, "tarn_a,winspool,CUPS:");
  // A buffer of 7 holds 6 characters and the null, which happens to be just the printer's name.
  EXPECT_EQ(GetProfileString("windows", "device", "", out, 7), 6u);  // cut to the buffer
  EXPECT_STREQ(out, "tarn_a");
  unsetenv("PRINTER");
  // With neither variable set, the caller's own default comes back, as it does for the other
  // section below.
  EXPECT_EQ(GetProfileString("windows", "device", ",,", out, sizeof out), 2u);
  EXPECT_STREQ(out, ",,");
  EXPECT_EQ(GetProfileString("intl", "sCountry", "x", out, sizeof out), 1u);
}

TEST(ErrorText, SystemTextsEndInALineBreakAndFitTheBuffer) {
  char out[128];
  DWORD n = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                          ERROR_INVALID_PRINTER_NAME, 0, out, sizeof out, nullptr);
  EXPECT_EQ(std::string(out, n), "El nombre de la impresora no es v\xE1lido.\r\n");
  // 4242 has no text of its own, so the general sentence with the number is used.
  n = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 4242, 0, out, sizeof out, nullptr);
  EXPECT_EQ(std::string(out, n), "Error del sistema 4242.\r\n");
  // That sentence is 25 characters long with its line break. A buffer of 10 gives 0 and an error,
  // not a cut text as GetProfileString does.
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 4242, 0, out, 10, nullptr), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace
}  // namespace tarn::win
