/*
 * Tests region locks and share modes with several handles on one file, first within one process
 * and then between a parent and a forked child. A lock belongs to the handle that took it and ends
 * with an unlock of the same range, a close or the end of the process. Share modes are settled
 * when a file is opened or created. A refused call answers false or kNoFile and leaves its reason
 * in LastFileError().
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "lib/os/file.h"
#include "lib/os/oserror.h"
#include "tests/os/tempdir.h"

namespace tarn {
namespace {

// Record numbers are added to this offset. It lies far behind the end of the one-byte test files,
// as a lock needs no data under it.
constexpr uint64_t kRecordLock = 1000000000;

using LockTest = TempDirTest;

TEST_F(LockTest, TwoHandlesOfOneProcessExcludeEachOther) {
  writeText("t.dbf", "x");
  std::string f = path("t.dbf");
  FileHandle a = OpenFile(f.c_str(), OPEN_READWRITE);
  FileHandle b = OpenFile(f.c_str(), OPEN_READWRITE);
  ASSERT_TRUE(LockRegion(a, kRecordLock + 5, 1, false));
  EXPECT_FALSE(LockRegion(b, kRecordLock + 5, 1, false));
  EXPECT_EQ(LastFileError(), OSERR_LOCK_VIOLATION);
  EXPECT_TRUE(LockRegion(b, kRecordLock + 6, 1, false));
  // The file lock covers b's record.
  EXPECT_FALSE(LockRegion(a, kRecordLock + 1, 1000000000, false));
  EXPECT_TRUE(LockRegion(a, kRecordLock + 5, 1, true));
  EXPECT_TRUE(LockRegion(b, kRecordLock + 5, 1, false));
  CloseFile(a);
  CloseFile(b);
}

TEST_F(LockTest, TheRegistryRefusesOverlapsAndUnlocksOfRangesNotHeld) {
  writeText("t", "x");
  FileHandle h = OpenFile(path("t").c_str(), OPEN_READWRITE);
  // Held are bytes 100 to 109. In the table, 95 with length 6 ends at byte 100 and so overlaps by
  // one byte; an unlock must name exactly the held offset and length.
  ASSERT_TRUE(LockRegion(h, 100, 10, false));
  struct Case {
    uint64_t offset, length;
    bool unlock;
    uint16_t code;
  } refused[] = {
      {100, 10, false, OSERR_LOCK_VIOLATION},  // the same range again
      {105, 20, false, OSERR_LOCK_VIOLATION},  // overlapping
      {95, 6, false, OSERR_LOCK_VIOLATION},
      {100, 5, true, OSERR_NOT_LOCKED},        // part of a held range
      {100, 11, true, OSERR_NOT_LOCKED},
      {200, 1, true, OSERR_NOT_LOCKED},
      {300, 0, false, OSERR_INVALID_PARAMETER},
      {kShareLockBase - 1, 2, false, OSERR_INVALID_PARAMETER},  // the share bytes
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(LockRegion(h, c.offset, c.length, c.unlock)) << c.offset << "+" << c.length;
    EXPECT_EQ(LastFileError(), c.code) << c.offset << "+" << c.length;
  }
  // Bytes 110 to 114 touch the first range but do not join it, so each is unlocked by its own
  // offset and length.
  EXPECT_TRUE(LockRegion(h, 110, 5, false));  // adjacent ranges stay separate
  EXPECT_TRUE(LockRegion(h, 100, 10, true));
  EXPECT_FALSE(LockRegion(h, 100, 10, true));
  EXPECT_TRUE(LockRegion(h, 110, 5, true));
  EXPECT_TRUE(LockRegion(h, 0xFFFFFFFFull, 1, false));
  CloseFile(h);
}

TEST_F(LockTest, ReadOnlyHandlesTakeReadLocks) {
  writeText("t", "x");
  std::string f = path("t");
  FileHandle r1 = OpenFile(f.c_str(), 0);
  FileHandle r2 = OpenFile(f.c_str(), 0);
  FileHandle rw = OpenFile(f.c_str(), OPEN_READWRITE);
  // Two read-only handles share the byte, but a read/write handle asks for it alone and is refused
  // until both are closed.
  EXPECT_TRUE(LockRegion(r1, kRecordLock, 1, false));
  EXPECT_TRUE(LockRegion(r2, kRecordLock, 1, false));
  EXPECT_FALSE(LockRegion(rw, kRecordLock, 1, false));
  EXPECT_EQ(LastFileError(), OSERR_LOCK_VIOLATION);
  CloseFile(r1);
  CloseFile(r2);
  EXPECT_TRUE(LockRegion(rw, kRecordLock, 1, false));
  CloseFile(rw);
}

TEST_F(LockTest, ClosingAnotherHandleKeepsTheLock) {
  writeText("t", "x");
  std::string f = path("t");
  FileHandle owner = OpenFile(f.c_str(), OPEN_READWRITE);
  ASSERT_TRUE(LockRegion(owner, kRecordLock, 1, false));
  // POSIX record locks vanish when a process closes any descriptor of the file. Here the owner's
  // lock has to outlive the close of the other handle.
  FileHandle other = OpenFile(f.c_str(), OPEN_READWRITE);
  CloseFile(other);
  FileHandle probe = OpenFile(f.c_str(), OPEN_READWRITE);
  EXPECT_FALSE(LockRegion(probe, kRecordLock, 1, false));
  CloseFile(owner);  // closing the owner releases it
  EXPECT_TRUE(LockRegion(probe, kRecordLock, 1, false));
  CloseFile(probe);
}

struct ShareCase {
  const char* label;
  uint16_t first;   // flags of the handle already open
  uint16_t second;  // flags of the next opener; 0xFFFF = CreateFile
  bool granted;
};

class ShareModeTest : public TempDirTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ShareModeTest, SecondOpenerMeetsTheFirstOnesSharing) {
  const ShareCase& c = GetParam();
  writeText("t", "keep");
  std::string f = path("t");
  FileHandle first = OpenFile(f.c_str(), c.first);
  ASSERT_NE(first, kNoFile);
  FileHandle second = c.second == 0xFFFF ? CreateFile(f.c_str(), 0) : OpenFile(f.c_str(), c.second);
  EXPECT_EQ(second != kNoFile, c.granted);
  if (second == kNoFile) {
    EXPECT_EQ(LastFileError(), OSERR_SHARING_VIOLATION);
    EXPECT_EQ(readText("t"), "keep");  // a refused create cuts nothing
  }
  CloseFile(second);
  CloseFile(first);
  // An exclusive open is the strictest check, as a claim left behind by either handle would refuse
  // it.
  FileHandle after = OpenFile(f.c_str(), OPEN_READWRITE | OPEN_EXCLUSIVE);
  EXPECT_NE(after, kNoFile);  // nothing stays claimed after the closes
  CloseFile(after);
}

constexpr uint16_t RW = OPEN_READWRITE, WO = OPEN_WRITE, CREATE = 0xFFFF;

// The label becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores. Flags of 0 open for reading and deny nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShareModeTest,
    ::testing::Values(
        ShareCase{"shared_readers", 0, 0, true},
        ShareCase{"shared_writers", RW, RW, true},
        ShareCase{"exclusive_refuses_reader", RW | OPEN_EXCLUSIVE, 0, false},
        ShareCase{"exclusive_refuses_writer", RW | OPEN_EXCLUSIVE, WO, false},
        ShareCase{"reader_refuses_exclusive", 0, RW | OPEN_EXCLUSIVE, false},
        ShareCase{"deny_read_lets_writer_in", RW | OPEN_DENY_READ, WO, true},
        ShareCase{"deny_read_refuses_reader", RW | OPEN_DENY_READ, 0, false},
        ShareCase{"deny_write_lets_reader_in", RW | OPEN_DENY_WRITE, 0, true},
        ShareCase{"deny_write_refuses_writer", RW | OPEN_DENY_WRITE, RW, false},
        ShareCase{"writer_refuses_deny_write", WO, OPEN_DENY_WRITE, false},
        ShareCase{"create_beside_reader", 0, CREATE, true},
        ShareCase{"create_refused_by_deny_write", OPEN_DENY_WRITE, CREATE, false},
        ShareCase{"create_refused_by_exclusive", RW | OPEN_EXCLUSIVE, CREATE, false}),
    [](const auto& info) { return std::string(info.param.label); });

// Runs fn in a forked child; its result is the child's exit status.
template <typename Fn>
int inChild(Fn fn) {
  pid_t pid = fork();
  // _exit skips destructors and exit handlers, so the child does not remove the scratch directory
  // its parent still uses.
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  // An exit status holds 8 bits, so fn's codes must lie within 0 to 255; -1 stands for a child
  // that did not exit by itself.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(LockTest, AnotherProcessIsRefusedExclusiveOpenAndHeldLocks) {
  writeText("t.dbf", "x");
  std::string f = path("t.dbf");
  FileHandle h = OpenFile(f.c_str(), OPEN_READWRITE);
  ASSERT_TRUE(LockRegion(h, kRecordLock + 1, 1, false));
  CloseFile(OpenFile(f.c_str(), 0));  // closing another handle keeps h's lock

  // A failed EXPECT in the child would not reach the parent's test, so each step has its own exit
  // code: 103, for instance, means that the child got the lock h holds.
  int code = inChild([&] {
    if (OpenFile(f.c_str(), OPEN_READWRITE | OPEN_EXCLUSIVE) != kNoFile) return 100;
    if (LastFileError() != OSERR_SHARING_VIOLATION) return 101;
    FileHandle mine = OpenFile(f.c_str(), OPEN_READWRITE);
    if (mine == kNoFile) return 102;
    if (LockRegion(mine, kRecordLock + 1, 1, false)) return 103;
    if (LastFileError() != OSERR_LOCK_VIOLATION) return 104;
    if (!LockRegion(mine, kRecordLock + 2, 1, false)) return 105;
    return 0;
  });
  EXPECT_EQ(code, 0);
  // The child's locks ended with it.
  EXPECT_TRUE(LockRegion(h, kRecordLock + 2, 1, false));
  CloseFile(h);
}

TEST_F(LockTest, AnExclusiveOpenInAnotherProcessRefusesOpenAndCreate) {
  writeText("t.dbf", "x");
  std::string f = path("t.dbf");
  // ready tells the parent that the child's open is over, done lets the child end. The blocking
  // reads fix the order, without any sleep.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t pid = fork();
  if (pid == 0) {
    FileHandle mine = OpenFile(f.c_str(), OPEN_READWRITE | OPEN_EXCLUSIVE);
    char ok = mine != kNoFile ? 'y' : 'n';
    (void)!write(ready[1], &ok, 1);
    (void)!read(done[0], &ok, 1);
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  EXPECT_EQ(OpenFile(f.c_str(), 0), kNoFile);
  EXPECT_EQ(LastFileError(), OSERR_SHARING_VIOLATION);
  EXPECT_EQ(CreateFile(f.c_str(), 0), kNoFile);
  EXPECT_EQ(readText("t.dbf"), "x");
  (void)!write(done[1], &ok, 1);
  // The child does not call CloseFile; its hold ends with the process, so the parent must wait
  // before it opens the file exclusively.
  waitpid(pid, nullptr, 0);
  FileHandle h = OpenFile(f.c_str(), OPEN_READWRITE | OPEN_EXCLUSIVE);
  EXPECT_NE(h, kNoFile);
  EXPECT_TRUE(LockRegion(h, kRecordLock + 500, 1, false));
  CloseFile(h);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

}  // namespace
}  // namespace tarn
