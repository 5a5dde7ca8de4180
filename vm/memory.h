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
