#include "tools/run.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vm/symbol.h"
#ifdef TARN_CONSOLE_RUNNER
#include "tools/handoff.h"
#endif
#if __has_include("image/module.h")
#include "image/module.h"
#endif

// Weak, so that the command still links while the runtime lacks its start-up.
namespace tarn {
[[gnu::weak]] void addModule(NameRecord* records, size_t count);
[[gnu::weak]] void programMain(int argc, char** argv);
[[gnu::weak]] void setDiagnosticLogPath(const char* path);
namespace gui {
[[gnu::weak]] void RequestGui();
[[gnu::weak]] bool UsesGui(const std::vector<std::string>& names);
}  // namespace gui
}  // namespace tarn

namespace tarn::cli {
namespace {

// A module built in memory; it lives until the process ends.
struct LoadedModule {
  std::vector<std::vector<uint8_t>> pcode;
  std::vector<Function> functions;
  std::vector<NameRecord> records;
};

std::vector<std::unique_ptr<LoadedModule>>* loadedModules() {
  static auto* modules = new std::vector<std::unique_ptr<LoadedModule>>();
  return modules;
}

LoadedModule* load(compiler::Module& m) {
  auto lm = std::make_unique<LoadedModule>();
  lm->records.resize(m.records.size());
  for (auto& p : m.procedures) lm->pcode.push_back(std::move(p.pcode));
  for (auto& code : lm->pcode) lm->functions.push_back({nullptr, code.data(), &lm->records[0], uint32_t(code.size())});
  lm->records[0] = NameRecord{};
  for (size_t r = 1; r < m.records.size(); ++r) {
    const compiler::ModuleRecord& rec = m.records[r];
    const Function* entry = rec.procedure >= 0 ? &lm->functions[rec.procedure] : nullptr;
    lm->records[r] = makeNameRecord(rec.name.c_str(), entry, rec.kind);
  }
  LoadedModule* raw = lm.get();
  loadedModules()->push_back(std::move(lm));
  return raw;
}

}  // namespace

bool runtimeAvailable() { return &tarn::addModule != nullptr && &tarn::programMain != nullptr; }

int runModules(std::vector<compiler::Module> modules, const std::string& script,
               const std::vector<std::string>& args) {
  if (!runtimeAvailable()) return 1;
#ifdef TARN_CONSOLE_RUNNER
  if (needsWholeRuntime(modules)) runInWholeRuntime();
#endif
  // the GUI runtime starts only for programs that name its objects or classes
  if (&tarn::gui::UsesGui != nullptr && &tarn::gui::RequestGui != nullptr) {
    std::vector<std::string> names;
    for (const compiler::Module& m : modules)
      for (const compiler::ModuleRecord& r : m.records) names.push_back(r.name);
    if (tarn::gui::UsesGui(names)) tarn::gui::RequestGui();
  }
  for (compiler::Module& m : modules) {
    LoadedModule* lm = load(m);
    tarn::addModule(lm->records.data(), lm->records.size());
  }
  // a script's Error.txt goes to the directory it runs in: beside an installed tarn
  // nobody may write it, and concurrent runs would overwrite each other's
  if (&tarn::setDiagnosticLogPath != nullptr) {
    char dir[4096];
    std::string log = getcwd(dir, sizeof dir) ? std::string(dir) + "/Error.txt" : "Error.txt";
    tarn::setDiagnosticLogPath(log.c_str());
  }
  // the runtime keeps argv for the whole run; it is never freed
  static auto* argv = new std::vector<char*>();
  argv->push_back(strdup(script.c_str()));
  for (const std::string& a : args) argv->push_back(strdup(a.c_str()));
  argv->push_back(nullptr);
  tarn::programMain(int(argv->size()) - 1, argv->data());
  return 0;
}

}  // namespace tarn::cli
