// Character comparison used by the relational operators.
#pragma once

#include <cstdint>

namespace tarn {

// -1, 0, 1 as the relational operators see two character values; exact is "==".
int compareCharacters(const char* left, uint32_t leftLen, const char* right, uint32_t rightLen,
                      bool exact);

}  // namespace tarn
