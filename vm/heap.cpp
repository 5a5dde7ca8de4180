/*
 * Passes requests on to malloc, realloc and free, with a size ceiling and a fixed answer for zero.
 */
#include "vm/heap.h"

#include <cstdlib>

namespace tarn {

constexpr size_t kHeapLimit = 0xFFFFFFE0u;

int HeapStart() { return 0; }

void* HeapGet(size_t n) {
  if (n < 1 || n > kHeapLimit) return nullptr;
  return std::malloc(n);
}

void* HeapResize(void* p, size_t n) {
  if (!p) return HeapGet(n);
  if (n == 0) {
    std::free(p);
    return nullptr;
  }
  // The old block stays allocated here, still the caller's.
  if (n > kHeapLimit) return nullptr;
  return std::realloc(p, n);
}

void HeapPut(void* p) { std::free(p); }

void HeapStop() {}

}  // namespace tarn
