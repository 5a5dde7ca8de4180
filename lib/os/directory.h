// Directories: listing, file status and the current directory.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace tarn {

struct DirectoryEntry {
  std::string name;  // code page 1252
  uint64_t size = 0;
  time_t modified = 0;
  bool directory = false;
  bool hidden = false;    // a name beginning with "."
  bool readOnly = false;  // the owner may not write
};

// Every entry of dir ("" is the current directory), "." and ".." included,
// sorted by name; false with the OS error set.
bool ReadDirectory(const char* dir, std::vector<DirectoryEntry>& out);
// The entry of one name; false with the OS error set.
bool StatFile(const char* name, DirectoryEntry& out);
// The current directory in 1252; "" (and the OS error set) when unknown.
std::string CurrentDirectory();

}  // namespace tarn
