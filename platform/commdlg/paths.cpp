// Paths in code page 1252 over the UTF-8 file system.
#include "platform/commdlg/paths.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "text/case1252.h"
#include "text/cp1252.h"

namespace tarn::win::paths {

namespace {

// Normalises code page 1252 paths as text and answers file system questions about them. Paths stay
// in 1252 inside the program: Native converts them to UTF-8 just before a system call, and names
// that come back are converted the other way. Resolve works on the text alone, so it neither
// follows links nor checks that anything exists. List joins a folder and an entry name through it
// before asking for the entry's type.
std::string Native(const std::string& path) { return Utf8From1252(path.data(), path.size()); }

bool StatOf(const std::string& path, struct stat* st) {
  return !path.empty() && stat(Native(path).c_str(), st) == 0;
}

std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(Lower1252(uint8_t(c)));
  return out;
}

}  // namespace

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool EndsWithSeparator(std::string_view path) { return !path.empty() && IsSeparator(path.back()); }

// With base "/a/b" and path "..\c" the joined text is "/a/b/..\c"; the parts grow to a, b, lose b
// at "..", then gain c, giving "/a/c". A ".." with nothing left to remove is dropped, so the
// result cannot climb above the root.
std::string Resolve(std::string_view base, std::string_view path) {
  std::string joined;
  if (!path.empty() && IsSeparator(path.front())) {
    joined = path;
  } else {
    joined = base;
    joined += '/';
    joined += path;
  }
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= joined.size()) {
    size_t j = i;
    while (j < joined.size() && !IsSeparator(joined[j])) j++;
    std::string part = joined.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::string Parent(std::string_view dir) { return Resolve(dir, ".."); }

std::string NamePart(std::string_view path) {
  size_t at = path.size();
  while (at > 0 && !IsSeparator(path[at - 1])) at--;
  return std::string(path.substr(at));
}

size_t ExtensionOffset(std::string_view path) {
  size_t name = path.size();
  while (name > 0 && !IsSeparator(path[name - 1])) name--;
  size_t dot = path.rfind('.');
  // A dot before the name belongs to a folder, as in "a.b/c", and a dot at the very end starts no
  // extension; both give 0.
  if (dot == std::string_view::npos || dot < name || dot + 1 >= path.size()) return 0;
  return dot + 1;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return StatOf(path, &st) && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  return StatOf(path, &st);
}

std::string CurrentDirectory() {
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) return "/";
  return Cp1252FromUtf8(buf, strlen(buf)).bytes;
}

std::vector<Entry> List(const std::string& dir, bool foldersOnly) {
  std::vector<Entry> out;
  DIR* d = opendir(Native(dir).c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    Cp1252Text name = Cp1252FromUtf8(e->d_name, strlen(e->d_name));
    // A name that does not survive the conversion could not be turned back into the path of the
    // same file.
    if (name.unmappable) continue;
    Entry entry;
    entry.name = std::move(name.bytes);
    entry.directory = IsDirectory(Resolve(dir, entry.name));
    if (foldersOnly && !entry.directory) continue;
    out.push_back(std::move(entry));
  }
  closedir(d);
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
    // Names that differ in case alone fold to the same text, so the raw bytes decide and the order
    // stays fixed.
    if (a.directory != b.directory) return a.directory;
    std::string fa = Folded(a.name), fb = Folded(b.name);
    return fa != fb ? fa < fb : a.name < b.name;
  });
  return out;
}

bool MatchesPatterns(const std::string& name, std::string_view patterns) {
  std::string folded = Folded(name);
  size_t i = 0;
  while (i <= patterns.size()) {
    size_t j = patterns.find(';', i);
    if (j == std::string_view::npos) j = patterns.size();
    std::string p = Folded(patterns.substr(i, j - i));
    // For a pattern of nothing but spaces the search gives npos, which erases the whole text; the
    // empty pattern is then skipped below.
    p.erase(0, p.find_first_not_of(' '));
    while (!p.empty() && p.back() == ' ') p.pop_back();
    // "*.*" means every file, with or without a dot, as it always has.
    if (p == "*.*" || p == "*") return true;
    if (!p.empty() && fnmatch(p.c_str(), folded.c_str(), FNM_PERIOD) == 0) return true;
    i = j + 1;
  }
  return false;
}

}  // namespace tarn::win::paths
