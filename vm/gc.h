// Collectable values: strings, arrays and codeblocks, freed by mark & sweep.
//
// A GcBlock is the collector's bytes (kind, mark) and the value's descriptor; Items
// point at it.  Most GcBlocks are small blocks the sweep finds in the allocator's slabs;
// a large one (a long string's characters follow it) also has the collector's list
// links in the 16 bytes before it.
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/memory.h"

namespace tarn {

enum : uint8_t {
  GC_STRING = 1,      // owns its characters (length + 1 bytes, NUL at the end)
  GC_STRING_REF = 2,  // characters live elsewhere (p-code literals); never freed
  GC_ARRAY = 3,
  GC_BLOCK = 4,
};

constexpr uint16_t ARRAY_HOME_RETURNED = 0x0002;

struct BlockRecord;

//   OFFSET  SIZE  FIELD
//   0       1     kind
//   1       1     mark
//   2       1     listed (1: a large block, on the collector's lists)
//   3       1     unused
//   4       2     flags
//   6       2     classHandle
//   8       4     length
//   12      4     capacity
//   16      8     chars / items / block / contents
//   24      8     nativePtr
struct GcBlock {
  uint8_t kind;
  uint8_t mark;
  uint8_t listed;
  uint8_t spare;
  // descriptor
  uint16_t flags;        // arrays: ARRAY_HOME_RETURNED on a detached-locals array
  uint16_t classHandle;  // arrays: 0 plain array, else the object's class
  uint32_t length;       // characters or elements
  uint32_t capacity;     // arrays: elements allocated
  union {
    char* chars;
    Item* items;
    BlockRecord* block;
    void* contents;
  };
  void* nativePtr;  // objects: the bound native object
};
static_assert(sizeof(GcBlock) == 32, "a short string's descriptor and characters fit 48 bytes");

// A new value; extra bytes follow the descriptor in the same
// allocation (a string's characters).
GcBlock* newGcBlock(uint8_t kind, uint32_t extra = 0);
inline char* inlineChars(GcBlock* b) { return reinterpret_cast<char*>(b + 1); }
void collect(bool force);

// What the collection test reads: the bytes in use after the last collection and the
// growth beyond them that makes the next one due (0 while one is forced).
struct CollectionTrigger {
  uint32_t lastBytes = 0;
  uint32_t allowance = 4000000;
};
extern CollectionTrigger collectionTrigger;
// The collection the test found due (none while no collectable value exists).
void collectDue();
// The collection test run at every new value and on the idle event: in line, since
// every loop iteration runs it.
inline void collectIfDue() {
  if (uint32_t(bytesInUse() - collectionTrigger.lastBytes) >= collectionTrigger.allowance) [[unlikely]] {
    collectDue();
  }
}
// The growth of the heap since the last collection that makes the next one due
// (the heap's size after that collection, at least four million bytes).
uint32_t collectionGrowth();
// Collections since start-up (forced ones included).
uint32_t collectionsRun();
// Free every collectable value (termination, after the roots are gone).
void collectorRelease();

}  // namespace tarn
