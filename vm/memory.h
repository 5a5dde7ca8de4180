// The tracked allocator: every runtime allocation carries a header that links
// it into the all-blocks list and records its size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarn {

void* allocate(size_t n);
void* allocateZeroed(size_t n);
void* reallocate(void* p, size_t n);
void release(void* p);

// The largest block that comes from the slabs.
constexpr size_t kLargestSmallBlock = 512;
// A collectable value's descriptor block; when it is small, sweepSmallValues finds it.
void* allocateValue(size_t n);
// Asks dead about every small descriptor block, in address order, and frees those it
// answers true for (dead frees whatever else the value holds).
void sweepSmallValues(bool (*dead)(void* block));

// The allocator's counters, read in line by the collection test.
struct HeapCounters {
  uint32_t inUse = 0;
  uint32_t peak = 0;
};
extern HeapCounters heapCounters;

inline uint32_t bytesInUse() { return heapCounters.inUse; }
inline uint32_t peakBytes() { return heapCounters.peak; }

// Frees every block still on the list and answers the bytes that were left.
uint32_t releaseAllBlocks();

}  // namespace tarn
