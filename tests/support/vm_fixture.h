// A test fixture that runs modules built with the assembler in a started runtime.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "image/module.h"
#include "tests/support/pcode_asm.h"
#include "vm/hooks.h"
#include "vm/native.h"

namespace tarn::test {

class VmFixture : public ::testing::Test {
 protected:
  void start(int argc = 0, char** argv = nullptr) {
    module.install();
    for (ModuleBuilder* m : extra) m->install();
    ASSERT_TRUE(runtimeStart(argc, argv));
    started = true;
  }
  void TearDown() override {
    if (started) runtimeStop();
    vmHooks() = VmHooks{};
  }
  // Runs a procedure and answers its result.
  Item result(const char* name) {
    status = runProcedure(name);
    return *ReturnSlot();
  }
  static std::string text(const Item& it) {
    return isString(it) ? std::string(ItemGetText(&it), stringLength(it)) : std::string("<not text>");
  }

  ModuleBuilder module;
  std::vector<ModuleBuilder*> extra;
  uint16_t status = 0;
  bool started = false;
};

}  // namespace tarn::test
