// File names are code page 1252 bytes in xBase and UTF-8 for the OS.
#pragma once

#include <cstddef>
#include <string>

namespace tarn {

// 1252 -> UTF-8, for names handed to the OS.
std::string osNameFrom1252(const char* name, size_t len);
// UTF-8 -> 1252, for names coming back from the OS; what 1252 cannot hold
// (and bytes that are not UTF-8) becomes "?".
std::string ansiNameFromOs(const char* name, size_t len);

}  // namespace tarn
