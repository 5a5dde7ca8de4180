#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "lib/os/filelayer.h"
#include "lib/os/oserror.h"

namespace tarn {

// O_NONBLOCK: a FIFO with no writer opens at once instead of blocking the program;
// cleared again after the open, so reads and writes behave as usual.
static constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

static int blocking(int fd) {
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Directories are not files to the layer.
static bool refuseDirectory(int fd) {
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    setOsError(OSERR_ACCESS_DENIED);
    return true;
  }
  return false;
}

static FileHandle keep(int fd, int access, bool canRead, bool canWrite) {
  HandleState s;
  s.access = access;
  s.canRead = canRead;
  s.canWrite = canWrite;
  fileLayer().handles[fd] = s;
  return fd;
}

// A missing directory on the way is "path not found", as Windows tells it from a missing file.
static void setOpenError(const std::string& path) {
  if (errno != ENOENT) return setOsErrorFromErrno();
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  struct stat st;
  bool dirThere = stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  setOsError(dirThere ? OSERR_FILE_NOT_FOUND : OSERR_PATH_NOT_FOUND);
}

static bool isRegularFile(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

static FileHandle giveUp(int fd, uint16_t code) {
  close(fd);
  setOsError(code);
  return kNoFile;
}

FileHandle CreateFile(const char* name, uint16_t attributes) {
  clearFileError();
  std::string path;
  if (!osNameOf(name, path)) return kNoFile;
  mode_t mode = (attributes & FILE_ATTR_READONLY) ? 0444 : 0666;
  int fd = blocking(open(path.c_str(), O_RDWR | O_CREAT | kOpenFlags, mode));
  if (fd < 0) {
    setOpenError(path);
    return kNoFile;
  }
  if (refuseDirectory(fd)) return giveUp(fd, OSERR_ACCESS_DENIED);
  // Sharing first: a file others hold open is never cut.
  if (!claimSharing(fd, true, true, false, false)) return giveUp(fd, OSERR_SHARING_VIOLATION);
  // only a regular file has a length to cut; a device (a printer port, /dev/full) is written as it is
  if (isRegularFile(fd) && ftruncate(fd, 0) != 0) return giveUp(fd, osCodeFromErrno(errno));
  return keep(fd, O_RDWR, true, true);
}

FileHandle OpenFile(const char* name, uint16_t flags) {
  clearFileError();
  std::string path;
  if (!osNameOf(name, path)) return kNoFile;
  bool writeOnly = flags & OPEN_WRITE;
  bool canWrite = writeOnly || (flags & OPEN_READWRITE);
  bool canRead = !writeOnly;
  int access = canWrite ? O_RDWR : O_RDONLY;
  int fd = blocking(open(path.c_str(), access | kOpenFlags));
  if (fd < 0 && writeOnly && errno == EACCES) {
    // A write-only handle reads when it may, only to hold its share locks.
    access = O_WRONLY;
    fd = blocking(open(path.c_str(), access | kOpenFlags));
  }
  if (fd < 0) {
    setOpenError(path);
    return kNoFile;
  }
  if (refuseDirectory(fd)) return giveUp(fd, OSERR_ACCESS_DENIED);
  bool denyRead = flags & (OPEN_DENY_READ | OPEN_EXCLUSIVE);
  bool denyWrite = flags & (OPEN_EXCLUSIVE | OPEN_DENY_WRITE);
  if (!claimSharing(fd, canRead, canWrite, denyRead, denyWrite))
    return giveUp(fd, OSERR_SHARING_VIOLATION);
  return keep(fd, access, canRead, canWrite);
}

}  // namespace tarn
