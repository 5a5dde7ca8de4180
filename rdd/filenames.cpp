// Table, index and memo names as programs of this family write them: "\" separates
// directories, and a name that is not found is looked for without regard to case in
// its directory (programs say Clientes for CLIENTES.DBF).
#include "rdd/filenames.h"

#include <dirent.h>
#include <sys/stat.h>

#include "lib/nation/casetables.h"
#include "lib/os/filename.h"
#include "text/cp1252.h"

namespace tarn {
namespace {

bool exists(const std::string& name1252) {
  std::string os = Utf8From1252(name1252.data(), name1252.size());
  struct stat st;
  return ::stat(os.c_str(), &st) == 0;
}

bool sameCaseless(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ToUpper(uint8_t(a[i])) != ToUpper(uint8_t(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::string tableFileName(const char* name, const char* defaultExtension, bool forceExtension) {
  std::string s = name ? name : "";
  size_t b = s.find_first_not_of(' ');
  s = b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') + 1 - b);
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  FileNameParts p = SplitFileName(s.c_str());
  std::string full = p.drive + p.directory + p.name;
  if (forceExtension || p.extension.empty()) full += defaultExtension;
  else full += p.extension;
  return full;
}

std::string findFileCaseless(const std::string& full) {
  if (full.empty() || exists(full)) return full;
  size_t slash = full.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string(".") : full.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? full : full.substr(slash + 1);
  std::string osDir = Utf8From1252(dir.data(), dir.size());
  DIR* d = ::opendir(osDir.c_str());
  if (!d) return full;
  std::string match;
  while (dirent* e = ::readdir(d)) {
    std::string entry = Cp1252FromUtf8(e->d_name, strlen(e->d_name)).bytes;
    if (sameCaseless(entry, base)) {
      match = entry;
      break;
    }
  }
  ::closedir(d);
  if (match.empty()) return full;
  return slash == std::string::npos ? match : dir + match;
}

}  // namespace tarn
