// The bootstrap compiler carries no runtime: it only compiles.
#include "tools/run.h"

namespace tarn::cli {

bool runtimeAvailable() { return false; }

int runModules(std::vector<compiler::Module>, const std::string&, const std::vector<std::string>&) {
  return 1;
}

}  // namespace tarn::cli
