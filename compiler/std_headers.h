// The standard headers shipped with the compiler (inkey.ch, fileio.ch ...): an
// #include finds them by name, in any case, when no file of that name is found
// beside the source or in an -I directory.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarn::compiler {

struct StandardHeader {
  const char* name;
  const char* text;
};

// The header of that name (compared without case), or null.
const StandardHeader* standardHeader(std::string_view name);

extern const StandardHeader kStandardHeaders[];
extern const size_t kStandardHeaderCount;

}  // namespace tarn::compiler
