/*
 * Turns a caller's name into an open handle: the name is split, rejoined with its own or the
 * default extension, and then created or opened, if asked along a search path. The name tried
 * lives in the shared file layer, so it outlasts the call and an ErrorInfo can point at it; the
 * next call overwrites it.
 */
#include "lib/os/filename.h"

#include <cstring>

#include "error/errorinfo.h"
#include "lib/os/filelayer.h"

namespace tarn {

FileNameParts SplitFileName(const char* name) {
  FileNameParts parts;
  std::string s = name ? name : "";
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return parts;
  s = s.substr(first, s.find_last_not_of(' ') + 1 - first);
  size_t rest = 0;
  if (s.size() >= 2 && s[1] == ':') {
    parts.drive = s.substr(0, 2);
    rest = 2;
  }
  size_t sep = s.find_last_of("\\/");
  size_t nameStart = rest;
  // A separator inside the two drive characters, as in "/:x", is not a directory.
  if (sep != std::string::npos && sep >= rest) {
    parts.directory = s.substr(rest, sep + 1 - rest);
    nameStart = sep + 1;
  }
  std::string last = s.substr(nameStart);
  // The last point counts: "a.tar.gz" has extension ".gz", and ".profile" has an empty name with
  // extension ".profile".
  size_t dot = last.rfind('.');
  if (last == "." || last == ".." || dot == std::string::npos) {
    parts.name = last;
    return parts;
  }
  parts.name = last.substr(0, dot);
  parts.extension = last.substr(dot);
  return parts;
}

static std::string fullNameOf(const char* name, const char* defaultExtension, uint16_t flags) {
  FileNameParts p = SplitFileName(name);
  std::string full = p.drive + p.directory + p.name;
  bool useDefault = (flags & OPEN_FORCE_EXT) || p.extension.empty();
  std::string ext = useDefault ? defaultExtension : p.extension;
  // A bare point names no extension, as Win32 drops a trailing point.
  if (ext != ".") full += ext;
  return full;
}

static FileHandle openAlongPath(std::string& full, uint16_t flags, const char* searchPath) {
  FileHandle h = OpenFile(full.c_str(), flags);
  if (h != kNoFile || !(flags & OPEN_USE_PATH) || !searchPath) return h;
  FileNameParts p = SplitFileName(full.c_str());
  if (!p.drive.empty() || !p.directory.empty()) return h;
  // Each further try replaces the last file error, so the code of the first one is kept and put
  // back when no directory has the file.
  uint16_t notFound = LastFileError();
  for (const char* dir = searchPath; *dir;) {
    const char* end = strchr(dir, ';');
    size_t len = end ? size_t(end - dir) : strlen(dir);
    if (len > 0) {
      std::string candidate(dir, len);
      if (candidate.back() != '/' && candidate.back() != '\\') candidate += '/';
      candidate += full;
      h = OpenFile(candidate.c_str(), flags);
      if (h != kNoFile) {
        // Only a hit changes full; after a failed search OPEN_APPEND therefore creates the plain
        // name, not one in the last directory tried.
        full = candidate;
        return h;
      }
    }
    dir += len + (end ? 1 : 0);
  }
  setOsError(notFound);
  return kNoFile;
}

FileHandle OpenWithDefaults(const char* name, const char* defaultExtension, uint16_t flags,
                            const char* searchPath, ErrorInfo* info) {
  std::string& full = fileLayer().fullName;
  // The "." stands for no default extension, since fullNameOf leaves it off.
  full = fullNameOf(name, defaultExtension ? defaultExtension : ".", flags);
  FileHandle h;
  if (flags & OPEN_CREATE) {
    h = CreateFile(full.c_str(), 0);
  } else {
    h = openAlongPath(full, flags, searchPath);
    if (flags & OPEN_APPEND) {
      if (h == kNoFile)
        h = CreateFile(full.c_str(), 0);
      else
        SeekFile(h, 0, 2);
    }
  }
  if (h == kNoFile && info) {
    info->filename = full.c_str();
    if (info->flags & ERROR_CAN_RETRY) ++info->tries;
    info->osCode = LastFileError();
    info->genCode = (flags & (OPEN_CREATE | OPEN_APPEND)) ? 20 : 21;
  }
  return h;
}

}  // namespace tarn
