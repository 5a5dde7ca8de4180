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

uint32_t bytesInUse();
uint32_t peakBytes();

// Frees every block still on the list and answers the bytes that were left.
uint32_t releaseAllBlocks();

}  // namespace tarn
