// tarn run: compile scripts in memory and start the runtime on them.
#pragma once

#include <string>
#include <vector>

#include "compiler/module.h"

namespace tarn::cli {

// True when this executable carries the runtime (the bootstrap compiler does not).
bool runtimeAvailable();

// Registers the modules, first module first, and runs the program; returns
// only when the runtime is missing.
int runModules(std::vector<compiler::Module> modules, const std::string& script,
               const std::vector<std::string>& args);

}  // namespace tarn::cli
