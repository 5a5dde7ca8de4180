// Identifier tests for macro text: what counts as a plain name.
#pragma once

#include <cstddef>

namespace tarn {

// Blanks/tabs, a name (first character _, a-z, @ or A-Z; then those or digits), blanks/tabs.
bool IsName(const char* text, size_t length);

// Length of the name starting at text (_ or A-Z/a-z, then _, letters, digits), at most
// 58 characters; 0 when no name starts there.
size_t ScanName(const char* text, size_t length);

}  // namespace tarn
