// The console runner's hand-off: a program that needs the whole runtime runs in tarn-gui.
#pragma once

#include <vector>

#include "compiler/module.h"

namespace tarn::cli {

// Whether the program calls a function that neither its modules nor this executable
// define, or names a variable the GUI runtime makes public.
bool needsWholeRuntime(const std::vector<compiler::Module>& modules);

// Replaces this process with tarn-gui from the same directory, same arguments;
// returns only when that cannot be done.
void runInWholeRuntime();

}  // namespace tarn::cli
