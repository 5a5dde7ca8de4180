// The PDF object model and writer: exact bytes of the skeleton, escapes, streams, the xref, and
// the file as independent readers see it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "pdf/doc.h"
#include "pdf/output.h"
#include "tests/pdf/pdf_reader.h"

namespace tarn::pdf {
namespace {

using testing::ObjectText;
using testing::ReadFile;
using testing::Shell;
using testing::StreamData;
using testing::XrefOffsets;

// A fixed time for exact comparisons. tm_year counts from 1900 and tm_mon from 0, so month 2 is
// written as 03.
std::tm Noon() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 14;
  t.tm_min = 7;
  t.tm_sec = 9;
  return t;
}

// Works on the document classes directly, without recorded pages, so no platform is started.
// Notices collect in notices_ through a handler that points to the fixture and is removed in
// TearDown.
class PdfWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    notices_.clear();
    SetPdfNotice([this](const std::string& s) { notices_.push_back(s); });
    dir_ = std::filesystem::temp_directory_path() /
           ("tarn_pdf_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    SetPdfNotice(nullptr);
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }
  // Saves under the test's directory and answers the file's bytes, so that a test can go on to
  // compare single objects.
  std::string Save(TPdfDoc& doc, const std::string& name) {
    doc.SetFileName(Path(name));
    EXPECT_TRUE(doc.Save());
    return ReadFile(Path(name));
  }
  // qpdf --check passes with no warning at all.
  void ExpectClean(const std::string& path) {
    if (!testing::HaveTool("qpdf")) GTEST_SKIP() << "qpdf not installed";
    std::string out;
    int rc = Shell("qpdf --check '" + path + "'", &out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
  }
  std::string Info(const std::string& path) {
    std::string out;
    EXPECT_EQ(Shell("pdfinfo -enc UTF-8 '" + path + "'", &out), 0) << out;
    return out;
  }

  std::vector<std::string> notices_;
  std::filesystem::path dir_;
};

TEST_F(PdfWriterTest, EmptyDocumentHasTheSixObjectSkeleton) {
  std::tm t = Noon();
  // No page is asked for, yet the saved file has one A4 page, as the objects below show.
  TPdfDoc doc("Tarn", &t);
  std::string pdf = Save(doc, "empty.pdf");
  EXPECT_EQ(pdf.substr(0, 10), "%PDF-1.4\r\n");
  EXPECT_EQ(ObjectText(pdf, 1), "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n>>");
  EXPECT_EQ(ObjectText(pdf, 2),
            "<<\r\n/Producer (Tarn)\r\n/CreationDate (D:20260305140709)\r\n>>");
  EXPECT_EQ(ObjectText(pdf, 3), "<<\r\n/Type /Pages\r\n/Kids [4 0 R ]\r\n/Count 1\r\n>>");
  EXPECT_EQ(ObjectText(pdf, 4),
            "<<\r\n/Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 595 842 ]\r\n"
            "/Resources 5 0 R\r\n/Contents [6 0 R ]\r\n>>");
  EXPECT_EQ(ObjectText(pdf, 5),
            "<<\r\n/Font <<\r\n>>\r\n/XObject <<\r\n>>\r\n/ProcSet [/PDF /Text /ImageC ]\r\n>>");
  EXPECT_EQ(ObjectText(pdf, 6), "<<\r\n/Length 0\r\n>>\r\nstream\r\n\r\nendstream");
  // ObjectText answers an empty string for a number that is not in the file, which proves that 6
  // is the last.
  EXPECT_EQ(ObjectText(pdf, 7), "");

  std::vector<std::string> lines;
  std::vector<size_t> offsets = XrefOffsets(pdf, &lines);
  // Six objects and the free entry 0, which opens the table.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "0000000000 65535 f\r\n");
  for (size_t i = 1; i < lines.size(); i++) {
    // An entry is 20 bytes long: ten digits of offset and these ten characters. Readers find
    // entries by this fixed length, so the two-byte line end matters.
    EXPECT_EQ(lines[i].substr(10), " 00000 n\r\n");
    // The offset must point at the first digit of the object's number. The compared length is the
    // digits plus the 6 characters of " 0 obj".
    EXPECT_EQ(pdf.compare(offsets[i], std::to_string(i).size() + 6, std::to_string(i) + " 0 obj"), 0)
        << "object " << i;
  }
  // Size is the highest object number plus one.
  EXPECT_NE(pdf.find("trailer\r\n<<\r\n/Root 1 0 R\r\n/Info 2 0 R\r\n/Size 7\r\n>>\r\nstartxref\r\n"),
            std::string::npos);
  EXPECT_EQ(pdf.substr(pdf.size() - 7), "%%EOF\r\n");
  ExpectClean(Path("empty.pdf"));
}

TEST_F(PdfWriterTest, Escapes) {
  struct Case { const char* in; const char* out; };
  const Case texts[] = {
      {"a(b)c\\", "a\\(b\\)c\\\\"},
      {"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
      {"\xF1\x01 ok", "\xF1\x01 ok"},
  };
  for (const Case& c : texts) {
    SCOPED_TRACE(c.in);
    // Text gets a backslash before parentheses and backslashes and short escapes for five control
    // characters; other bytes, such as F1 and 01, pass unchanged.
    EXPECT_EQ(EscapeText(c.in), c.out);
  }
  const Case names[] = {
      {"Arial Bold", "Arial#20Bold"},
      {"Arial Bold Italic", "Arial#20Bold#20Italic"},
      {"a#b%c(d)e/f<g>h[i]j{k}l", "a#23b#25c#28d#29e#2Ff#3Cg#3Eh#5Bi#5Dj#7Bk#7Dl"},
      {"\x7F\x80\xFF\x1F!~", "#7F#80#FF#1F!~"},
  };
  for (const Case& c : names) {
    SCOPED_TRACE(c.in);
    // Names use # and two hex digits for the PDF delimiters, for # and % and for bytes outside the
    // printable range. The characters at the ends of that range, ! and ~, stay as they are.
    EXPECT_EQ(EscapeName(c.in), c.out);
  }
  TPdfTextValue text("a(b)c\\");
  TPdfOutput out;
  text.WriteToFile(out);
  // The value escapes its text and then adds the enclosing parentheses.
  EXPECT_EQ(out.memory(), "(a\\(b\\)c\\\\)");
}

TEST_F(PdfWriterTest, NumbersAndDates) {
  EXPECT_EQ(FormatReal(72), "72.0000");
  EXPECT_EQ(FormatReal(769.5), "769.5000");
  EXPECT_EQ(FormatReal(-28.33594), "-28.3359");
  // Rounds to zero and must lose its sign; plain printf formatting would give -0.0000.
  EXPECT_EQ(FormatReal(-0.00001), "0.0000");
  EXPECT_EQ(PdfDate(Noon()), "D:20260305140709");
  TPdfIntValue neg(-42);
  TPdfOutput out;
  neg.WriteToFile(out);
  EXPECT_EQ(out.memory(), "-42");
}

TEST_F(PdfWriterTest, StreamsOver64BytesAreDeflated) {
  // 64 and 65 sit on both sides of the limit; 200000 tries a large stream.
  for (size_t size : {64u, 65u, 200000u}) {
    SCOPED_TRACE(size);
    std::tm t = Noon();
    TPdfDoc doc("Tarn", &t);
    doc.NewPage(4, false);
    std::string data;
    for (size_t i = 0; i < size; i++) data += char('a' + i % 7);
    doc.Emit(data);
    std::string pdf = Save(doc, "s.pdf");
    std::string body = ObjectText(pdf, 6);
    bool deflated = body.find("/Filter /FlateDecode") != std::string::npos;
    EXPECT_EQ(deflated, size > 64);
    if (!deflated) {
      EXPECT_NE(body.find("/Length 64\r\n"), std::string::npos);
    }
    // StreamData undoes the compression, so the same comparison serves both forms.
    EXPECT_EQ(StreamData(pdf, 6), data);
    ExpectClean(Path("s.pdf"));
  }
}

TEST_F(PdfWriterTest, RegisteringTwiceKeepsTheFirstNumber) {
  TPdfXref xref;
  auto* dict = new TPdfDictValue(&xref);
  EXPECT_EQ(xref.AddObject(dict), 1);
  // The second call answers the number already given, adds no slot and leaves one notice.
  EXPECT_EQ(xref.AddObject(dict), 1);
  // Slot 0 counts as well, so one object makes the size 2.
  EXPECT_EQ(xref.size(), 2u);
  EXPECT_EQ(xref.GetObject(1), dict);
  EXPECT_EQ(xref.GetObject(2), nullptr);
  EXPECT_EQ(xref.GetObject(-1), nullptr);
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0], "void TPdfXref::AddObject( TPdfObject * pPdfObject )");
}

TEST_F(PdfWriterTest, DictionaryEntriesAndReferences) {
  TPdfXref xref;
  TPdfDictValue* target = xref.Register(std::make_unique<TPdfDictValue>(&xref));
  TPdfDictValue dict(&xref);
  dict.AddInt("A", 1);
  dict.AddName("B", "x");
  // The entries go from A, B to B, A; adding T and removing B then leaves A, T, the order that is
  // written.
  dict.AddInt("A", 2);  // replaced, and moved to the end
  dict.AddRef("T", target);
  // Find follows the reference to the object itself, while the file gets its number as 1 0 R.
  EXPECT_EQ(dict.Find("T"), target);
  EXPECT_EQ(dict.Find("missing"), nullptr);
  dict.Remove("B");
  TPdfOutput out;
  dict.WriteToFile(out);
  EXPECT_EQ(out.memory(), "<<\r\n/A 2\r\n/T 1 0 R\r\n>>");
  // The base classes' versions do no work of their own here: they send their signature as a
  // notice, and GetObject answers null.
  TPdfObject base;
  TPdfOutput o2;
  base.InternalWriteToFile(o2);
  TPdfObjectMgr mgr;
  EXPECT_EQ(mgr.GetObject(1), nullptr);
  EXPECT_EQ(notices_, (std::vector<std::string>{
                          "virtual void TPdfObject::InternalWriteToFile( FHANDLE )",
                          "virtual TPdfObject * TPdfObjectMgr::GetObject( LONG )"}));
}

TEST_F(PdfWriterTest, PageSizesAndInfoAsReadersSeeThem) {
  if (!testing::HaveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils not installed";
  std::tm t = Noon();
  TPdfDoc doc("Tarn demo", &t);
  doc.SetInfo("Creator", "Tarn demo");
  doc.SetInfo("Title", "Informe a\xF1o \x80 \xBF");
  doc.NewPage(4, false);
  doc.NewPage(4, true);
  // The size has to be set before NewPage, which uses it when the paper number is 0. 100 mm are
  // 283.465 points and 150 mm 425.197.
  doc.SetPageSize(100 / 25.4 * 72, 150 / 25.4 * 72);
  doc.NewPage(0, false);
  Save(doc, "sizes.pdf");
  std::string info = Info(Path("sizes.pdf"));
  EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Producer:        Tarn demo"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         Tarn demo"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Informe a\xC3\xB1o \xE2\x82\xAC \xC2\xBF"), std::string::npos)
      << info;
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  std::string out;
  // Without a page range pdfinfo gives the size of the first page alone.
  Shell("pdfinfo -f 1 -l 3 '" + Path("sizes.pdf") + "'", &out);
  EXPECT_NE(out.find("Page    2 size:  842 x 595 pts"), std::string::npos) << out;
  EXPECT_NE(out.find("Page    3 size:  283.465 x 425.197 pts"), std::string::npos) << out;
  ExpectClean(Path("sizes.pdf"));
}

TEST_F(PdfWriterTest, FailedSavesLeaveNoFile) {
  std::tm t = Noon();
  {
    TPdfDoc doc("Tarn", &t);
    EXPECT_FALSE(doc.Save());  // no name
    doc.SetFileName(Path("no/such/dir/x.pdf"));
    EXPECT_FALSE(doc.Save());
  }
  // A file-size limit makes the writes fail part way through.
  std::string path = Path("big.pdf");
  // The size limit holds for a whole process and its hard part cannot be raised again without
  // privileges, so it is set in a child and the test process keeps its own.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that Save can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &lim);
    TPdfDoc doc("Tarn", &t);
    doc.NewPage(4, false);
    std::string noise;
    uint32_t x = 1;
    // The top byte of the generator is close to random, so deflate cannot shrink the 100000 bytes
    // below the limit of 4096.
    for (int i = 0; i < 100000; i++) noise += char((x = x * 1103515245 + 12345) >> 24);
    doc.Emit(noise);
    doc.SetFileName(path);
    bool saved = doc.Save();
    // _exit ends the child without the test runner's own cleanup and reports. Its status is 0 when
    // Save failed and the partial file is gone.
    _exit(!saved && !std::filesystem::exists(path) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal has no valid exit status, so both conditions are checked.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace tarn::pdf
