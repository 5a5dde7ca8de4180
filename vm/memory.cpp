#include "vm/memory.h"

#include <cstdlib>
#include <cstring>

#include "vm/stack.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TARN_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TARN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TARN_POISON(p, n) ((void)(p), (void)(n))
#define TARN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace tarn {
namespace {

// Large blocks come from malloc and are linked into the all-blocks list; small ones
// (strings, array contents, block records: most of what a program makes) come from
// per-size free lists carved out of slabs, so making and freeing them costs a few
// stores.  A free small block's bytes are poisoned for the address sanitizer, as freed
// memory would be; its header stays readable, so a slab can be walked block by block
// in address order (the collector's sweep of the small values).
struct BlockHeader {
  uint32_t size;       // bytes asked for
  uint16_t sizeClass;  // 0: a large block; else the small block's class
  uint16_t owner;      // small blocks: what holds it (kPlainBlock, kValueBlock, kFreeBlock)
  BlockHeader* next;   // large: the all-blocks list; small and free: the free list
  BlockHeader* prev;
};

enum : uint16_t { kPlainBlock = 0, kValueBlock = 1, kFreeBlock = 2 };

constexpr uint32_t kGrain = 16;
constexpr uint32_t kClasses = 32;  // small blocks hold up to 512 bytes
constexpr size_t kSlabBytes = 64 * 1024;

struct Slab {
  Slab* next;
  uint64_t used;  // bytes carved (the newest slab: up to the cursor); 16 bytes in all
                  // keep the first block where a malloc'd one would be
};

struct Allocator {
  BlockHeader* head = nullptr;
  BlockHeader* freeBlocks[kClasses + 1] = {};
  Slab* slabs = nullptr;
  char* cursor = nullptr;  // the unused rest of the newest slab
  char* end = nullptr;
  uint32_t smallInUse = 0;
};
Allocator heap;

void link(BlockHeader* h) {
  h->prev = nullptr;
  h->next = heap.head;
  if (heap.head) heap.head->prev = h;
  heap.head = h;
}

void unlink(BlockHeader* h) {
  if (h->prev) h->prev->next = h->next; else heap.head = h->next;
  if (h->next) h->next->prev = h->prev;
}

void count(int64_t delta) {
  heapCounters.inUse = uint32_t(int64_t(heapCounters.inUse) + delta);
  if (heapCounters.inUse > heapCounters.peak) heapCounters.peak = heapCounters.inUse;
}

uint32_t classOf(size_t n) { return n == 0 ? 1 : uint32_t((n + kGrain - 1) / kGrain); }

[[gnu::noinline]] BlockHeader* carve(uint32_t c) {
  size_t footprint = sizeof(BlockHeader) + size_t(c) * kGrain;
  if (size_t(heap.end - heap.cursor) < footprint) {
    auto* slab = static_cast<Slab*>(std::malloc(kSlabBytes));
    if (!slab) fatalError(5304);
    if (heap.slabs) heap.slabs->used = uint64_t(heap.cursor - reinterpret_cast<char*>(heap.slabs + 1));
    slab->used = 0;
    slab->next = heap.slabs;
    heap.slabs = slab;
    heap.cursor = reinterpret_cast<char*>(slab + 1);
    heap.end = reinterpret_cast<char*>(slab) + kSlabBytes;
    TARN_POISON(heap.cursor, size_t(heap.end - heap.cursor));
  }
  auto* h = reinterpret_cast<BlockHeader*>(heap.cursor);
  heap.cursor += footprint;
  return h;
}

[[gnu::always_inline]] inline void* allocateSmall(size_t n, uint16_t owner) {
  uint32_t c = classOf(n);
  BlockHeader* h = heap.freeBlocks[c];
  if (h) {
    TARN_UNPOISON(h, sizeof(BlockHeader));
    heap.freeBlocks[c] = h->next;
  } else {
    h = carve(c);
    TARN_UNPOISON(h, sizeof(BlockHeader));
  }
  h->size = uint32_t(n);
  h->sizeClass = uint16_t(c);
  h->owner = owner;
  TARN_UNPOISON(h + 1, n);
  heap.smallInUse += uint32_t(n);
  count(int64_t(n));
  return h + 1;
}

[[gnu::always_inline]] inline void releaseSmall(BlockHeader* h) {
  heap.smallInUse -= h->size;
  count(-int64_t(h->size));
  h->owner = kFreeBlock;
  h->next = heap.freeBlocks[h->sizeClass];
  heap.freeBlocks[h->sizeClass] = h;
  TARN_POISON(h + 1, size_t(h->sizeClass) * kGrain);
}

bool small(size_t n) { return n <= kClasses * kGrain; }
static_assert(kClasses * kGrain == kLargestSmallBlock);

}  // namespace

HeapCounters heapCounters;

void* allocate(size_t n) {
  if (small(n)) return allocateSmall(n, kPlainBlock);
  if (n > 0xFFFFFFE0u - sizeof(BlockHeader)) fatalError(5304);
  auto* h = static_cast<BlockHeader*>(std::malloc(n + sizeof(BlockHeader)));
  if (!h) fatalError(5304);
  h->size = uint32_t(n);
  h->sizeClass = 0;
  link(h);
  count(int64_t(n));
  return h + 1;
}

// calloc: large blocks come as untouched zero pages, so the stacks and tables made at
// start-up cost nothing until they are used.
void* allocateZeroed(size_t n) {
  if (small(n)) {
    void* p = allocateSmall(n, kPlainBlock);
    std::memset(p, 0, n);
    return p;
  }
  if (n > 0xFFFFFFE0u - sizeof(BlockHeader)) fatalError(5304);
  auto* h = static_cast<BlockHeader*>(std::calloc(1, n + sizeof(BlockHeader)));
  if (!h) fatalError(5304);
  h->size = uint32_t(n);
  h->sizeClass = 0;
  link(h);
  count(int64_t(n));
  return h + 1;
}

void* reallocate(void* p, size_t n) {
  if (!p) return allocate(n);
  if (n > 0xFFFFFFE0u - sizeof(BlockHeader)) fatalError(5304);
  BlockHeader* h = static_cast<BlockHeader*>(p) - 1;
  uint32_t old = h->size;
  if (h->sizeClass != 0 || small(n)) {
    if (h->sizeClass != 0 && small(n) && classOf(n) == h->sizeClass) {
      TARN_POISON(h + 1, size_t(h->sizeClass) * kGrain);
      TARN_UNPOISON(h + 1, n);
      heap.smallInUse = heap.smallInUse - old + uint32_t(n);
      h->size = uint32_t(n);
      count(int64_t(n) - int64_t(old));
      return p;
    }
    void* moved = allocate(n);
    std::memcpy(moved, p, old < n ? old : n);
    release(p);
    return moved;
  }
  unlink(h);
  auto* moved = static_cast<BlockHeader*>(std::realloc(h, n + sizeof(BlockHeader)));
  if (!moved) {
    link(h);
    fatalError(5304);
  }
  moved->size = uint32_t(n);
  link(moved);
  count(int64_t(n) - int64_t(old));
  return moved + 1;
}

void release(void* p) {
  if (!p) return;
  BlockHeader* h = static_cast<BlockHeader*>(p) - 1;
  if (h->sizeClass != 0) {
    releaseSmall(h);
    return;
  }
  count(-int64_t(h->size));
  unlink(h);
  std::free(h);
}

void* allocateValue(size_t n) {
  if (small(n)) return allocateSmall(n, kValueBlock);
  return allocate(n);
}

void sweepSmallValues(bool (*dead)(void* block)) {
  for (Slab* slab = heap.slabs; slab; slab = slab->next) {
    char* p = reinterpret_cast<char*>(slab + 1);
    char* end = slab == heap.slabs ? heap.cursor : p + slab->used;
    while (p < end) {
      auto* h = reinterpret_cast<BlockHeader*>(p);
      p += sizeof(BlockHeader) + size_t(h->sizeClass) * kGrain;
      if (h->owner == kValueBlock && dead(h + 1)) releaseSmall(h);
    }
  }
}

uint32_t releaseAllBlocks() {
  while (heap.head) {
    BlockHeader* h = heap.head;
    heap.head = h->next;
    heapCounters.inUse -= h->size;
    std::free(h);
  }
  heapCounters.inUse -= heap.smallInUse;
  while (heap.slabs) {
    Slab* s = heap.slabs;
    heap.slabs = s->next;
    TARN_UNPOISON(s, kSlabBytes);
    std::free(s);
  }
  uint32_t left = heapCounters.inUse;
  heap = Allocator{};
  heapCounters = HeapCounters{};
  return left;
}

}  // namespace tarn
