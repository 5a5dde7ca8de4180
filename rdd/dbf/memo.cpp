// DBT memo files.
//
// The file is a sequence of 512-byte blocks; block n starts at n x 512.
//
// Block 0, the header:
//
//   OFFSET  SIZE  MEANING
//   0       4     next free block (uint32, little-endian): never before the end of the
//                 file, because other writers append there
//   4       508   zero
//
// A memo starts at its block and runs over as many blocks as it needs: the text, then
// 0x1A 0x1A, as the common readers expect.  Reading stops at the first 0x1A, so memos of
// other writers that end with one mark read whole.  Lengths are 32-bit.
#include <cstring>
#include <vector>

#include "lib/os/filename.h"
#include "rdd/dbf/dbf.h"
#include "rdd/registry.h"

namespace tarn::dbf {
namespace {

constexpr uint32_t kBlock = 512;
constexpr uint32_t kInPlaceMax = kBlock - 2;  // one block with both marks
// How far past the end of the file the header's next free block may point and be followed.
constexpr uint64_t kNextFreeSlack = 16u << 20;
constexpr uint8_t kMark = 0x1A;

int64_t memoSize(DbfArea* a) { return SeekFile(a->memo, 0, 2); }

bool writeNextFree(DbfArea* a, uint32_t next) {
  uint8_t b[4];
  put32(b, next);
  return SeekFile(a->memo, 0, 0) == 0 && a->io.write(a->memo, b, 4) == 4;
}

uint32_t readNextFree(DbfArea* a) {
  uint8_t b[4] = {};
  if (SeekFile(a->memo, 0, 0) != 0 || a->io.read(a->memo, b, 4) != 4) return 0;
  return get32(b);
}

}  // namespace

uint32_t memoBlockOf(const uint8_t* field) {
  uint64_t n = 0;
  for (int i = 0; i < 10; ++i) {
    if (field[i] >= '0' && field[i] <= '9') n = n * 10 + (field[i] - '0');
  }
  return n > 0xFFFFFFFFu ? 0 : uint32_t(n);
}

uint32_t memoLength(DbfArea* a, uint32_t block) {
  if (a->memo == kNoFile || block == 0) return 0;
  int64_t size = memoSize(a);
  uint64_t start = uint64_t(block) * kBlock;
  if (size < 0 || start >= uint64_t(size)) return 0;  // a pointer past the end reads as empty
  if (SeekFile(a->memo, int64_t(start), 0) < 0) return 0;
  uint64_t length = 0;
  uint8_t piece[kBlock];
  for (;;) {
    int64_t got = a->io.read(a->memo, piece, kBlock);
    if (got <= 0) break;
    const void* mark = std::memchr(piece, kMark, size_t(got));
    if (mark) {
      length += uint64_t(static_cast<const uint8_t*>(mark) - piece);
      break;
    }
    length += uint64_t(got);
    if (length > 0xFFFFFFF0u) break;
  }
  return uint32_t(length);
}

bool memoRead(DbfArea* a, uint32_t block, char* out, uint32_t length) {
  if (SeekFile(a->memo, int64_t(uint64_t(block) * kBlock), 0) < 0) return false;
  return a->io.read(a->memo, out, length) == int64_t(length);
}

uint16_t memoWrite(DbfArea* a, uint32_t oldBlock, const char* text, uint32_t length,
                   uint32_t* block) {
  if (a->shared) headerLock(a->memo);
  int64_t size = memoSize(a);
  bool ok = size >= 0;
  uint32_t at = 0;
  bool appended = false;
  if (ok && oldBlock && length <= kInPlaceMax && uint64_t(oldBlock) * kBlock < uint64_t(size)) {
    at = oldBlock;
  } else if (ok) {
    // the next whole block after the end of the file, and never before the header's
    // next free block
    uint64_t filler = kBlock - uint64_t(size) % kBlock;
    uint64_t b = (uint64_t(size) + filler) / kBlock;
    uint32_t next = readNextFree(a);
    // a next free block far past the end is damage: following it would grow the file by
    // that much (a sparse gap that every read of an unterminated memo then walks)
    if (next > b && uint64_t(next - b) * kBlock <= kNextFreeSlack) b = next;
    at = uint32_t(b);
    appended = true;
  }
  if (ok) {
    std::vector<char> bytes(text, text + length);
    bytes.push_back(char(kMark));
    bytes.push_back(char(kMark));
    ok = SeekFile(a->memo, int64_t(uint64_t(at) * kBlock), 0) >= 0 &&
         a->io.write(a->memo, bytes.data(), uint32_t(bytes.size())) == int64_t(bytes.size());
  }
  if (ok && appended) {
    uint64_t end = uint64_t(at) * kBlock + length + 2;
    ok = writeNextFree(a, uint32_t((end + kBlock - 1) / kBlock));
  }
  uint16_t os = ok ? 0 : LastFileError();
  if (a->shared) headerUnlock(a->memo);
  if (!ok) {
    uint16_t r = raiseAreaError(a, 24, 1011, 0, a->memoName.c_str(), os);
    return r == 0xFFFF ? r : 2;
  }
  a->memoFlush = true;
  *block = at;
  return 0;
}

bool memoCreate(DbfArea* a) {
  FileNameParts p = SplitFileName(a->fileName.c_str());
  a->memoName = p.drive + p.directory + p.name + ".dbt";
  a->memo = OpenWithDefaults(a->memoName.c_str(), ".dbt", OPEN_CREATE | OPEN_READWRITE, nullptr, nullptr);
  if (a->memo == kNoFile) return false;
  uint8_t header[kBlock] = {};
  put32(header, 1);
  return a->io.write(a->memo, header, kBlock) == kBlock;
}

bool memoEmpty(DbfArea* a) {
  uint8_t header[kBlock] = {};
  put32(header, 1);
  if (SeekFile(a->memo, 0, 0) != 0 || a->io.write(a->memo, header, kBlock) != kBlock) return false;
  a->memoFlush = true;
  return TruncateFile(a->memo);
}

}  // namespace tarn::dbf
