// The one way tests start the runtime: startRuntime and stopRuntime, used for each
// test by RuntimeFixture (over the modules the test assembles), for a whole suite
// by a fixture's SetUpTestSuite, and for a whole test program by RuntimeEnvironment.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/module.h"
#include "tests/support/pcode_asm.h"
#include "vm/console.h"
#include "vm/hooks.h"
#include "vm/native.h"
#include "vm/string.h"

namespace tarn::test {

// How a test program starts the runtime.
struct RuntimeStart {
  const char* program = nullptr;  // argv[0] of the start; none: no arguments at all
  const char* log = nullptr;      // the diagnostic log, in the working directory
};

inline bool startRuntime(const RuntimeStart& how = {}) {
  static std::string name;
  static char* argv[2] = {};
  if (how.log) setDiagnosticLogPath(how.log);
  if (!how.program) return runtimeStart(0, nullptr);
  name = how.program;
  argv[0] = name.data();
  return runtimeStart(1, argv);
}

// Stops the runtime and drops the hooks a test installed, so the next start is clean.
inline void stopRuntime() {
  runtimeStop();
  vmHooks() = VmHooks{};
}

class RuntimeFixture : public ::testing::Test {
 protected:
  // Installs the test's modules (module first, then extra) and starts the runtime.
  void start() {
    module.install();
    for (ModuleBuilder* m : extra) m->install();
    ASSERT_TRUE(startRuntime(how));
    started = true;
  }
  void TearDown() override {
    if (started) stopRuntime();
    vmHooks() = VmHooks{};
  }
  // Runs a procedure and answers its result.
  Item result(const char* name) {
    status = runProcedure(name);
    return *ReturnSlot();
  }
  static std::string text(const Item& it) {
    return isString(it) ? std::string(stringChars(it), stringLength(it)) : std::string("<not text>");
  }

  RuntimeStart how;
  ModuleBuilder module;
  std::vector<ModuleBuilder*> extra;
  uint16_t status = 0;
  bool started = false;
};

// The runtime started once for a whole test program; ready() runs after the start.
class RuntimeEnvironment : public ::testing::Environment {
 public:
  explicit RuntimeEnvironment(RuntimeStart how) : how_(how) {}
  void SetUp() override {
    ASSERT_TRUE(startRuntime(how_));
    ready();
  }
  void TearDown() override { stopRuntime(); }

 protected:
  virtual void ready() {}

 private:
  RuntimeStart how_;
};

}  // namespace tarn::test
