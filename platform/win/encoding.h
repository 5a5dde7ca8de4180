// Code page 1252 <-> UTF-8 for the platform layer, forwarding to text/cp1252.h.
// Kept only until every platform file calls text/cp1252.h directly.
#pragma once

#include <cstring>
#include <string>

#include "text/cp1252.h"

namespace tarn::win {

// len < 0: up to the terminating zero.
inline std::string Utf8FromAnsi(const char* text, int len) {
  if (!text) return {};
  return Utf8From1252(text, len < 0 ? strlen(text) : size_t(len));
}

// Characters outside code page 1252 become "?".
inline std::string AnsiFromUtf8(const char* text) {
  if (!text) return {};
  return Cp1252FromUtf8(text, strlen(text)).bytes;
}

}  // namespace tarn::win
