/*
 * Answers questions about directories and file status through POSIX calls, giving names back in
 * code page 1252. Each public function clears the last file error first and records errno right
 * after a failing call. StatFile and ReadDirectory share the helpers that fill an entry, so one
 * file is described alike by both.
 */
#include "lib/os/directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "lib/os/filelayer.h"
#include "text/cp1252.h"

namespace tarn {

static void fillFromStat(DirectoryEntry& e, const struct stat& st) {
  e.size = S_ISDIR(st.st_mode) ? 0 : uint64_t(st.st_size);
  e.modified = st.st_mtime;
  e.directory = S_ISDIR(st.st_mode);
  e.readOnly = (st.st_mode & S_IWUSR) == 0;
}

static bool isHidden(const std::string& name) {
  return name.size() > 0 && name[0] == '.' && name != "." && name != "..";
}

bool StatFile(const char* name, DirectoryEntry& out) {
  clearFileError();
  std::string path;
  if (!osNameOf(name, path)) return false;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    setOsErrorFromErrno();
    return false;
  }
  size_t slash = path.find_last_of('/');
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  // The result is written only after stat succeeded, so a failed call leaves the caller's entry
  // untouched.
  out = DirectoryEntry{};
  out.name = Cp1252FromUtf8(last.c_str(), last.size()).bytes;
  out.hidden = isHidden(last);
  fillFromStat(out, st);
  return true;
}

bool ReadDirectory(const char* dir, std::vector<DirectoryEntry>& out) {
  clearFileError();
  out.clear();
  std::string path;
  if (!osNameOf(dir, path)) return false;
  if (path.empty()) path = ".";
  DIR* d = opendir(path.c_str());
  if (!d) {
    setOsErrorFromErrno();
    return false;
  }
  // This descriptor belongs to d and is closed by closedir; it must not be closed separately.
  int dfd = dirfd(d);
  while (struct dirent* de = readdir(d)) {
    struct stat st;
    // An entry that vanished or cannot be examined is left out.
    if (fstatat(dfd, de->d_name, &st, 0) != 0) continue;
    DirectoryEntry e;
    e.name = Cp1252FromUtf8(de->d_name, strlen(de->d_name)).bytes;
    e.hidden = isHidden(de->d_name);
    fillFromStat(e, st);
    out.push_back(std::move(e));
  }
  closedir(d);
  // This is plain byte order, not the nation's collation: accented names come after Z.
  std::sort(out.begin(), out.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return true;
}

std::string CurrentDirectory() {
  clearFileError();
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) {
      setOsErrorFromErrno();
      return "";
    }
    // ERANGE means the path did not fit, so the buffer doubles, from 4096 to 8192 and so on, until
    // it does.
    buf.resize(buf.size() * 2);
  }
  return Cp1252FromUtf8(buf.data(), strlen(buf.data())).bytes;
}

}  // namespace tarn
