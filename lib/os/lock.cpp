/*
 * Locks and unlocks byte ranges of an open file with open-file-description locks, and keeps a list
 * of the ranges each handle holds. The list changes only after the system call succeeds, so the
 * two stay in step.
 */
#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "lib/os/filelayer.h"
#include "lib/os/oserror.h"

namespace tarn {

// Ranges are half open: 0 for 10 bytes and 10 for 5 bytes touch but do not overlap.
static bool overlaps(const LockedRange& r, uint64_t offset, uint64_t length) {
  return offset < r.offset + r.length && r.offset < offset + length;
}

static bool setLock(int fd, short type, uint64_t offset, uint64_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(offset);
  fl.l_len = off_t(length);
  if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
  setOsError(errno == EAGAIN || errno == EACCES ? uint16_t(OSERR_LOCK_VIOLATION)
                                                : osCodeFromErrno(errno));
  return false;
}

bool LockRegion(FileHandle h, uint64_t offset, uint64_t length, bool unlock) {
  clearFileError();
  int fd = descriptorOf(h);
  if (fd < 0) return false;
  // The share-mode bytes stay out of reach; an empty range locks nothing.
  if (length == 0 || offset >= kShareLockBase || length > kShareLockBase - offset) {
    setOsError(OSERR_INVALID_PARAMETER);
    return false;
  }
  HandleState* s = handleState(fd);
  if (!s) return false;
  auto& held = s->locks;
  if (unlock) {
    // Only a range locked with the same offset and length can be released, not a part of it.
    auto it = std::find_if(held.begin(), held.end(), [&](const LockedRange& r) {
      return r.offset == offset && r.length == length;
    });
    if (it == held.end()) {
      setOsError(OSERR_NOT_LOCKED);
      return false;
    }
    if (!setLock(fd, F_UNLCK, offset, length)) return false;
    held.erase(it);
    return true;
  }
  // The system does not report a conflict between locks of one handle, so the list has to.
  for (const LockedRange& r : held) {
    if (overlaps(r, offset, length)) {
      setOsError(OSERR_LOCK_VIOLATION);
      return false;
    }
  }
  // A write lock needs write access, so a read-only handle takes a read lock.
  if (!setLock(fd, s->access == O_RDONLY ? F_RDLCK : F_WRLCK, offset, length)) return false;
  held.push_back({offset, length});
  return true;
}

}  // namespace tarn
