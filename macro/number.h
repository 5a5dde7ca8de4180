// Numeric literals of macro texts.
#pragma once

#include <cstddef>

namespace tarn::macro {

// The value of a number text: optional "-", digits, optionally "." and digits;
// the scan stops at the first character that does not fit; 64 characters or more give 0.
double textToNumber(const char* text, size_t length);

}  // namespace tarn::macro
