// Share modes as read locks on bytes beyond every lock place: each handle
// first announces what it does and denies, then looks for other handles that
// conflict.  Of two handles opening at the same moment at least one sees the
// other, so a conflicting pair never both succeed.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "lib/os/filelayer.h"

namespace tarn {

static struct flock shareByte(short type, uint64_t which) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(kShareLockBase + which);
  fl.l_len = 1;
  return fl;
}

enum class Announced { yes, refused, unsupported };

static Announced announce(int fd, uint64_t which) {
  struct flock fl = shareByte(F_RDLCK, which);
  if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return Announced::yes;
  return errno == EAGAIN || errno == EACCES ? Announced::refused : Announced::unsupported;
}

// True when a handle other than fd's holds the byte.
static bool heldByOthers(int fd, uint64_t which) {
  struct flock fl = shareByte(F_WRLCK, which);
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

bool claimSharing(int fd, bool read, bool write, bool denyRead, bool denyWrite) {
  // A descriptor without read access cannot hold read locks: it only checks.
  bool canAnnounce = (fcntl(fd, F_GETFL) & O_ACCMODE) != O_WRONLY;
  const bool wanted[kShareLockBytes] = {read, write, denyRead, denyWrite};
  for (uint64_t which = 0; canAnnounce && which < kShareLockBytes; ++which) {
    if (!wanted[which]) continue;
    Announced a = announce(fd, which);
    if (a == Announced::refused) return false;
    // A file system without byte-range locks cannot keep share modes.
    if (a == Announced::unsupported) return true;
  }
  if (read && heldByOthers(fd, SHARE_DENYING_READ)) return false;
  if (write && heldByOthers(fd, SHARE_DENYING_WRITE)) return false;
  if (denyRead && heldByOthers(fd, SHARE_READING)) return false;
  if (denyWrite && heldByOthers(fd, SHARE_WRITING)) return false;
  return true;
}

bool fileInUse(const std::string& osName) {
  int fd = open(osName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(kShareLockBase);
  fl.l_len = off_t(kShareLockBytes);
  bool inUse = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  close(fd);
  return inUse;
}

}  // namespace tarn
