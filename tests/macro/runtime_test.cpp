// Macro texts compiled and run: the macro opcodes and TYPE().
#include <gtest/gtest.h>

#include "tests/macro/runtime_env.h"

namespace tarn {
namespace {

using testing::evalShown;
using testing::setMemvar;

struct Case {
  const char* text;
  const char* shown;
};

void expectShown(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(evalShown(c.text), c.shown) << c.text;
}

TEST(MacroRun, EvaluatesExpressions) {
  setMemvar("NTEN", "10");
  expectShown({
      {"1 + 2 * 3", "         7"},
      {"nTen - 4 - 3", "         3"},
      {"'ab' + 'cd'", "abcd"},
      {"IIF(nTen > 5, 'big', 'small')", "big"},
      {"IIF(nTen < 5, 'big', 'small')", "small"},
      {"EVAL({|a, b| a * b}, 6, 7)", "        42"},
      {"LEN({1, 2, })", "         3"},
      {"{1, 2, }[3]", "NIL"},
      {"M->nTen", "        10"},
      {"nil", "NIL"},
  });
}

TEST(MacroRun, SyntaxErrorsRaise1449) {
  expectShown({
      {"1 +", "<1449>"},
      {"SUBS('abc')", "<1449>"},
      {"a := 1", "<1449>"},
      {"x = 1", "<1449>"},
  });
}

TEST(MacroRun, TextSubstitution) {
  setMemvar("CPART", "'TE'");
  setMemvar("NTEST", "5");
  expectShown({
      {"n&cPart.ST + 1", "         6"},
      {"'n&cPart.st'", "nTEst"},
      {"'&nTest.'", "&nTest."},  // only character memvars are substituted
  });
}

TEST(MacroRun, NestedMacros) {
  setMemvar("NTEN", "10");
  setMemvar("CINNER", "'nTen * 2'");
  setMemvar("CSELF", "'&(cSelf)'");
  expectShown({
      {"&(cInner) + 1", "        21"},
      {"&cInner", "        20"},
      {"&(cSelf)", "<1513>"},  // too deep: "Operación demasiado compleja"
  });
}

TEST(MacroRun, TypeNeverCallsTheErrorBlock) {
  setMemvar("NTEN", "10");
  setMemvar("CTEXT", "'abc'");
  expectShown({
      {"TYPE('cText')", "C"},
      {"TYPE('nTen + 1')", "N"},
      {"TYPE('{1}')", "A"},
      {"TYPE('{|| 1}')", "B"},
      {"TYPE('.t.')", "L"},
      {"TYPE('undeclaredName')", "U"},
      {"TYPE('undeclaredName + 1')", "UE"},
      {"TYPE('NoSuchFunction()')", "UE"},
      {"TYPE('1 +')", "UE"},
      {"TYPE('cText + 1')", "UE"},
      {"TYPE(1)", "<1121>"},
  });
}

TEST(MacroRun, AssignmentsInsideBlocksAndMacroSymbols) {
  setMemvar("NCOUNT", "0");
  expectShown({
      {"EVAL({|| nCount := nCount + 5})", "         5"},
      {"nCount", "         5"},
      {"EVAL({|| nCount += 1, nCount})", "         6"},
  });
}

}  // namespace
}  // namespace tarn
