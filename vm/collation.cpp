#include "vm/collation.h"

#include "vm/hooks.h"

namespace tarn {
namespace {

// Byte order until the nation collation is installed.
int collate(const char* a, const char* b, uint32_t n) {
  if (vmHooks().collate) return vmHooks().collate(a, b, n);
  for (uint32_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace

int compareCharacters(const char* left, uint32_t leftLen, const char* right, uint32_t rightLen,
                      bool exact) {
  uint32_t k = leftLen < rightLen ? leftLen : rightLen;
  if (exact) {
    if (leftLen != rightLen) return leftLen < rightLen ? -1 : 1;
    for (uint32_t i = 0; i < k; ++i) {
      unsigned char x = static_cast<unsigned char>(left[i]), y = static_cast<unsigned char>(right[i]);
      if (x != y) return x < y ? -1 : 1;
    }
    return 0;
  }
  if (k == 0) return (leftLen == 0 && rightLen != 0) ? -1 : 0;
  int c = collate(left, right, k);
  if (c) return c;
  return leftLen >= rightLen ? 0 : -1;
}

}  // namespace tarn
