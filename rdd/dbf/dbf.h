// The DBF driver's work area and what the index driver and the memo code share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/os/file.h"
#include "rdd/dbf/dbf_format.h"
#include "rdd/rdd.h"

namespace tarn {

struct NtxOrders;

// Every record and memo transfer goes through these (tests replace them).
struct DbfIo {
  int64_t (*read)(FileHandle, void*, uint32_t);
  int64_t (*write)(FileHandle, const void*, uint32_t);
};
DbfIo& dbfIoDefaults();

// The event blocks DbSetEventBlocks keeps for the next table opened.
extern Item* pendingEvents[8];

// Lock places (byte offsets in the table, memo and index files).
constexpr uint64_t kLockBase = 1000000000ull;
constexpr uint64_t kFileLockOffset = kLockBase + 1;
constexpr uint64_t kFileLockLength = 1000000000ull;

// Records on their way to and from a table in exclusive use (record_cache.cpp).
struct RecordCache {
  std::vector<uint8_t> pending;  // records pendingFirst.. written here, not yet to the file
  uint32_t pendingFirst = 0;
  uint32_t pendingCount = 0;
  std::vector<uint8_t> ahead;    // records aheadFirst.. as the file holds them
  uint32_t aheadFirst = 0;
  uint32_t aheadCount = 0;
  uint32_t lastRead = 0;
};

struct DbfArea : WorkArea {
  dbf::Header header{};
  std::vector<uint16_t> offsets;
  uint16_t headerLength = 0;
  uint16_t recordLength = 1;
  uint32_t count = 0;
  uint32_t recno = 0;
  FileHandle file = kNoFile;
  bool hasMemo = false;
  FileHandle memo = kNoFile;
  bool shared = false;
  bool readOnly = false;
  bool positioned = false;
  bool deleted = false;
  bool fileLocked = false;
  std::vector<uint32_t> locks;
  bool headerDirty = false;
  bool hot = false;
  bool appended = false;
  std::vector<uint8_t> record;
  bool valid = false;
  RelationInfo* pending = nullptr;
  NtxOrders* orders = nullptr;
  bool tableFlush = false;
  bool memoFlush = false;
  DbfIo io{};
  Item* events[8] = {};
  std::string fileName;
  std::string memoName;
  RecordCache cache;
  ~DbfArea() override;
};

namespace dbf {

inline DbfArea* self(WorkArea* a) { return static_cast<DbfArea*>(a); }

// The DBF driver's complete table (for the index driver's super calls).
const RddFunctionTable& superOf();

// Reads the current record into the buffer when it is not valid.
uint16_t readRecord(DbfArea* a);
uint16_t resolve(DbfArea* a);
uint16_t recount(DbfArea* a);
void fireEvent(DbfArea* a, int n);

// Record transfer (record_cache.cpp).  In exclusive use written records wait in memory
// until flushPending (commit, close, PACK, ZAP, a write elsewhere) and reads in record
// order read ahead; in shared use every transfer goes to the file.
uint64_t recordOffset(const DbfArea* a, uint32_t n);
int64_t cachedRead(DbfArea* a, uint32_t n, uint8_t* out);
bool cachedWrite(DbfArea* a, uint32_t n, const uint8_t* record);
bool flushPending(DbfArea* a);
// Forgets the records read ahead (the file changed under them: PACK, ZAP).
void forgetAhead(DbfArea* a);

// The Sort slot (sort.cpp).
uint16_t sortRecords(WorkArea* a, SortInfo* info);

// Memo file (memo.cpp).
uint32_t memoBlockOf(const uint8_t* field);
uint32_t memoLength(DbfArea* a, uint32_t block);
bool memoRead(DbfArea* a, uint32_t block, char* out, uint32_t length);
uint16_t memoWrite(DbfArea* a, uint32_t oldBlock, const char* text, uint32_t length, uint32_t* block);
bool memoCreate(DbfArea* a);
bool memoEmpty(DbfArea* a);

// Locks (lock.cpp).
uint16_t lock(WorkArea* a, LockInfo* info);
uint16_t unlock(WorkArea* a, uint32_t record);
void headerLock(FileHandle h);
void headerUnlock(FileHandle h);
bool isLocked(DbfArea* a, uint32_t record);

}  // namespace dbf
}  // namespace tarn
