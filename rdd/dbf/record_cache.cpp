// Record transfer between a work area and its table.  A table in exclusive use is seen
// by no other process, so its records may wait in memory: written records gather in a
// run of consecutive records that goes to the file in one write (at a commit, a close,
// PACK, ZAP, or when a record outside the run is written), and reading in record order
// reads many records at once.  A commit therefore still puts every record in the file
// before it returns.  In shared use every transfer goes straight to the file, where
// the other processes see it.
#include <algorithm>
#include <cstring>

#include "rdd/dbf/dbf.h"

namespace tarn::dbf {
namespace {

constexpr uint32_t kRunBytes = 64 * 1024;

uint32_t recordsPerRun(const DbfArea* a) {
  return std::max<uint32_t>(1, kRunBytes / a->recordLength);
}

bool inside(uint32_t n, uint32_t first, uint32_t count) { return count && n >= first && n - first < count; }

int64_t readAt(DbfArea* a, uint64_t offset, uint8_t* out, uint32_t length) {
  if (SeekFile(a->file, int64_t(offset), 0) < 0) return -1;
  return a->io.read(a->file, out, length);
}

bool writeAt(DbfArea* a, uint64_t offset, const uint8_t* data, uint32_t length) {
  if (SeekFile(a->file, int64_t(offset), 0) < 0) return false;
  return a->io.write(a->file, data, length) == int64_t(length);
}

// Reads records n.. into the read-ahead buffer; false when not even record n is there.
bool readAhead(DbfArea* a, uint32_t n) {
  RecordCache& c = a->cache;
  uint32_t len = a->recordLength;
  uint32_t want = std::min(recordsPerRun(a), a->count - n + 1);
  c.ahead.resize(size_t(want) * len);
  int64_t got = readAt(a, recordOffset(a, n), c.ahead.data(), want * len);
  c.aheadFirst = n;
  c.aheadCount = got > 0 ? uint32_t(uint64_t(got) / len) : 0;
  return c.aheadCount > 0;
}

}  // namespace

uint64_t recordOffset(const DbfArea* a, uint32_t n) {
  return uint64_t(a->headerLength) + uint64_t(n - 1) * a->recordLength;
}

int64_t cachedRead(DbfArea* a, uint32_t n, uint8_t* out) {
  uint32_t len = a->recordLength;
  if (a->shared) return readAt(a, recordOffset(a, n), out, len);
  RecordCache& c = a->cache;
  bool sequential = n == c.lastRead + 1;
  c.lastRead = n;
  const uint8_t* from = nullptr;
  if (inside(n, c.pendingFirst, c.pendingCount)) {
    from = c.pending.data() + size_t(n - c.pendingFirst) * len;
  } else if (inside(n, c.aheadFirst, c.aheadCount)) {
    from = c.ahead.data() + size_t(n - c.aheadFirst) * len;
  } else if (sequential && n <= a->count) {
    // the file must hold the waiting records before it is read past them
    if (!flushPending(a)) return -1;
    if (readAhead(a, n)) from = c.ahead.data();
  }
  if (!from) return readAt(a, recordOffset(a, n), out, len);
  std::memcpy(out, from, len);
  return len;
}

bool cachedWrite(DbfArea* a, uint32_t n, const uint8_t* record) {
  uint32_t len = a->recordLength;
  if (a->shared) return writeAt(a, recordOffset(a, n), record, len);
  RecordCache& c = a->cache;
  if (inside(n, c.aheadFirst, c.aheadCount))
    std::memcpy(c.ahead.data() + size_t(n - c.aheadFirst) * len, record, len);
  if (inside(n, c.pendingFirst, c.pendingCount)) {
    std::memcpy(c.pending.data() + size_t(n - c.pendingFirst) * len, record, len);
    return true;
  }
  bool extends = c.pendingCount && n == c.pendingFirst + c.pendingCount &&
                 c.pendingCount < recordsPerRun(a);
  if (!extends) {
    if (!flushPending(a)) return false;
    c.pendingFirst = n;
  }
  c.pending.insert(c.pending.end(), record, record + len);
  ++c.pendingCount;
  return true;
}

bool flushPending(DbfArea* a) {
  RecordCache& c = a->cache;
  if (c.pendingCount == 0) return true;
  bool ok = writeAt(a, recordOffset(a, c.pendingFirst), c.pending.data(),
                    uint32_t(c.pending.size()));
  c.pending.clear();
  c.pendingCount = 0;
  return ok;
}

void forgetAhead(DbfArea* a) {
  a->cache.ahead.clear();
  a->cache.aheadCount = 0;
  a->cache.lastRead = 0;
}

}  // namespace tarn::dbf
