#include "vm/memory.h"

#include <cstdlib>
#include <cstring>

#include "vm/stack.h"

namespace tarn {
namespace {

struct BlockHeader {
  uint32_t size;
  BlockHeader* next;
  BlockHeader* prev;
};

struct Allocator {
  BlockHeader* head = nullptr;
  uint32_t inUse = 0;
  uint32_t peak = 0;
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
  heap.inUse = uint32_t(int64_t(heap.inUse) + delta);
  if (heap.inUse > heap.peak) heap.peak = heap.inUse;
}

}  // namespace

void* allocate(size_t n) {
  if (n > 0xFFFFFFE0u - sizeof(BlockHeader)) fatalError(5304);
  auto* h = static_cast<BlockHeader*>(std::malloc(n + sizeof(BlockHeader)));
  if (!h) fatalError(5304);
  h->size = uint32_t(n);
  link(h);
  count(int64_t(n));
  return h + 1;
}

// calloc: large blocks come as untouched zero pages, so the stacks and tables made at
// start-up cost nothing until they are used.
void* allocateZeroed(size_t n) {
  if (n > 0xFFFFFFE0u - sizeof(BlockHeader)) fatalError(5304);
  auto* h = static_cast<BlockHeader*>(std::calloc(1, n + sizeof(BlockHeader)));
  if (!h) fatalError(5304);
  h->size = uint32_t(n);
  link(h);
  count(int64_t(n));
  return h + 1;
}

void* reallocate(void* p, size_t n) {
  if (!p) return allocate(n);
  if (n > 0xFFFFFFE0u - sizeof(BlockHeader)) fatalError(5304);
  BlockHeader* h = static_cast<BlockHeader*>(p) - 1;
  uint32_t old = h->size;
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
  count(-int64_t(h->size));
  unlink(h);
  std::free(h);
}

uint32_t bytesInUse() { return heap.inUse; }
uint32_t peakBytes() { return heap.peak; }

uint32_t releaseAllBlocks() {
  while (heap.head) {
    BlockHeader* h = heap.head;
    heap.head = h->next;
    heap.inUse -= h->size;
    std::free(h);
  }
  uint32_t left = heap.inUse;
  heap.inUse = 0;
  heap.peak = 0;
  return left;
}

}  // namespace tarn
