#include "vm/collation.h"

#include "vm/hooks.h"

namespace tarn {

// The nation's rule once installed; until then byte order, with "==" asking for
// equal lengths and "=" letting the left side run past the right.
int compareCharacters(const char* left, uint32_t leftLen, const char* right, uint32_t rightLen,
                      bool exact) {
  if (vmHooks().compareStrings) return vmHooks().compareStrings(left, leftLen, right, rightLen, exact);
  uint32_t k = leftLen < rightLen ? leftLen : rightLen;
  for (uint32_t i = 0; i < k; ++i) {
    unsigned char x = static_cast<unsigned char>(left[i]), y = static_cast<unsigned char>(right[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (exact && leftLen != rightLen) return leftLen < rightLen ? -1 : 1;
  return leftLen >= rightLen ? 0 : -1;
}

}  // namespace tarn
