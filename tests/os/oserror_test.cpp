/*
 * Checks osCodeFromErrno against a table of errno values and their Win32 codes; the mapping is not
 * one to one, as EACCES and EPERM both give 5.
 */
#include "lib/os/oserror.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tarn {
namespace {

TEST(OsError, ErrnoMapsToWin32Codes) {
  struct Case {
    int err;
    uint16_t code;
  } cases[] = {
      {ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4},   {EACCES, 5},        {EPERM, 5},
      {EBADF, 6},   {EROFS, 19},  {EEXIST, 80},  {ENOSPC, 112},      {ENAMETOOLONG, 206},
      {EAGAIN, 33}, {EINVAL, 87}, {ETXTBSY, 32}, {EHOSTUNREACH, 31},
  };
  for (const Case& c : cases) EXPECT_EQ(osCodeFromErrno(c.err), c.code) << "errno " << c.err;
}

}  // namespace
}  // namespace tarn
