// The printer object from xBase: three pages drawn in millimetres and written as PDF, checked
// with independent readers; the settings' refusals; a failing ToPDF.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/gui/xbase_fixture.h"
#include "tests/pdf/pdf_reader.h"

namespace tarn::gui::testing {
namespace {

using pdf::testing::HaveTool;
using pdf::testing::ReadFile;
using pdf::testing::Shell;

std::string Program(const char* name) { return ReadFile(std::string(TARN_PRINTER_TESTS) + "/" + name); }

// Gives each test a directory of its own for the PDFs and the text extracted from them, and points
// CUPS at a port where no spooler is expected.
class PrinterTest : public XbaseTest {
 protected:
  void SetUp() override {
    // No spooler here: the printer list must come back empty at once.
    setenv("CUPS_SERVER", "127.0.0.1:1", 1);
    setenv("TARN_FIXTURES", TARN_GUI_FIXTURES, 1);
    // The process id and the test name keep runs side by side apart, so the remove_all in TearDown
    // takes only this test's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("tarn-printer-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The base fixture is torn down first, while the directory and CUPS_SERVER are still in place.
    XbaseTest::TearDown();
    std::filesystem::remove_all(dir_);
    unsetenv("CUPS_SERVER");
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

struct Word {
  double xMin, yMin, xMax, yMax;
  int page;
};

// pdftotext's words with their boxes (points from the top left) and pages.
std::multimap<std::string, Word> Words(const std::string& pdf, const std::string& html) {
  // A multimap, because a word may be drawn more than once. If pdftotext fails the map stays
  // empty, and the lookups that expect a word then report it.
  std::multimap<std::string, Word> words;
  if (Shell("pdftotext -bbox '" + pdf + "' '" + html + "'") != 0) return words;
  std::string text = ReadFile(html);
  std::regex page("<page "), word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  std::vector<size_t> starts;
  for (std::sregex_iterator it(text.begin(), text.end(), page), end; it != end; ++it)
    starts.push_back(size_t(it->position()));
  for (std::sregex_iterator it(text.begin(), text.end(), word), end; it != end; ++it) {
    size_t at = size_t(it->position());
    // Counts the page tags that start before the word, which gives a page number from 1: with tags
    // at 100 and 900, a word at 950 gets 2.
    int n = int(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin());
    words.insert({(*it)[5], {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                             std::stod((*it)[4]), n}});
  }
  return words;
}

// A point is 1/72 inch and an inch is 25.4 mm, so Pt(20) is about 56.7.
double Pt(double mm) { return mm / 25.4 * 72; }

TEST_F(PrinterTest, ThreePagesDrawnInMillimetresBecomeASoundPdf) {
  startGui(Program("draw.prg"));
  // The five wrapped lines matter further down: "fin" is the fifth, and its height on page 3 is
  // checked from that.
  EXPECT_EQ(run("DrawPages"),
            "{806,806}{} 5:{palabras que no,caben en una sola,linea,"
            "Supercalifragilisticoespialidoso,fin} 0 3 0 100x150");
  std::string file = Path("informe.pdf");
  // Cleared first, so that a value inherited from the environment cannot supply the file name.
  unsetenv("TARN_PDF");
  EXPECT_EQ(run("WritePdf"), "F");  // no name
  // a folder that does not exist: .F. and no file left
  std::string bad = Path("missing/informe.pdf");
  setenv("TARN_PDF", bad.c_str(), 1);
  EXPECT_EQ(run("WritePdf"), "F");
  EXPECT_FALSE(std::filesystem::exists(bad));
  setenv("TARN_PDF", file.c_str(), 1);
  ASSERT_EQ(run("WritePdf"), "T");
  // The checks above need no outside tools and have run by now; only the reading of the finished
  // PDF is skipped.
  if (!HaveTool("qpdf") || !HaveTool("pdfinfo") || !HaveTool("pdftotext") || !HaveTool("pdfimages"))
    GTEST_SKIP();
  std::string out;
  EXPECT_EQ(Shell("qpdf --check '" + file + "'", &out), 0) << out;
  ASSERT_EQ(Shell("pdfinfo -f 1 -l 3 '" + file + "'", &out), 0) << out;
  // Page 3 is the 100x150 mm sheet reported by DrawPages: 100 / 25.4 * 72 = 283.465 points.
  for (const char* size : {"Page    1 size:  595 x 842", "Page    2 size:  842 x 595",
                           "Page    3 size:  283.465 x 425.197", "Title:           Informe de prueba"}) {
    EXPECT_NE(out.find(size), std::string::npos) << size << " in " << out;
  }
  ASSERT_EQ(Shell("pdfimages -list '" + file + "'", &out), 0) << out;
  // pdfimages prints two heading lines before its list, so four line ends mean two images.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4) << out;  // the bitmap and the icon
  auto words = Words(file, Path("words.html"));
  // Wants the word exactly once. A missing word yields a zeroed Word, so the end iterator is not
  // dereferenced and the later checks still run.
  auto one = [&](const char* text) -> Word {
    auto range = words.equal_range(text);
    EXPECT_EQ(std::distance(range.first, range.second), 1) << text;
    return range.first == range.second ? Word{} : range.first->second;
  };
  Word left = one("Izquierda"), right = one("Derecha"), centre = one("Centro");
  EXPECT_NEAR(left.xMin, Pt(20), 1);
  EXPECT_NEAR(left.yMin, Pt(20), 1.5);
  EXPECT_NEAR(right.xMax, Pt(100), 1);
  EXPECT_NEAR((centre.xMin + centre.xMax) / 2, Pt(60), 1);
  Word uno = one("uno"), tres = one("tres");  // justified over the whole box
  EXPECT_NEAR(uno.xMin, Pt(20), 1);
  EXPECT_NEAR(tres.xMax, Pt(120), 1.5);
  EXPECT_EQ(words.count("Nunca"), 0u);  // an alignment that draws nothing
  Word turned = one("Apaisada");
  EXPECT_EQ(turned.page, 2);
  EXPECT_NEAR(turned.xMin, Pt(200), 1);
  Word last = one("fin");
  EXPECT_EQ(last.page, 3);
  // Five steps of 8 mm below 10 mm come to 50 mm, about 141.7 points.
  EXPECT_NEAR(last.yMin, Pt(10 + 5 * 8), 1.5);
  EXPECT_NEAR(one("Supercalifragilisticoespialidoso").xMin, Pt(10), 1);
}

TEST_F(PrinterTest, SettingsRefuseWhatTheyCannotHold) {
  startGui(Program("draw.prg"));
  // All answers come back in one string, so a single setting that differs fails the comparison.
  EXPECT_EQ(run("Settings"), "4 210x297 4 210x297 0 {806,806} 2 F brush GUI 6001");
}

}  // namespace
}  // namespace tarn::gui::testing
