// Macro texts compiled and run: the macro opcodes and TYPE().
#include <gtest/gtest.h>

#include "macro/macro.h"
#include "tests/macro/runtime_env.h"
#include "vm/native.h"
#include "vm/stack.h"

namespace tarn {
namespace {

using testing::evalShown;
using testing::expectShown;
using testing::setMemvar;

TEST(MacroRun, EvaluatesExpressions) {
  setMemvar("NTEN", "10");
  // Numbers show right-aligned in ten columns. The chained subtraction tells left from right
  // grouping: (10 - 4) - 3 is 3, while 10 - (4 - 3) would be 9. A trailing comma in an array
  // literal adds a NIL element, hence the length 3 and the NIL at index 3.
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

// Names without an in-line form here are ordinary calls, never an opcode the runtime lacks.
TEST(MacroRun, FunctionsWithoutAnInlineFormAreCalledByName) {
  expectShown({
      {"INKEY()", "<1001>"},
      {"INKEY(0)", "<1001>"},
      {"DEVPOS(1, 2)", "<1001>"},
      {"PCOL()", "<1001>"},
      {"PROW()", "<1001>"},
      {"LEN('abc')", "         3"},
  });
}

TEST(MacroRun, TextSubstitution) {
  setMemvar("CPART", "'TE'");
  setMemvar("NTEST", "5");
  // The dot ends the memvar's name and is consumed: with TE in cPart, n&cPart.ST becomes nTEST,
  // and 5 + 1 shows 6. Quoted strings are substituted too.
  expectShown({
      {"n&cPart.ST + 1", "         6"},
      {"'n&cPart.st'", "nTEst"},
      {"'&nTest.'", "&nTest."},  // only character memvars are substituted
  });
}

TEST(MacroRun, NestedMacros) {
  setMemvar("NTEN", "10");
  setMemvar("CINNER", "'nTen * 2'");
  // The value is a text that evaluates the same memvar again, so the nesting has no end of its own
  // and must be stopped by a limit.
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
  setMemvar("NCALLS", "0");
  // This block counts its calls before it breaks, so the count separates the failures TYPE() keeps
  // to itself from the argument error of TYPE(1), which must call it once. The last line of the
  // test installs the plain breaking block again, because the runtime is shared with the other
  // tests.
  ASSERT_EQ(evalShown("VALTYPE(ERRORBLOCK({|e| nCalls := nCalls + 1, BREAK(e:SUBCODE)}))"), "B");
  expectShown({
      {"TYPE('cText')", "C"},
      {"TYPE('nTen + 1')", "N"},
      {"TYPE('{1}')", "A"},
      {"TYPE('{|| 1}')", "B"},
      {"TYPE('.t.')", "L"},
      {"TYPE('undeclaredName')", "U"},
      {"TYPE('undeclaredName + 1')", "UE"},
      {"TYPE('nosuchalias->x')", "UE"},
      {"TYPE('NoSuchFunction()')", "UE"},
      {"TYPE('1 +')", "UE"},
      {"TYPE('cText + 1')", "UE"},
  });
  EXPECT_EQ(evalShown("nCalls"), "         0");
  EXPECT_EQ(evalShown("TYPE(1)"), "<1121>");
  EXPECT_EQ(evalShown("nCalls"), "         1");
  ASSERT_EQ(evalShown("VALTYPE(ERRORBLOCK({|e| BREAK(e:SUBCODE)}))"), "B");
}

TEST(MacroRun, AssignmentsInsideBlocksAndMacroSymbols) {
  setMemvar("NCOUNT", "0");
  // An assignment yields the value assigned, 0 + 5, and a block with a comma list answers its last
  // expression, 5 + 1.
  expectShown({
      {"EVAL({|| nCount := nCount + 5})", "         5"},
      {"nCount", "         5"},
      {"EVAL({|| nCount += 1, nCount})", "         6"},
  });
}

// &s := v as the source compiler emits it: the value, the text, MACRO_POP.
uint16_t macroAssign(uint16_t value, const std::string& target) {
  // The value is written as two bytes, low byte first: 42 becomes 42, 0. The target follows as
  // appendString would write it, between a one-byte length and a closing zero.
  std::vector<uint8_t> code{59, uint8_t(value), uint8_t(value >> 8), 1, uint8_t(target.size())};
  code.insert(code.end(), target.begin(), target.end());
  code.insert(code.end(), {0, 150});
  return testing::runCode(code);
}

TEST(MacroRun, MacroAssignment) {
  setMemvar("NPOP", "0");
  setMemvar("APOP", "{1, 2, 3}");
  setMemvar("CWHICH", "'NPOP'");
  EXPECT_EQ(macroAssign(42, "nPop"), 0);
  EXPECT_EQ(evalShown("nPop"), "        42");
  EXPECT_EQ(macroAssign(43, "M->nPop"), 0);
  EXPECT_EQ(evalShown("nPop"), "        43");
  EXPECT_EQ(macroAssign(44, "&cWhich."), 0);
  EXPECT_EQ(evalShown("nPop"), "        44");
  EXPECT_EQ(macroAssign(7, "aPop[2]"), 0);
  EXPECT_EQ(evalShown("aPop[2]"), "         7");
  EXPECT_EQ(macroAssign(1, "f()"), STATUS_UNWIND);  // not assignable: syntax error
  EXPECT_EQ(numberOf(*returnSlot()), 1449);
}

TEST(MacroRun, KeyExpressionBlocks) {
  setMemvar("NTEN", "10");
  Item block;
  ASSERT_TRUE(MacroCodeblock("nTen * 2 + LEN('abc')", block));
  // The holder keeps the block while it is evaluated and is released once afterwards. The result
  // is 10 * 2 + 3.
  Item* held = NewHolder(&block);
  ASSERT_EQ(EvalBlock0(held), 0);
  EXPECT_EQ(numberOf(*returnSlot()), 23);
  ReleaseHolder(held);
  EXPECT_FALSE(MacroCodeblock("nTen *", block));
  EXPECT_FALSE(MacroCodeblock("", block));
}

}  // namespace
}  // namespace tarn
