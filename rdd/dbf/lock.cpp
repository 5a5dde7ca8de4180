// Record, file and header locks of shared tables.
//
// Lock places, byte offsets far beyond any data (1 byte each unless said):
//
//   OFFSET                  LENGTH         FILE   MEANING
//   1,000,000,000           1              .dbf   header lock: append, header rewrite
//   1,000,000,000           1              .dbt   header lock: memo append or rewrite
//   1,000,000,000 + n       1              .dbf   record n
//   1,000,000,001           1,000,000,000  .dbf   the whole file (every record place)
//
// Locks belong to the handle (open-file-description locks), so two areas of one
// process exclude each other as two processes do.
#include <time.h>

#include <algorithm>

#include "rdd/dbf/dbf.h"
#include "rdd/registry.h"

namespace tarn::dbf {
namespace {

void pause() {
  timespec t{0, 1000000};  // 1 ms between tries
  nanosleep(&t, nullptr);
}

void dropRecord(DbfArea* a, uint32_t n) {
  auto it = std::find(a->locks.begin(), a->locks.end(), n);
  if (it == a->locks.end()) return;
  LockRegion(a->file, kLockBase + n, 1, true);
  a->locks.erase(it);
}

void dropAllRecords(DbfArea* a) {
  for (uint32_t n : a->locks) LockRegion(a->file, kLockBase + n, 1, true);
  a->locks.clear();
}

void reread(DbfArea* a) {
  if (a->positioned) a->valid = false;
  else SELF(a, goTo, a->recno);
}

}  // namespace

void headerLock(FileHandle h) {
  while (!LockRegion(h, kLockBase, 1, false)) {
    rddIdle();
    pause();
  }
}

void headerUnlock(FileHandle h) { LockRegion(h, kLockBase, 1, true); }

bool isLocked(DbfArea* a, uint32_t record) {
  return std::find(a->locks.begin(), a->locks.end(), record) != a->locks.end();
}

uint16_t lock(WorkArea* w, LockInfo* info) {
  DbfArea* a = self(w);
  if (info->method == LOCK_FILE) {
    if (!a->shared || a->fileLocked) {
      info->result = 1;
      return 0;
    }
    uint16_t r = resolve(a);
    if (r) return r;
    if (!a->locks.empty()) {
      if ((r = SELF(a, goCold))) return r;
      dropAllRecords(a);
    }
    a->fileLocked = LockRegion(a->file, kFileLockOffset, kFileLockLength, false);
    info->result = a->fileLocked;
    reread(a);
    return 0;
  }
  if (info->method != LOCK_RECORD && info->method != LOCK_ADD) return 0;
  uint16_t r = resolve(a);
  if (r) return r;
  uint32_t n = info->record ? info->record : a->recno;
  if (info->record && a->shared && n > a->count) recount(a);
  if (info->record && n > a->count) {
    info->result = 0;
    return 0;
  }
  // exclusive use, a lock already held, or the whole file locked (which covers it)
  if (!a->shared || isLocked(a, n) || (a->fileLocked && info->method == LOCK_ADD)) {
    info->result = 1;
    return 0;
  }
  if (n == 0 || n > a->count) {
    info->result = 0;
    return 0;
  }
  bool granted = false;
  if (info->method == LOCK_RECORD) {
    if (a->fileLocked) {
      // a record lock inside the locked file is granted without touching the file range
      info->result = 1;
      return 0;
    }
    granted = LockRegion(a->file, kLockBase + n, 1, false);
    if (granted) {
      if ((r = SELF(a, goCold))) {
        LockRegion(a->file, kLockBase + n, 1, true);
        return r;
      }
      dropAllRecords(a);
      a->locks.push_back(n);
    }
  } else {
    granted = LockRegion(a->file, kLockBase + n, 1, false);
    if (granted) a->locks.push_back(n);
  }
  reread(a);
  info->result = granted;
  return 0;
}

uint16_t unlock(WorkArea* w, uint32_t record) {
  DbfArea* a = self(w);
  if (!a->shared) return 0;
  uint16_t r = 0;
  if (!a->locks.empty()) {
    r = SELF(a, goCold);
    if (record == 0) dropAllRecords(a);
    else dropRecord(a, record);
  }
  if (a->fileLocked && (record == 0 || a->locks.empty())) {
    if (!r) r = SELF(a, goCold);
    LockRegion(a->file, kFileLockOffset, kFileLockLength, true);
    a->fileLocked = false;
  }
  return r;
}

}  // namespace tarn::dbf
