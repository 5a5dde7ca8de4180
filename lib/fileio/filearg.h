// File names as the file functions take them from their arguments.
#pragma once

#include <string>

namespace tarn {

// Character argument n as a name; a name holding a NUL byte can name no
// file, so it becomes "" (which the file layer reports as not found).
std::string fileNameArg(int n);

}  // namespace tarn
