// The file functions called as the interpreter calls them.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "lib/os/oserror.h"
#include "tests/os/tempdir.h"
#include "tests/stdlib/fixture.h"

namespace tarn::stdlib::testing {
namespace {

// Calls a native by name and unwraps its result. The helpers expect the call to answer 0, but a
// failed expectation does not stop them, so they still return a value. Handles come back as double
// and are cast to int before they are passed on.
class FileNativeTest : public NativeTest {
 protected:
  std::string path(const std::string& name) const { return temp_.path(name); }
  std::string readText(const std::string& name) const { return temp_.readText(name); }
  double number(const char* fn, const std::vector<Arg>& args) {
    EXPECT_EQ(callNative(fn, args), 0) << fn;
    Item r = result();
    EXPECT_TRUE(isNumeric(r)) << fn;
    return numberOf(r);
  }
  bool logical(const char* fn, const std::vector<Arg>& args) {
    EXPECT_EQ(callNative(fn, args), 0) << fn;
    Item r = result();
    EXPECT_TRUE(isLogical(r)) << fn;
    return r.v.i != 0;
  }
  std::string text(const char* fn, const std::vector<Arg>& args) {
    EXPECT_EQ(callNative(fn, args), 0) << fn;
    return resultText();
  }
  double ferror() { return number("FERROR", {}); }

  TempDir temp_;
};

// Each row calls one function with a missing or mistyped argument. All raise genCode 1, while
// subCode tells the function: 3201 for FOPEN up to 3214 for CURDIR. Optional arguments are checked
// too: FOPEN refuses the mode "2" given as text.
TEST_F(FileNativeTest, WrongArgumentsRaiseWithTheFunctionsCode) {
  struct BadCall {
    const char* fn;
    std::vector<Arg> args;
    uint16_t subCode;
  } cases[] = {
      {"FOPEN", {1}, 3201},
      {"FOPEN", {std::string("x"), std::string("2")}, 3201},
      {"FCREATE", {true}, 3202},
      {"FREAD", {1, 2, 3}, 3203},
      {"FREAD", {1, std::string("buf")}, 3203},
      {"FREADSTR", {1}, 3204},
      {"FWRITE", {1, 2}, 3205},
      {"FWRITE", {1, std::string("a"), std::string("1")}, 3205},
      {"FSEEK", {std::string("1"), 0}, 3206},
      {"FSEEK", {1}, 3206},
      {"FCLOSE", {Nil{}}, 3207},
      {"FERASE", {1}, 3208},
      {"FRENAME", {std::string("a")}, 3209},
      {"FILE", {}, 3210},
      {"MEMOREAD", {1}, 3211},
      {"MEMOWRIT", {std::string("a")}, 3212},
      {"DIRECTORY", {1}, 3213},
      {"DIRECTORY", {std::string("*"), 1}, 3213},
      {"CURDIR", {1}, 3214},
  };
  for (const BadCall& c : cases) {
    // The call answers 0 even when it raises; the error has to be fetched with raisedError().
    ASSERT_EQ(callNative(c.fn, c.args), 0) << c.fn;
    RaisedError e = raisedError();
    ASSERT_TRUE(e.raised) << c.fn;
    EXPECT_EQ(e.info.genCode, 1) << c.fn;
    EXPECT_EQ(e.info.subCode, c.subCode) << c.fn;
    EXPECT_EQ(e.operation, c.fn);
    EXPECT_EQ(e.subsystem, "BASE") << c.fn;
    EXPECT_TRUE(e.info.flags & ERROR_CAN_SUBSTITUTE) << c.fn;
  }
}

// Follows one file through its life. The file position carries over from step to step, so adding
// or removing a read, write or seek shifts the expected values after it.
TEST_F(FileNativeTest, HandlesCarryBytesBothWays) {
  std::string f = path("a.txt");
  double h = number("FCREATE", {f});
  ASSERT_GE(h, 0);
  EXPECT_EQ(number("FWRITE", {int(h), std::string("hola mundo")}), 10);
  // The third argument cuts the text to one byte, which makes the file "hola mundo!", 11 bytes
  // long.
  EXPECT_EQ(number("FWRITE", {int(h), std::string("!!!"), 1}), 1);
  // Origin 2 counts from the end, so offset 0 answers the size; the next call leaves the origin
  // out and counts from the start.
  EXPECT_EQ(number("FSEEK", {int(h), 0, 2}), 11);
  EXPECT_EQ(number("FSEEK", {int(h), 0}), 0);

  // FREAD fills the front of the variable passed by reference.
  Item initial = makeString("....xx", 6);
  // The holder is the variable behind the reference. The test owns it and releases it after its
  // last use.
  Item* slot = NewHolder(&initial);
  Item ref{};
  ref.type = ITEM_ITEM_REF;
  ref.v.ref = slot;
  EXPECT_EQ(number("FREAD", {int(h), ref, 4}), 4);
  EXPECT_EQ(std::string(stringChars(*slot), stringLength(*slot)), "holaxx");
  // From position 4 there are 7 bytes left, " mundo!", so the buffer and not the end of the file
  // sets the limit.
  EXPECT_EQ(number("FREAD", {int(h), ref, 100}), 6);  // at most the buffer's length
  EXPECT_EQ(std::string(stringChars(*slot), stringLength(*slot)), " mundo");
  ReleaseHolder(slot);

  EXPECT_EQ(number("FSEEK", {int(h), -1, 0}), -1);
  EXPECT_EQ(ferror(), OSERR_NEGATIVE_SEEK);
  EXPECT_EQ(number("FSEEK", {int(h), 4}), 4);
  EXPECT_EQ(number("FWRITE", {int(h), std::string(""), 0}), 0);  // an explicit 0 cuts
  EXPECT_EQ(number("FSEEK", {int(h), 0, 2}), 4);
  EXPECT_EQ(number("FWRITE", {int(h), std::string("A\0B", 3)}), 3);
  EXPECT_EQ(number("FSEEK", {int(h), 0}), 0);
  // FWRITE counted the NUL as an ordinary byte, but FREADSTR ends its text before it: the file
  // holds 7 bytes and the answer has 5.
  EXPECT_EQ(text("FREADSTR", {int(h), 10}), "holaA");
  EXPECT_TRUE(logical("FCLOSE", {int(h)}));
  EXPECT_FALSE(logical("FCLOSE", {int(h)}));
  EXPECT_EQ(ferror(), -1);
  EXPECT_EQ(readText("a.txt"), std::string("holaA\0B", 7));
}

TEST_F(FileNativeTest, OpenModesAndSharing) {
  std::string f = path("t.dbf");
  std::ofstream(f) << "keep";
  EXPECT_EQ(number("FOPEN", {path("none")}), -1);
  EXPECT_EQ(ferror(), OSERR_FILE_NOT_FOUND);
  // Without a mode the file is opened for reading only, so a write moves 0 bytes and FERROR gives
  // the reason.
  double ro = number("FOPEN", {f});
  EXPECT_EQ(number("FWRITE", {int(ro), std::string("x")}), 0);
  EXPECT_EQ(ferror(), OSERR_ACCESS_DENIED);
  EXPECT_TRUE(logical("FCLOSE", {int(ro)}));

  // While this handle is open, opening, creating and erasing are all refused. The file still reads
  // "keep" afterwards, so the refused FCREATE did not empty it.
  double excl = number("FOPEN", {f, 2 + 16});
  ASSERT_GE(excl, 0);
  EXPECT_EQ(number("FOPEN", {f, 64}), -1);
  EXPECT_EQ(ferror(), OSERR_SHARING_VIOLATION);
  EXPECT_EQ(number("FCREATE", {f}), -1);
  EXPECT_EQ(number("FERASE", {f}), -1);
  EXPECT_TRUE(logical("FCLOSE", {int(excl)}));
  EXPECT_EQ(readText("t.dbf"), "keep");

  // Mode 32 lets a second reader in but refuses an opener that also wants to write, 2 + 64.
  double denyWrite = number("FOPEN", {f, 32});
  double reader = number("FOPEN", {f, 64});
  EXPECT_GE(reader, 0);
  EXPECT_EQ(number("FOPEN", {f, 2 + 64}), -1);
  callNative("FCLOSE", {int(reader)});
  callNative("FCLOSE", {int(denyWrite)});
}

TEST_F(FileNativeTest, FilesByName) {
  std::ofstream(path("a.txt")) << "A";
  std::filesystem::create_directory(path("sub"));
  EXPECT_TRUE(logical("FILE", {path("a.txt")}));
  // Masks match without regard to case, and directories do not count as files.
  EXPECT_TRUE(logical("FILE", {path("?.TXT")}));
  EXPECT_FALSE(logical("FILE", {path("sub")}));
  EXPECT_FALSE(logical("FILE", {path("*.dbf")}));
  EXPECT_FALSE(logical("FILE", {std::string("a.txt\0x", 7)}));

  EXPECT_EQ(number("FRENAME", {path("a.txt"), path("b.txt")}), 0);
  EXPECT_EQ(number("FRENAME", {path("a.txt"), path("c.txt")}), -1);
  EXPECT_EQ(ferror(), OSERR_FILE_NOT_FOUND);
  EXPECT_EQ(number("FERASE", {path("b.txt")}), 0);
  EXPECT_EQ(number("FERASE", {path("b.txt")}), -1);
  EXPECT_FALSE(text("CURDIR", {}).empty());
}

TEST_F(FileNativeTest, MemoFilesRoundTrip) {
  std::string f = path("m.txt");
  EXPECT_TRUE(logical("MEMOWRIT", {f, std::string("line 1\r\nline 2")}));
  EXPECT_EQ(readText("m.txt"), "line 1\r\nline 2");
  EXPECT_EQ(text("MEMOREAD", {f}), "line 1\r\nline 2");
  std::ofstream(path("dos.txt")) << "old\x1A";
  // The closing 0x1A byte is left out of the text.
  EXPECT_EQ(text("MEMOREAD", {path("dos.txt")}), "old");
  // A missing file reads as empty text; FERROR is what tells it from a file that is empty.
  EXPECT_EQ(text("MEMOREAD", {path("none")}), "");
  EXPECT_EQ(ferror(), OSERR_FILE_NOT_FOUND);
  EXPECT_FALSE(logical("MEMOWRIT", {path("no/dir/m.txt"), std::string("x")}));
  // a full disk: the write fails, the close goes well, and FERROR still tells why
  EXPECT_FALSE(logical("MEMOWRIT", {std::string("/dev/full"), std::string("x")}));
  EXPECT_EQ(ferror(), OSERR_DISK_FULL);
}

// With every descriptor in use a listing cannot be read: an empty array, and FERROR
// tells it from an empty directory.
TEST_F(FileNativeTest, DirectoryWithoutDescriptorsTellsWhy) {
  std::ofstream(path("a.txt")) << "1";
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  // Only the soft limit is lowered, so the process may raise it again at the end.
  rlimit few = limit;
  few.rlim_cur = 256;  // the hard limit may be a million descriptors
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  std::vector<int> spare;
  // Takes descriptors until open fails, and keeps that errno before a later call can change it.
  for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) spare.push_back(fd);
  int why = errno;
  ASSERT_EQ(callNative("DIRECTORY", {path("*.txt")}), 0);
  Item list = result();
  callNative("FERROR", {});  // no member calls here: the sanitizer's checks need a descriptor
  Item error = result();
  // Descriptors and limit are given back before the checks, since a failing ASSERT leaves the
  // function at once.
  for (int fd : spare) close(fd);
  setrlimit(RLIMIT_NOFILE, &limit);
  ASSERT_EQ(why, EMFILE);
  ASSERT_TRUE(isArray(list));
  EXPECT_EQ(arrayLength(list), 0u);
  EXPECT_EQ(error.v.i, OSERR_TOO_MANY_OPEN_FILES);
  ASSERT_EQ(callNative("DIRECTORY", {path("*.txt")}), 0);
  EXPECT_EQ(arrayLength(result()), 1u);
  EXPECT_EQ(ferror(), 0);
}

// D adds directories and H adds names that begin with a point, while V alone lists none of the
// files. The names are compared in order, so sorting counts: .hidden.dbf, A.DBF, b.dbf.
TEST_F(FileNativeTest, DirectoryListsMatchingEntries) {
  std::ofstream(path("b.dbf")) << "12345";
  std::ofstream(path("A.DBF")) << "1";
  std::ofstream(path(".hidden.dbf")) << "";
  std::ofstream(path("c.ntx")) << "";
  std::filesystem::create_directory(path("d.dbf"));

  struct Case {
    const char* mask;
    const char* attributes;
    std::vector<std::string> names;
  } cases[] = {
      {"*.dbf", "", {"A.DBF", "b.dbf"}},
      {"*.dbf", "D", {"A.DBF", "b.dbf", "d.dbf"}},
      {"*.dbf", "H", {".hidden.dbf", "A.DBF", "b.dbf"}},
      {"*.*", "", {"A.DBF", "b.dbf", "c.ntx"}},
      {"*.*", "V", {}},
      {"z*", "", {}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(callNative("DIRECTORY", {path(c.mask), std::string(c.attributes)}), 0);
    Item list = result();
    ASSERT_TRUE(isArray(list)) << c.mask;
    std::vector<std::string> names;
    for (uint32_t i = 1; i <= arrayLength(list); ++i) {
      Item row = *arrayElement(list, i);
      ASSERT_TRUE(isArray(row));
      ASSERT_EQ(arrayLength(row), 5u);
      Item name = *arrayElement(row, 1);
      names.emplace_back(stringChars(name), stringLength(name));
    }
    EXPECT_EQ(names, c.names) << c.mask << " " << c.attributes;
  }

  ASSERT_EQ(callNative("DIRECTORY", {path("b.dbf")}), 0);
  // The columns after the name are size, date, time and attributes: 5 for "12345", a date, eight
  // characters, and empty text for an ordinary file.
  Item row = *arrayElement(result(), 1);
  EXPECT_EQ(numberOf(*arrayElement(row, 2)), 5);
  EXPECT_TRUE(isDate(*arrayElement(row, 3)));
  EXPECT_GT(arrayElement(row, 3)->v.i, 2451545);  // after 1 January 2000
  EXPECT_EQ(stringLength(*arrayElement(row, 4)), 8u);
  EXPECT_EQ(stringLength(*arrayElement(row, 5)), 0u);
}

}  // namespace
}  // namespace tarn::stdlib::testing
