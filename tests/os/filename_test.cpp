/*
 * Checks how a file name is taken apart and how OpenWithDefaults completes and opens one: it adds
 * or forces an extension, opens, creates or appends, and may look along a search path. The opening
 * tests work on real files in a scratch directory. A failure shows as kNoFile, and the ErrorInfo
 * passed by the caller then holds the codes and the name that was tried.
 */
#include "lib/os/filename.h"

#include <gtest/gtest.h>

#include "error/errorinfo.h"
#include "lib/os/oserror.h"
#include "tests/os/tempdir.h"

namespace tarn {
namespace {

// The directory keeps its closing separator and the extension its point. Only the last point after
// the last separator starts an extension: a.b.c gives a.b and .c, dir.x/name gives none, and .. is
// a name as a whole.
TEST(SplitFileName, Parts) {
  struct Case {
    const char *in, *drive, *dir, *name, *ext;
  } cases[] = {
      {"CLIENTES", "", "", "CLIENTES", ""},
      {"  CLIENTES.DAT  ", "", "", "CLIENTES", ".DAT"},
      {"C:\\datos\\CLIENTES.DBF", "C:", "\\datos\\", "CLIENTES", ".DBF"},
      {"C:CLIENTES", "C:", "", "CLIENTES", ""},
      {"data/sub/a.b.c", "", "data/sub/", "a.b", ".c"},
      {"dir.x/name", "", "dir.x/", "name", ""},
      {"..", "", "", "..", ""},
      {"a/..", "", "a/", "..", ""},
      {"*.dbf", "", "", "*", ".dbf"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    FileNameParts p = SplitFileName(c.in);
    EXPECT_EQ(p.drive, c.drive) << c.in;
    EXPECT_EQ(p.directory, c.dir) << c.in;
    EXPECT_EQ(p.name, c.name) << c.in;
    EXPECT_EQ(p.extension, c.ext) << c.in;
  }
}

using OpenWithDefaultsTest = TempDirTest;

// Each file holds its own extension as text, so the three bytes read tell which file was opened.
TEST_F(OpenWithDefaultsTest, TheDefaultExtensionAppliesWhenMissingOrForced) {
  writeText("CLIENTES.dbf", "dbf");
  writeText("CLIENTES.DAT", "dat");
  struct Case {
    const char* name;
    uint16_t flags;
    const char* contents;
  } cases[] = {
      {"CLIENTES", 0, "dbf"},
      {"CLIENTES.DAT", 0, "dat"},
      {"CLIENTES.DAT", OPEN_FORCE_EXT, "dbf"},
  };
  for (const Case& c : cases) {
    FileHandle h = OpenWithDefaults(path(c.name).c_str(), ".dbf", c.flags, nullptr, nullptr);
    ASSERT_NE(h, kNoFile) << c.name;
    // One byte more than is read, zeroed, so that the contents end in a NUL.
    char buf[4] = {};
    ReadFile16(h, buf, 3);
    EXPECT_STREQ(buf, c.contents) << c.name;
    CloseFile(h);
  }
  // No default extension: the name alone, without a trailing point.
  writeText("PLAIN", "p");
  FileHandle h = OpenWithDefaults(path("PLAIN").c_str(), nullptr, 0, nullptr, nullptr);
  EXPECT_NE(h, kNoFile);
  CloseFile(h);
}

// genCode is 21 for a failed plain open and 20 for a failed create or append. With the flags set
// here tries goes from 1 to 2; a descriptor without them keeps its 0.
TEST_F(OpenWithDefaultsTest, FailuresFillTheErrorDescriptor) {
  struct Case {
    const char* name;
    uint16_t flags;
    uint16_t genCode, osCode;
    const char* tried;
  } cases[] = {
      {"NADA", 0, 21, OSERR_FILE_NOT_FOUND, "NADA.dbf"},
      {"no/dir/NADA", OPEN_CREATE, 20, OSERR_PATH_NOT_FOUND, "no/dir/NADA.dbf"},
      {"no/dir/NADA", OPEN_APPEND, 20, OSERR_PATH_NOT_FOUND, "no/dir/NADA.dbf"},
  };
  for (const Case& c : cases) {
    ErrorInfo info;
    info.flags = ERROR_CAN_RETRY | ERROR_CAN_DEFAULT;
    info.tries = 1;
    EXPECT_EQ(OpenWithDefaults(path(c.name).c_str(), ".dbf", c.flags, nullptr, &info), kNoFile);
    EXPECT_EQ(info.genCode, c.genCode) << c.name;
    EXPECT_EQ(info.osCode, c.osCode) << c.name;
    EXPECT_EQ(info.tries, 2) << c.name;
    EXPECT_EQ(std::string(info.filename), path(c.tried));
  }
  ErrorInfo noRetry;
  OpenWithDefaults(path("NADA").c_str(), ".dbf", 0, nullptr, &noRetry);
  EXPECT_EQ(noRetry.tries, 0);
}

TEST_F(OpenWithDefaultsTest, ASharingViolationReportsOsCode32) {
  writeText("T.dbf", "x");
  FileHandle mine = OpenWithDefaults(path("T").c_str(), ".dbf", OPEN_READWRITE | OPEN_EXCLUSIVE,
                                     nullptr, nullptr);
  ASSERT_NE(mine, kNoFile);
  ErrorInfo info;
  EXPECT_EQ(OpenWithDefaults(path("T").c_str(), ".dbf", OPEN_READWRITE, nullptr, &info), kNoFile);
  EXPECT_EQ(info.genCode, 21);
  EXPECT_EQ(info.osCode, OSERR_SHARING_VIOLATION);
  CloseFile(mine);
}

TEST_F(OpenWithDefaultsTest, AppendOpensAtTheEndOrCreates) {
  writeText("LOG.txt", "abc");
  FileHandle h = OpenWithDefaults(path("LOG").c_str(), ".txt", OPEN_APPEND | OPEN_READWRITE,
                                  nullptr, nullptr);
  ASSERT_NE(h, kNoFile);
  // Written with no seek before it, so "abcd" shows that the handle started at the end.
  WriteFile16(h, "d", 1);
  CloseFile(h);
  EXPECT_EQ(readText("LOG.txt"), "abcd");
  h = OpenWithDefaults(path("NEW").c_str(), ".txt", OPEN_APPEND | OPEN_READWRITE, nullptr, nullptr);
  ASSERT_NE(h, kNoFile);
  CloseFile(h);
  EXPECT_TRUE(std::filesystem::exists(path("NEW.txt")));
}

TEST_F(OpenWithDefaultsTest, TheSearchPathIsTriedForBareNames) {
  std::filesystem::create_directories(path("one"));
  std::filesystem::create_directories(path("two"));
  writeText("two/T.dbf", "2");
  // One entry ends without a separator and one with it. T.dbf is only in the second, so the search
  // must go on after the first.
  std::string searchPath = path("one") + ";" + path("two") + "/";
  FileHandle h = OpenWithDefaults("T", ".dbf", OPEN_USE_PATH, searchPath.c_str(), nullptr);
  ASSERT_NE(h, kNoFile);
  CloseFile(h);
  ErrorInfo info;
  // Without OPEN_USE_PATH the search path is ignored and the bare name is tried in the current
  // directory, which must hold no T.dbf.
  EXPECT_EQ(OpenWithDefaults("T", ".dbf", 0, searchPath.c_str(), &info), kNoFile);
  EXPECT_EQ(info.osCode, OSERR_FILE_NOT_FOUND);
  EXPECT_EQ(std::string(info.filename), "T.dbf");
}

}  // namespace
}  // namespace tarn
