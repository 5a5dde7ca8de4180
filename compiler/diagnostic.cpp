#include "compiler/diagnostic.h"

namespace tarn::compiler {

std::string Diagnostics::format() const {
  std::string out;
  for (const Diagnostic& d : errors) {
    const std::string& file = d.pos.file >= 0 && size_t(d.pos.file) < files.size()
                                  ? files[d.pos.file] : std::string("?");
    out += file + ":" + std::to_string(d.pos.line) + ":" + std::to_string(d.pos.col) + ": " +
           d.message + "\n";
  }
  if (count > errors.size())
    out += std::to_string(count - errors.size()) + " more errors not shown\n";
  return out;
}

}  // namespace tarn::compiler
