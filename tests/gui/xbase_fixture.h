// Runs xBase source compiled in memory inside the test process, with the runtime started
// once per test and a headless display.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "image/module.h"
#include "vm/item.h"
#include "vm/symbol.h"

namespace tarn::gui::testing {

// A compiled module kept alive for the run.
struct LoadedModule {
  std::vector<std::vector<uint8_t>> pcode;
  std::vector<Function> functions;
  std::vector<NameRecord> records;
};

class XbaseTest : public ::testing::Test {
 protected:
  // Compiles the source with the helpers below, registers extra native records (may be
  // empty) and starts the runtime. Every program may call:
  //   Caught(bCode)     "none", or the error it raised as "SUBSYSTEM subcode"
  //   CaughtText(bCode) the same with the error's description after it
  //   N(x)              a number as text without blanks
  void start(const std::string& source, std::vector<NameRecord> natives = {});
  // The same with the GUI runtime requested on the headless display.
  void startGui(const std::string& source);
  // Runs a procedure; its result as text ("" for anything that is not character).
  std::string run(const char* procedure);
  Item runItem(const char* procedure);
  void TearDown() override;

 private:
  std::unique_ptr<LoadedModule> module_;
  std::vector<NameRecord> natives_;
  bool started_ = false;
};

}  // namespace tarn::gui::testing
