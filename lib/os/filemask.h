// File masks as the platform's directory search reads them: "*" any run,
// "?" one character, letters of code page 1252 compared without case.
#pragma once

#include <string_view>

namespace tarn {

bool hasWildcards(std::string_view mask);
// "*.*" matches every name, and "NAME.*" also the name without extension.
bool matchesMask(std::string_view mask, std::string_view name);

}  // namespace tarn
