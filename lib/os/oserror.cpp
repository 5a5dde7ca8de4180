/*
 * Maps errno values to Win32 codes in one switch, where several values may share a code.
 */
#include "lib/os/oserror.h"

#include <cerrno>

namespace tarn {

uint16_t osCodeFromErrno(int err) {
  switch (err) {
    case ENOENT: return OSERR_FILE_NOT_FOUND;
    case ENOTDIR: return OSERR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return OSERR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR: return OSERR_ACCESS_DENIED;
    case EBADF: return OSERR_INVALID_HANDLE;
    case ENOMEM: return OSERR_NOT_ENOUGH_MEMORY;
    case EXDEV: return OSERR_NOT_SAME_DEVICE;
    case EROFS: return OSERR_WRITE_PROTECT;
    case ETXTBSY: return OSERR_SHARING_VIOLATION;
    // Byte-range locks may also fail with EACCES, which means access denied here; setLock in
    // lock.cpp therefore tests for both before it calls this function.
    case EAGAIN: return OSERR_LOCK_VIOLATION;
    case EEXIST: return OSERR_FILE_EXISTS;
    case EINVAL: return OSERR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT: return OSERR_DISK_FULL;
    case ENOTEMPTY: return OSERR_DIR_NOT_EMPTY;
    case ENAMETOOLONG: return OSERR_FILENAME_TOO_LONG;
    default: return OSERR_GEN_FAILURE;
  }
}

}  // namespace tarn
