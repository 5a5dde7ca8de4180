// Starting a desktop program without a shell. Internal to platform/shell.
#pragma once

#include <string>
#include <vector>

namespace tarn::win {

// The program is looked up on PATH and started with exactly these arguments; it is reaped in
// the background. false when it cannot be started.
bool SpawnDetached(const std::vector<std::string>& argv);

// The program's full path on PATH, or empty.
std::string FindOnPath(const std::string& program);

}  // namespace tarn::win
