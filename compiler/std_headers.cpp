/*
 * Finds a shipped header by scanning the table in order, comparing lengths first and then
 * characters without case; the first match wins and no match gives null.
 */
#include "compiler/std_headers.h"

#include <cctype>

namespace tarn::compiler {

const StandardHeader* standardHeader(std::string_view name) {
  for (size_t i = 0; i < kStandardHeaderCount; ++i) {
    std::string_view h = kStandardHeaders[i].name;
    if (h.size() != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < h.size() && same; ++k)
      same = std::tolower((unsigned char)h[k]) == std::tolower((unsigned char)name[k]);
    if (same) return &kStandardHeaders[i];
  }
  return nullptr;
}

}  // namespace tarn::compiler
