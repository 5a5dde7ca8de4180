/*
 * Keeps the error codes and per-descriptor states shared by the file operations, and prepares
 * their handles and names. An operation calls clearFileError first; the helpers here then only
 * record failures, which LastFileError reads afterwards. Handle states are created on first need
 * and looked up by descriptor number.
 */
#include "lib/os/filelayer.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "lib/os/oserror.h"
#include "text/cp1252.h"

namespace tarn {

FileLayer& fileLayer() {
  static FileLayer layer;
  return layer;
}

void clearFileError() {
  FileLayer& f = fileLayer();
  f.osError = 0;
  f.reserved = 0;
  f.closeError = 0;
}

void setOsError(uint16_t code) { fileLayer().osError = code; }
void setOsErrorFromErrno() { setOsError(osCodeFromErrno(errno)); }

void RestoreFileError(uint16_t code) {
  // Clearing first matters: a close error left standing would hide the restored code.
  clearFileError();
  setOsError(code);
}

uint16_t LastFileError() {
  const FileLayer& f = fileLayer();
  return f.closeError != 0 ? f.closeError : f.osError;
}

int descriptorOf(FileHandle h) {
  // The handle type can be wider than int, so large values are refused before the cast could cut
  // them to another descriptor. Whether the descriptor is open is not tested here.
  if (h < 0 || h > INT32_MAX) {
    setOsError(OSERR_INVALID_HANDLE);
    return -1;
  }
  return int(h);
}

HandleState* handleState(int fd) {
  auto& handles = fileLayer().handles;
  auto it = handles.find(fd);
  if (it != handles.end()) return &it->second;
  int fl = fcntl(fd, F_GETFL);
  if (fl < 0) {
    setOsErrorFromErrno();
    return nullptr;
  }
  HandleState s;
  s.access = fl & O_ACCMODE;
  s.canRead = s.access != O_WRONLY;
  s.canWrite = s.access != O_RDONLY;
  // The pointer survives later insertions into the unordered_map, but not the erase in CloseFile.
  return &handles.emplace(fd, s).first->second;
}

// Win32 ignores blanks and points at the end of a name ("DATOS.TXT  " opens
// DATOS.TXT), except in a last part made of points only ("." and "..").
static size_t significantLength(const char* name, size_t len) {
  size_t start = len;
  while (start > 0 && name[start - 1] != '/' && name[start - 1] != '\\') --start;
  bool pointsOnly = true;
  for (size_t i = start; i < len; ++i) pointsOnly = pointsOnly && name[i] == '.';
  if (pointsOnly) return len;
  while (len > start && (name[len - 1] == ' ' || name[len - 1] == '.')) --len;
  return len;
}

bool osNameOf(const char* name, std::string& out) {
  if (!name) name = "";
  size_t len = strlen(name);
  // The limit applies before trimming: 260 bytes pass, 261 are refused even if the last is a
  // blank.
  if (len > kMaxFileName) {
    setOsError(OSERR_FILENAME_TOO_LONG);
    return false;
  }
  out = Utf8From1252(name, significantLength(name, len));
  return true;
}

}  // namespace tarn
