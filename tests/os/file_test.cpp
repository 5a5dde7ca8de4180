/*
 * Checks a file layer that gives Windows-style results on a POSIX system: 16-bit and 32-bit
 * transfers, seeking, open flags, renaming, names in code page 1252 and Win32 error codes. Most
 * tests work on files in a temporary directory; the others use a pipe, a device or the host name.
 * Operations report failure through their return value, and LastFileError, read straight
 * afterwards, gives the reason.
 */
#include "lib/os/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "lib/os/directory.h"
#include "lib/os/oserror.h"
#include "tests/os/tempdir.h"

namespace tarn {
namespace {

using FileLayerTest = TempDirTest;

TEST_F(FileLayerTest, WriteSeekReadRoundTrip) {
  FileHandle h = CreateFile(path("a.bin").c_str(), 0);
  ASSERT_NE(h, kNoFile);
  EXPECT_EQ(WriteFile16(h, "hello world", 11), 11);
  // The third argument picks the origin: 0 is the start, 1 the current position, 2 the end. The
  // read leaves the position at 11, so moving by -5 gives 6.
  EXPECT_EQ(SeekFile(h, 6, 0), 6);
  char buf[16] = {};
  EXPECT_EQ(ReadFile16(h, buf, sizeof buf), 5);  // fewer only at the end of the file
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(SeekFile(h, -5, 1), 6);
  EXPECT_EQ(SeekFile(h, 0, 2), 11);
  EXPECT_EQ(LastFileError(), 0);
  EXPECT_TRUE(CloseFile(h));
}

TEST_F(FileLayerTest, AFullSixteenBitReadIsNotAnError) {
  std::vector<char> data(70000, 'x');
  writeText("big", std::string(data.begin(), data.end()));
  FileHandle h = OpenFile(path("big").c_str(), 0);
  ASSERT_NE(h, kNoFile);
  // 65535 is the largest 16-bit count and has the same bits as a 16-bit -1, so a full read must
  // stay distinct from the failure value.
  EXPECT_EQ(ReadFile16(h, data.data(), 65535), 65535);
  EXPECT_EQ(LastFileError(), 0);
  CloseFile(h);
  EXPECT_EQ(ReadFile16(h, data.data(), 10), -1);
  EXPECT_EQ(LastFileError(), OSERR_INVALID_HANDLE);
}

TEST_F(FileLayerTest, ZeroCountWritesNothingAndTruncationIsItsOwnOperation) {
  FileHandle h = CreateFile(path("t").c_str(), 0);
  ASSERT_EQ(WriteFile16(h, "0123456789", 10), 10);
  SeekFile(h, 4, 0);
  // DOS treats a write of zero bytes as a request to cut the file at the current position. Here it
  // leaves all ten bytes, and TruncateFile does the cutting, at position 4.
  EXPECT_EQ(WriteFile16(h, "", 0), 0);
  EXPECT_EQ(readText("t"), "0123456789");
  EXPECT_TRUE(TruncateFile(h));
  EXPECT_EQ(readText("t"), "0123");
  CloseFile(h);
}

TEST_F(FileLayerTest, WritesOfAnySizeGoOutWhole) {
  // 200000 bytes are more than a 16-bit count can express, so a count cut to 16 bits would show.
  std::vector<char> data(200000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7);
  FileHandle h = CreateFile(path("w").c_str(), 0);
  EXPECT_EQ(WriteFile32(h, data.data(), uint32_t(data.size())), int64_t(data.size()));
  SeekFile(h, 0, 0);
  std::vector<char> back(data.size());
  EXPECT_EQ(ReadFile32(h, back.data(), uint32_t(back.size())), int64_t(back.size()));
  EXPECT_EQ(back, data);
  CloseFile(h);
}

TEST_F(FileLayerTest, OffsetsBeyondFourGigabytes) {
  FileHandle h = CreateFile(path("sparse").c_str(), 0);
  // Five gigabytes and three bytes, an offset that does not fit in 32 bits. Only one byte is
  // written, so a file system with sparse files stores very little.
  const int64_t far = (int64_t(5) << 30) + 3;
  EXPECT_EQ(SeekFile(h, far, 0), far);
  ASSERT_EQ(WriteFile16(h, "z", 1), 1);
  EXPECT_EQ(SeekFile(h, 0, 2), far + 1);
  EXPECT_EQ(SeekFile(h, far, 0), far);
  char c = 0;
  EXPECT_EQ(ReadFile16(h, &c, 1), 1);
  EXPECT_EQ(c, 'z');
  CloseFile(h);
}

TEST_F(FileLayerTest, SeekFailures) {
  FileHandle h = CreateFile(path("s").c_str(), 0);
  EXPECT_EQ(SeekFile(h, -1, 0), -1);
  EXPECT_EQ(LastFileError(), OSERR_NEGATIVE_SEEK);
  EXPECT_EQ(SeekFile(h, 0, 3), -1);
  EXPECT_EQ(LastFileError(), OSERR_INVALID_PARAMETER);
  // Moving by 0 from the current position reads it back: the two failed seeks did not move it.
  EXPECT_EQ(SeekFile(h, 0, 1), 0);  // position unchanged
  CloseFile(h);
}

// A missing last part is a file not found; a parent that is missing, or is a plain file, is a path
// not found. A directory exists but cannot be opened as a file, so access is denied.
TEST_F(FileLayerTest, OpenFailuresGiveWin32Codes) {
  writeText("plain", "x");
  mkdir(path("sub").c_str(), 0755);
  // The last part alone has kMaxFileName characters, so with the directory in front the whole name
  // is over the limit.
  std::string tooLong = path(std::string(kMaxFileName, 'n'));
  struct Case {
    std::string name;
    uint16_t code;
  } cases[] = {
      {path("missing"), OSERR_FILE_NOT_FOUND},
      {path("plain/inner"), OSERR_PATH_NOT_FOUND},
      {path("nodir/inner"), OSERR_PATH_NOT_FOUND},
      {path("nodir/deeper/inner"), OSERR_PATH_NOT_FOUND},
      {path("sub"), OSERR_ACCESS_DENIED},
      {tooLong, OSERR_FILENAME_TOO_LONG},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenFile(c.name.c_str(), OPEN_READWRITE), kNoFile) << c.name;
    EXPECT_EQ(LastFileError(), c.code) << c.name;
  }
  EXPECT_EQ(CreateFile(path("sub").c_str(), 0), kNoFile);
  EXPECT_EQ(LastFileError(), OSERR_ACCESS_DENIED);
  EXPECT_EQ(CreateFile(path("nodir/new").c_str(), 0), kNoFile);
  EXPECT_EQ(LastFileError(), OSERR_PATH_NOT_FOUND);
  EXPECT_EQ(CreateFile(tooLong.c_str(), 0), kNoFile);
  EXPECT_EQ(LastFileError(), OSERR_FILENAME_TOO_LONG);
  // The long name must be refused, not shortened to the limit and created under another name.
  EXPECT_FALSE(std::filesystem::exists(tooLong.substr(0, kMaxFileName)));
}

TEST_F(FileLayerTest, AccessFollowsTheOpenFlags) {
  writeText("f", "data");
  FileHandle ro = OpenFile(path("f").c_str(), 0);
  EXPECT_EQ(WriteFile16(ro, "x", 1), -1);
  EXPECT_EQ(LastFileError(), OSERR_ACCESS_DENIED);
  EXPECT_FALSE(TruncateFile(ro));
  // Opening for writing does not empty the file, so the single D replaces the first byte and the
  // rest of the text stays.
  FileHandle wo = OpenFile(path("f").c_str(), OPEN_WRITE);
  char c;
  EXPECT_EQ(ReadFile16(wo, &c, 1), -1);
  EXPECT_EQ(LastFileError(), OSERR_ACCESS_DENIED);
  EXPECT_EQ(WriteFile16(wo, "D", 1), 1);
  CloseFile(ro);
  CloseFile(wo);
  EXPECT_EQ(readText("f"), "Data");
}

TEST_F(FileLayerTest, CreateTruncatesAndHonoursTheReadOnlyAttribute) {
  writeText("old", "previous contents");
  FileHandle h = CreateFile(path("old").c_str(), 0);
  ASSERT_NE(h, kNoFile);
  CloseFile(h);
  EXPECT_EQ(readText("old"), "");

  h = CreateFile(path("ro").c_str(), FILE_ATTR_READONLY);
  ASSERT_NE(h, kNoFile);
  EXPECT_EQ(WriteFile16(h, "ok", 2), 2);  // the creating handle still writes
  CloseFile(h);
  struct stat st;
  ASSERT_EQ(stat(path("ro").c_str(), &st), 0);
  // The mode bits are examined directly, because root could open the file for writing whatever
  // they say.
  EXPECT_EQ(st.st_mode & 0222, 0u);
}

TEST_F(FileLayerTest, CloseErrorWinsInLastFileError) {
  FileHandle h = CreateFile(path("c").c_str(), 0);
  EXPECT_TRUE(CloseFile(h));
  // The handle is already closed. A failed close reports 0xFFFF and not the invalid-handle code
  // that other operations give.
  EXPECT_FALSE(CloseFile(h));
  EXPECT_EQ(LastFileError(), 0xFFFF);
  EXPECT_FALSE(CloseFile(kNoFile));
  SeekFile(kNoFile, 0, 0);  // the next operation starts clean
  EXPECT_EQ(LastFileError(), OSERR_INVALID_HANDLE);
}

TEST_F(FileLayerTest, DeleteAndRename) {
  EXPECT_FALSE(DeleteFile(path("none").c_str()));
  // A failed delete also reports 0xFFFF, whereas a failed rename gives a specific code.
  EXPECT_EQ(LastFileError(), 0xFFFF);

  writeText("a", "A");
  writeText("b", "B");
  // POSIX rename would silently replace b; this layer must refuse and leave its contents alone.
  EXPECT_FALSE(RenameFile(path("a").c_str(), path("b").c_str()));
  EXPECT_EQ(LastFileError(), OSERR_FILE_EXISTS);
  EXPECT_EQ(readText("b"), "B");
  EXPECT_FALSE(RenameFile(path("none").c_str(), path("c").c_str()));
  EXPECT_EQ(LastFileError(), OSERR_FILE_NOT_FOUND);
  EXPECT_TRUE(RenameFile(path("a").c_str(), path("c").c_str()));
  EXPECT_EQ(readText("c"), "A");

  // A file another handle holds open is neither deleted nor renamed.
  FileHandle h = OpenFile(path("c").c_str(), 0);
  // POSIX lets an open file be unlinked or renamed, so the refusal has to come from the layer
  // itself. After CloseFile the same delete succeeds.
  EXPECT_FALSE(DeleteFile(path("c").c_str()));
  EXPECT_FALSE(RenameFile(path("c").c_str(), path("d").c_str()));
  EXPECT_EQ(LastFileError(), OSERR_SHARING_VIOLATION);
  CloseFile(h);
  EXPECT_TRUE(DeleteFile(path("c").c_str()));
  EXPECT_FALSE(std::filesystem::exists(path("c")));
}

TEST_F(FileLayerTest, NamesReachTheOsAsUtf8) {
  // The caller's name has the single byte F1, and the file on disk must carry the two bytes C3 B1.
  // Listing the directory converts the name back.
  std::string ansi = path("a\xF1o.txt");
  FileHandle h = CreateFile(ansi.c_str(), 0);
  ASSERT_NE(h, kNoFile);
  CloseFile(h);
  EXPECT_TRUE(std::filesystem::exists(path("a\xC3\xB1o.txt")));
  std::vector<DirectoryEntry> entries;
  ASSERT_TRUE(ReadDirectory(dir_.c_str(), entries));
  ASSERT_EQ(entries.size(), 3u);  // ".", ".." and the file
  EXPECT_EQ(entries[2].name, "a\xF1o.txt");
}

TEST_F(FileLayerTest, TrailingBlanksAndPointsAreIgnoredAsOnWindows) {
  writeText("datos.txt", "d");
  for (const char* name : {"datos.txt", "datos.txt   ", "datos.txt.", "datos.txt . "}) {
    FileHandle h = OpenFile(path(name).c_str(), 0);
    EXPECT_NE(h, kNoFile) << "[" << name << "]";
    CloseFile(h);
  }
  EXPECT_TRUE(DeleteFile(path("datos.txt  ").c_str()));
  // A last part of points only keeps them: ".." is the parent directory.
  EXPECT_EQ(OpenFile(path("..").c_str(), 0), kNoFile);
  EXPECT_EQ(LastFileError(), OSERR_ACCESS_DENIED);
  // With its blanks dropped the last part is empty, which leaves the directory.
  EXPECT_EQ(OpenFile(path("   ").c_str(), 0), kNoFile);
  EXPECT_EQ(LastFileError(), OSERR_ACCESS_DENIED);  // the directory itself
}

TEST(FileLayer, DiskFullReturnsThePartialCountAndSaysWhy) {
  // On Linux every write to this device fails for lack of space. The result is the count written
  // so far, 0, rather than -1, so a caller has to compare it with the count requested.
  FileHandle h = OpenFile("/dev/full", OPEN_WRITE);
  if (h == kNoFile) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(WriteFile16(h, "abc", 3), 0);
  EXPECT_EQ(LastFileError(), OSERR_DISK_FULL);
  CloseFile(h);
}

TEST_F(FileLayerTest, AFifoWithoutAWriterNeverBlocks) {
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  // A plain POSIX open of a fifo for reading waits until a writer appears; this one must return at
  // once.
  FileHandle h = OpenFile(path("fifo").c_str(), 0);
  ASSERT_NE(h, kNoFile);
  char buf[8];
  EXPECT_EQ(ReadFile16(h, buf, sizeof buf), 0);  // nothing to read, at once
  CloseFile(h);
  FileHandle w = OpenFile(path("fifo").c_str(), OPEN_WRITE);  // returns too, whatever it answers
  if (w != kNoFile) CloseFile(w);
}

// A pipe hands over whatever has arrived, so a single system read may return 1000 bytes.
// ReadFile16 must go on until it has the 5000 requested, from the first a to the last e. The
// pipe's descriptor is used directly as a file handle.
TEST(FileLayer, ReadsLoopOverPartialTransfers) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::thread writer([&] {
    for (int i = 0; i < 5; ++i) {
      std::string piece(1000, char('a' + i));
      ASSERT_EQ(write(fds[1], piece.data(), piece.size()), 1000);
      usleep(2000);  // lets the reader see a short read
    }
    // Closing the write end is what lets the last read return 0 instead of waiting for more data.
    close(fds[1]);
  });
  std::vector<char> buf(6000);
  EXPECT_EQ(ReadFile16(fds[0], buf.data(), 5000), 5000);
  EXPECT_EQ(buf[0], 'a');
  EXPECT_EQ(buf[4999], 'e');
  writer.join();
  EXPECT_EQ(ReadFile16(fds[0], buf.data(), 10), 0);  // end of the pipe
  CloseFile(fds[0]);
}

TEST(FileLayer, ComputerNameIsPaddedToFifteen) {
  // Room for the longest accepted name, 32 characters, and its terminator.
  char name[33];
  ComputerName(name);
  EXPECT_GE(strlen(name), 15u);
  EXPECT_LE(strlen(name), 32u);
}

}  // namespace
}  // namespace tarn
