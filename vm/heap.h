// The private heap beneath the tracked allocator (the standard allocator here).
#pragma once

#include <cstddef>

namespace tarn {

int HeapStart();  // 1 on failure
void* HeapGet(size_t n);  // null for 0 or more than 0xFFFFFFE0 bytes
void* HeapResize(void* p, size_t n);
void HeapPut(void* p);
void HeapStop();

}  // namespace tarn
