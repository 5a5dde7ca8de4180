// Writes a compiled module as one C++ translation unit for the image.
#pragma once

#include <string>

#include "compiler/module.h"

namespace tarn::compiler {

// A C identifier naming the module's table, unique per source path.
std::string moduleIdFor(const std::string& sourcePath);

// The translation unit: p-code arrays, one Function per procedure and the
// module's name records in the image's symbol section.
std::string writeModuleCpp(const Module& module, const std::string& moduleId);

}  // namespace tarn::compiler
