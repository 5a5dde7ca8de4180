// File names: splitting into parts and opening with a default extension.
#pragma once

#include <cstdint>
#include <string>

#include "lib/os/file.h"

namespace tarn {

struct ErrorInfo;

// "C:\dir\NAME.EXT": drive "C:", directory "\dir\", name "NAME", extension
// ".EXT".  Either "\" or "/" separates; leading and trailing blanks are not
// part of the name; the names "." and ".." have no extension.
struct FileNameParts {
  std::string drive;
  std::string directory;
  std::string name;
  std::string extension;
};
FileNameParts SplitFileName(const char* name);

// Opens (or with OPEN_CREATE / OPEN_APPEND creates) name with defaultExtension
// when it has none or OPEN_FORCE_EXT is set.  With OPEN_USE_PATH a name without
// drive or directory is also looked for in each ";"-separated directory of
// searchPath.  On failure fills info when given: FILENAME (the name tried,
// valid until the next call), OSCODE, GENCODE 20 (create, append) or 21, and
// TRIES + 1 when it can retry.
FileHandle OpenWithDefaults(const char* name, const char* defaultExtension, uint16_t flags,
                            const char* searchPath, ErrorInfo* info);

}  // namespace tarn
