/*
 * Turns a text argument into an owned string whose c_str() gives the whole name.
 */
#include "lib/fileio/filearg.h"

#include "lib/stdlib/arguments.h"

namespace tarn {

std::string fileNameArg(int n) {
  std::string_view text = stdlib::textArg(n);
  if (text.find('\0') != std::string_view::npos) return "";
  return std::string(text);
}

}  // namespace tarn
