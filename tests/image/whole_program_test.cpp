/*
 * Runs a program of two modules from start to exit and folds every result into the exit code. The
 * library's INIT procedures set up a static and a public variable, MAIN combines them with the
 * results of blocks and calls, and an EXIT procedure adds one at the end. One wrong step therefore
 * changes the final number, which must be 223.
 */
#include <gmock/gmock.h>

#include "tests/support/vm_fixture.h"

namespace tarn::test {
namespace {

// MAIN adds up what the other module's INIT procedures, statics and blocks left behind.
void buildMain(ModuleBuilder& m) {
  Asm& a = m.procedure("MAIN");
  Label noGreeting = a.newLabel();
  a.line(1).frame(0, 2)
      .pushFunction("MAKER").call(0).local(OP_POP_LOCAL, 1);
  // Each evaluation of the first block raises the captured local, from 10 to 11 and then 12; the
  // results are dropped.
  for (int i = 0; i < 2; ++i) {
    a.pushSymbol("EVAL").local(OP_PUSH_LOCAL, 1).withU16(OP_ARRAY_GET_AT, 1)
        .withU16(OP_EVAL_BLOCK, 0).op(OP_POP);
  }
  // The second call of COUNTER returns 2, so the sum is 12 * 10 + 2 = 122, and a correct GREETING
  // makes it 222.
  a.pushFunction("COUNTER").call(0).op(OP_POP)
      .pushFunction("COUNTER").call(0).local(OP_POP_LOCAL, 2)
      .pushFunction("ERRORLEVEL")
      .pushSymbol("EVAL").local(OP_PUSH_LOCAL, 1).withU16(OP_ARRAY_GET_AT, 2)
      .withU16(OP_EVAL_BLOCK, 0)                      // 12
      .pushInt(10).op(OP_MULT).local(OP_PUSH_LOCAL, 2).op(OP_PLUS)  // 122
      .sym(OP_PUSH_MEMVAR, "GREETING").pushString("hi").op(OP_EXACT_EQUAL)
      .jump(OP_JUMP_FALSE, noGreeting).pushInt(100).op(OP_PLUS)
      .bind(noGreeting)
      .doCall(1).end();
  // Adds one to the level MAIN set: 222 becomes 223.
  m.procedure("BYE$", NAME_EXIT)
      .pushFunction("ERRORLEVEL").pushFunction("ERRORLEVEL").call(0).op(OP_PUSH_ONE).op(OP_PLUS)
      .doCall(1).end();
}

void buildLibrary(ModuleBuilder& m) {
  Asm& statics = m.procedure("STATICS$", NAME_INIT);
  // This record identifies the module's statics; COUNTER selects them with the same index.
  uint16_t self = m.recordIndex("STATICS$", NAME_INIT);
  statics.pushInt(1).record(OP_ALLOC_STATICS, self).record(OP_SET_STATICS, self)
      .op(OP_PUSH_ZERO).local(OP_POP_STATIC, 1).end();
  m.procedure("SETUP$", NAME_INIT)
      .pushSymbol("GREETING").withU16(OP_PUBLIC, 1).pushString("hi").sym(OP_POP_MEMVAR, "GREETING")
      .end();
  m.procedure("COUNTER")
      .record(OP_SET_STATICS, self)
      .local(OP_PUSH_STATIC, 1).op(OP_INC).op(OP_DUP).local(OP_POP_STATIC, 1).ret().end();
  // Both blocks must share one local that outlives this call: the second reads what the first has
  // changed.
  m.procedure("MAKER")
      .frame(0, 1).pushInt(10).local(OP_POP_LOCAL, 1)
      .block([](Asm& b) {
        b.local(OP_PUSH_OUTER_LOCAL, 1).op(OP_INC).op(OP_DUP).local(OP_POP_OUTER_LOCAL, 1);
      })
      .op(OP_DETACH_LOCALS)
      .block([](Asm& b) { b.local(OP_PUSH_OUTER_LOCAL, 1); })
      .op(OP_DETACH_LOCALS)
      .withU16(OP_ARRAY_BUILD, 2).ret().end();
}

void runWholeProgram() {
  // Static, because programMain ends the process and the modules must last until then.
  static ModuleBuilder main, library;
  buildMain(main);
  buildLibrary(library);
  main.install();
  library.install();
  vmHooks().objectsInitialised = true;  // arms the leak report
  char prog[] = "prog";
  char* argv[] = {prog, nullptr};
  programMain(1, argv);
}

TEST(WholeProgram, TwoModulesRunFromStartToEnd) {
  EXPECT_EXIT(runWholeProgram(), ::testing::ExitedWithCode(223),
              ::testing::Not(::testing::HasSubstr("Bytes sin liberar")));
}

}  // namespace
}  // namespace tarn::test
