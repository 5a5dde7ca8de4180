// Names of tables, indexes and memo files.
#pragma once

#include <cstring>
#include <string>

namespace tarn {

// The name with "\" made "/", trimmed, with the default extension when it has none
// (or always, with forceExtension).
std::string tableFileName(const char* name, const char* defaultExtension, bool forceExtension);
// The name itself when it exists; otherwise a same-named entry of its directory that
// differs only in letter case, when there is one.
std::string findFileCaseless(const std::string& full);

}  // namespace tarn
