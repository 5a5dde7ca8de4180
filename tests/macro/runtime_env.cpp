/*
 * Turns macro text into a short opcode sequence and runs it on the started interpreter. evalMacro
 * pushes the text, applies the macro opcode and pops the result into the return slot; runCode
 * terminates such a sequence and runs it; the display and memvar helpers are built on evalMacro.
 * The runs share the return slot and the evaluation stack, so a result has to be copied out before
 * the next run clears it.
 */
#include "tests/macro/runtime_env.h"

#include <gtest/gtest.h>

#include "image/module.h"
#include "lib/datenum/display.h"
#include "tests/support/runtime_fixture.h"
#include "vm/interp.h"
#include "vm/memvar.h"
#include "vm/opcode.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn::testing {
namespace {

// Errors break out with their SUBCODE instead of ending the test program.
class MacroRuntime : public test::RuntimeEnvironment {
 public:
  MacroRuntime() : RuntimeEnvironment({"macro_tests"}) {}
  void ready() override { ASSERT_EQ(evalMacro("ERRORBLOCK({|e| BREAK(e:SUBCODE)})").status, 0); }
};

const auto* environment = ::testing::AddGlobalTestEnvironment(new MacroRuntime);

void appendString(std::vector<uint8_t>& code, const std::string& s) {
  code.push_back(OP_PUSH_STRING);
  code.push_back(uint8_t(s.size()));
  code.insert(code.end(), s.begin(), s.end());
  code.push_back(0);
}

}  // namespace

uint16_t runCode(std::vector<uint8_t> code) {
  code.push_back(OP_END_PROC);
  Item* savedTop = evalStack.top;
  *returnSlot() = nilItem();
  uint16_t status = runAnonymous(code.data());
  // Restored whatever the status, so that nothing a broken-off run left on the stack reaches the
  // next one.
  evalStack.top = savedTop;
  return status;
}

Evaluation evalMacro(const std::string& text) {
  std::vector<uint8_t> code;
  // The length operand is a single byte, so the text is cut to its first 255 characters.
  appendString(code, text.substr(0, 255));
  code.push_back(OP_MACRO_PUSH);
  code.push_back(OP_POP_RETURN);
  uint16_t status = runCode(code);
  Evaluation e{status, *returnSlot()};
  *returnSlot() = nilItem();
  return e;
}

std::string shown(const Evaluation& e) {
  std::string out;
  if (e.status != 0) return "<" + std::to_string(int64_t(numberOf(e.value))) + ">";
  DisplayText(e.value, true, out);
  return out;
}

std::string evalShown(const std::string& text) { return shown(evalMacro(text)); }

void expectShown(const std::vector<ShownCase>& cases) {
  for (const ShownCase& c : cases) EXPECT_EQ(evalShown(c.text), c.shown) << c.text;
}

void setMemvar(const std::string& name, const std::string& valueText) {
  Evaluation e = evalMacro(valueText);
  ASSERT_EQ(e.status, 0) << valueText;
  Symbol* sym = findOrCreate(name.c_str());
  declarePublic(sym);
  writeMemvar(sym, e.value);
}

}  // namespace tarn::testing
