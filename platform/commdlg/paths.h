// Paths as the file and folder dialogs see them (internal): code page 1252 text over a UTF-8
// file system. Both "/" and "\" separate, so that names built the Windows way still work.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarn::win::paths {

bool IsSeparator(char c);
bool EndsWithSeparator(std::string_view path);
// "\" becomes "/", "." and ".." steps go, repeated separators merge; relative paths are taken
// from base. The result is absolute, without a trailing "/" except for the root.
std::string Resolve(std::string_view base, std::string_view path);
std::string Parent(std::string_view dir);
std::string NamePart(std::string_view path);  // after the last separator
// The offset of the extension (after its dot) in path, or 0 when the name has none.
size_t ExtensionOffset(std::string_view path);

bool IsDirectory(const std::string& path);
bool Exists(const std::string& path);
std::string CurrentDirectory();

struct Entry {
  std::string name;  // 1252; names 1252 cannot hold are left out
  bool directory = false;
};
// The folder's entries sorted by name (folders first), without "." and "..", hidden ones
// (a leading dot) left out; empty when it cannot be read.
std::vector<Entry> List(const std::string& dir, bool foldersOnly);

// Whether name matches a pattern list such as "*.txt;*.prg" (case-insensitive).
bool MatchesPatterns(const std::string& name, std::string_view patterns);

}  // namespace tarn::win::paths
