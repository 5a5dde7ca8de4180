/*
 * Compiles xBase source in memory, links it into the running process and starts the runtime on it,
 * so that a test can call its procedures by name. The compiled module and the native records stay
 * in the fixture's members because the runtime is given pointers into them. A test calls start or
 * startGui first, then run or runItem as often as it likes, and TearDown stops the runtime and
 * resets the platform.
 */
#include "tests/gui/xbase_fixture.h"

#include <cstdlib>

#include "gui/core/vgui.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless/headless.h"
#include "vm/console.h"
#include "vm/native.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn::gui::testing {
namespace {

// Attempt swaps in an error block that breaks to RECOVER, and puts the old block back on both
// paths.
const char* kHelpers = R"(
FUNCTION Caught(bCode)
   RETURN Attempt(bCode, .F.)

FUNCTION CaughtText(bCode)
   RETURN Attempt(bCode, .T.)

STATIC FUNCTION Attempt(bCode, lText)
   LOCAL oErr, bOld := ERRORBLOCK({|e| BREAK(e)})
   BEGIN SEQUENCE
      EVAL(bCode)
      oErr := "none"
   RECOVER USING oErr
      oErr := oErr:SubSystem + " " + LTRIM(STR(oErr:SubCode)) + IIF(lText, " " + oErr:Description, "")
   END SEQUENCE
   ERRORBLOCK(bOld)
   RETURN oErr

FUNCTION N(x)
   RETURN LTRIM(STR(x))
)";

}  // namespace

void XbaseTest::startGui(const std::string& source) {
  setenv("TARN_BACKEND", "headless", 1);
  RequestGui();
  start(source);
}

void XbaseTest::start(const std::string& source, std::vector<NameRecord> natives) {
  compiler::CompileOptions options;
  compiler::Diagnostics diag;
  auto compiled = compiler::compileModule("t.prg", source + kHelpers, options, diag);
  ASSERT_TRUE(compiled) << diag.format();
  module_ = std::make_unique<LoadedModule>();
  module_->records.resize(compiled->records.size());
  // All the code is moved in before the next loop takes data() pointers, and records already has
  // its final size, so the addresses stored in functions stay valid.
  for (auto& p : compiled->procedures) module_->pcode.push_back(std::move(p.pcode));
  for (auto& code : module_->pcode)
    module_->functions.push_back({nullptr, code.data(), &module_->records[0]});
  // Record 0 stays blank and serves as the module record in each Function. Real names start at 1,
  // and one without a procedure gets a null entry.
  for (size_t r = 1; r < compiled->records.size(); ++r) {
    const auto& rec = compiled->records[r];
    const Function* entry = rec.procedure >= 0 ? &module_->functions[rec.procedure] : nullptr;
    module_->records[r] = makeNameRecord(rec.name.c_str(), entry, rec.kind);
  }
  headless::Start();
  addModule(module_->records.data(), module_->records.size());
  natives_ = std::move(natives);
  if (!natives_.empty()) {
    // The natives get the same blank record in front.
    natives_.insert(natives_.begin(), NameRecord{});
    addModule(natives_.data(), natives_.size());
  }
  static char name[] = "gui_test";
  static char* argv[] = {name, nullptr};
  setDiagnosticLogPath("gui_test_Error.txt");
  ASSERT_TRUE(runtimeStart(1, argv));
  // A failed assertion above returns early and leaves this false, so TearDown stops only a runtime
  // that did start.
  started_ = true;
}

Item XbaseTest::runItem(const char* procedure) {
  runProcedure(procedure);
  return *returnSlot();
}

std::string XbaseTest::run(const char* procedure) {
  Item result = runItem(procedure);
  if (!isString(result)) return "";
  return std::string(stringChars(result), stringLength(result));
}

void XbaseTest::TearDown() {
  if (started_) runtimeStop();
  started_ = false;
  win::ResetPlatform();
}

}  // namespace tarn::gui::testing
