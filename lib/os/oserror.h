// The Win32 error codes the file layer reports (last file error, FERROR,
// OSCODE), and the errno each POSIX failure stands for.
#pragma once

#include <cstdint>

namespace tarn {

enum : uint16_t {
  OSERR_FILE_NOT_FOUND = 2,
  OSERR_PATH_NOT_FOUND = 3,
  OSERR_TOO_MANY_OPEN_FILES = 4,
  OSERR_ACCESS_DENIED = 5,
  OSERR_INVALID_HANDLE = 6,
  OSERR_NOT_ENOUGH_MEMORY = 8,
  OSERR_NOT_SAME_DEVICE = 17,
  OSERR_WRITE_PROTECT = 19,
  OSERR_GEN_FAILURE = 31,
  OSERR_SHARING_VIOLATION = 32,
  OSERR_LOCK_VIOLATION = 33,
  OSERR_FILE_EXISTS = 80,
  OSERR_INVALID_PARAMETER = 87,
  OSERR_DISK_FULL = 112,
  OSERR_NEGATIVE_SEEK = 131,
  OSERR_DIR_NOT_EMPTY = 145,
  OSERR_NOT_LOCKED = 158,
  OSERR_FILENAME_TOO_LONG = 206,
};

// Unlisted errno values become OSERR_GEN_FAILURE.
uint16_t osCodeFromErrno(int err);

}  // namespace tarn
