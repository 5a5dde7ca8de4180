/*
 * Carries out transfers, positioning, deletion and renaming on POSIX descriptors while reporting
 * Win32-style error codes. Each public operation clears the shared error state, turns the handle
 * into a descriptor or the name into UTF-8, and then makes the system call. Reads, writes and
 * truncation also check the access kept for the handle. The sized read and write functions are
 * thin fronts of readAll and writeAll.
 */
#include "lib/os/file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lib/os/filelayer.h"
#include "lib/os/oserror.h"
#include "text/cp1252.h"

namespace tarn {

bool CloseFile(FileHandle h) {
  clearFileError();
  int fd = descriptorOf(h);
  if (fd >= 0) {
    // The state goes before the descriptor is closed, because the system may give the same number
    // to the next file opened, which would then inherit old access and locks.
    fileLayer().handles.erase(fd);
    if (close(fd) == 0) return true;
  }
  // Every failure reports 0xFFFF, even for an invalid handle, because the close error takes
  // precedence over the OS error in LastFileError.
  fileLayer().closeError = 0xFFFF;
  return false;
}

// The descriptor when the handle may read (or write); -1 with the OS error set.
static int transferDescriptor(FileHandle h, bool write) {
  int fd = descriptorOf(h);
  if (fd < 0) return -1;
  HandleState* s = handleState(fd);
  if (!s) return -1;
  if (write ? !s->canWrite : !s->canRead) {
    setOsError(OSERR_ACCESS_DENIED);
    return -1;
  }
  return fd;
}

static int64_t readAll(FileHandle h, void* buffer, size_t count) {
  clearFileError();
  int fd = transferDescriptor(h, false);
  if (fd < 0) return -1;
  char* p = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = read(fd, p + done, count - done);
    // A signal interrupted the call before any byte moved, so it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      setOsErrorFromErrno();
      return -1;
    }
    if (n == 0) break;
    done += size_t(n);
  }
  return int64_t(done);
}

static int64_t writeAll(FileHandle h, const void* buffer, size_t count) {
  clearFileError();
  int fd = transferDescriptor(h, true);
  if (fd < 0) return -1;
  const char* p = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = write(fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that moves nothing counts as a full disk; repeating it could loop forever.
    if (n == 0 || (n < 0 && (errno == ENOSPC || errno == EDQUOT))) {
      setOsError(OSERR_DISK_FULL);  // the caller still learns how much was written
      break;
    }
    if (n < 0) {
      setOsErrorFromErrno();
      return -1;
    }
    done += size_t(n);
  }
  return int64_t(done);
}

int32_t ReadFile16(FileHandle h, void* buffer, uint16_t count) {
  // A 16-bit count is at most 65535 and fits int32_t; the 32-bit variants need int64_t to keep
  // large counts apart from -1.
  return int32_t(readAll(h, buffer, count));
}
int64_t ReadFile32(FileHandle h, void* buffer, uint32_t count) {
  return readAll(h, buffer, count);
}
int32_t WriteFile16(FileHandle h, const void* buffer, uint16_t count) {
  return int32_t(writeAll(h, buffer, count));
}
int64_t WriteFile32(FileHandle h, const void* buffer, uint32_t count) {
  return writeAll(h, buffer, count);
}

bool TruncateFile(FileHandle h) {
  clearFileError();
  int fd = transferDescriptor(h, true);
  if (fd < 0) return false;
  // Seeking by 0 from the current position only reads it. ftruncate leaves the position alone, so
  // it ends up at the new end of the file.
  off_t pos = lseek(fd, 0, SEEK_CUR);
  if (pos < 0 || ftruncate(fd, pos) != 0) {
    setOsErrorFromErrno();
    return false;
  }
  return true;
}

int64_t SeekFile(FileHandle h, int64_t offset, int origin) {
  clearFileError();
  int fd = descriptorOf(h);
  if (fd < 0) return -1;
  static const int kWhence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (origin < 0 || origin > 2) {
    setOsError(OSERR_INVALID_PARAMETER);
    return -1;
  }
  off_t pos = lseek(fd, off_t(offset), kWhence[origin]);
  if (pos < 0) {
    // The origin was checked above, so EINVAL is taken to mean a position before the start of the
    // file.
    setOsError(errno == EINVAL ? uint16_t(OSERR_NEGATIVE_SEEK) : osCodeFromErrno(errno));
    return -1;
  }
  return int64_t(pos);
}

bool FlushFile(FileHandle h) {
  clearFileError();
  int fd = descriptorOf(h);
  if (fd < 0) return false;
  if (fsync(fd) != 0) {
    setOsErrorFromErrno();
    return false;
  }
  return true;
}

bool DeleteFile(const char* name) {
  clearFileError();
  std::string path;
  if (!osNameOf(name, path)) return false;
  // POSIX would unlink a file that is still open, so use through this layer is checked first.
  if (fileInUse(path) || unlink(path.c_str()) != 0) {
    setOsError(0xFFFF);
    return false;
  }
  return true;
}

bool RenameFile(const char* from, const char* to) {
  clearFileError();
  std::string src, dst;
  if (!osNameOf(from, src) || !osNameOf(to, dst)) return false;
  if (fileInUse(src)) {
    setOsError(OSERR_SHARING_VIOLATION);
    return false;
  }
  // RENAME_NOREPLACE makes the system itself refuse an existing target, in one step with the
  // rename.
  int rc = renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && errno == EINVAL) {
    // File systems without RENAME_NOREPLACE.
    struct stat st;
    // Plain rename would replace the target silently, hence this check. lstat also finds a
    // symbolic link whose own target is gone.
    if (lstat(dst.c_str(), &st) == 0) {
      setOsError(OSERR_FILE_EXISTS);
      return false;
    }
    rc = rename(src.c_str(), dst.c_str());
  }
  if (rc != 0) {
    setOsErrorFromErrno();
    return false;
  }
  return true;
}

void ComputerName(char* buffer) {
  char host[256] = {};
  // One byte less than the array is offered, so the last zero stays as terminator even if the name
  // is cut.
  if (gethostname(host, sizeof host - 1) != 0) host[0] = 0;
  std::string name = Cp1252FromUtf8(host, strlen(host)).bytes;
  if (name.size() > 32) name.resize(32);
  if (name.size() < 15) name.resize(15, ' ');
  // The terminator is copied too: at most 32 + 1 = 33 bytes, at least 16.
  memcpy(buffer, name.c_str(), name.size() + 1);
}

}  // namespace tarn
