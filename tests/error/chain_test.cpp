// The handler chain installed at start-up: LOCKERRHANDLER, then DEFERROR.
#include <gtest/gtest.h>

#include "error/errorinfo.h"
#include "error/raise.h"
#include "tests/error/runtime_fixture.h"

namespace tarn::testing {
namespace {

int lockAttempts = 0;

// A lock that succeeds on the third attempt, retried through the error road.
uint16_t testLock() {
  // An answer of 1 means retry and lets the loop go round; anything else is handed back to the
  // interpreter. Attempts 1 and 2 raise the error, the counter reaches 3, the loop ends and 3 is
  // returned to the p-code.
  for (lockAttempts = 1; lockAttempts < 3; ++lockAttempts) {
    ErrorInfo info;
    info.severity = 2;
    info.genCode = 41;
    info.subCode = 1021;
    info.subsystem = "DBFNTX";
    info.flags = ERROR_CAN_RETRY;
    uint16_t r = RaiseErrorNoArgs(&info);
    if (r != 1) return r;
  }
  ReturnInt32(lockAttempts);
  return 0;
}

uint16_t testSharedOpen() {
  ErrorInfo info;
  info.severity = 2;
  info.genCode = 21;
  info.osCode = 32;
  info.subCode = 1001;
  info.subsystem = "DBFNTX";
  info.filename = "CLIENTES.DBF";
  info.flags = ERROR_CAN_DEFAULT | ERROR_CAN_RETRY;
  // 0 is the default answer and sets a result the test can recognise. A retry, 1, is turned into 0
  // without a result, and other codes pass through.
  uint16_t r = RaiseErrorNoArgs(&info);
  if (r == 0) ReturnCString("defaulted");
  return r == 1 ? 0 : r;
}

uint16_t testWarning() {
  ErrorInfo info;
  info.severity = 1;
  info.genCode = 20;
  info.osCode = 5;
  info.subCode = 1006;
  info.subsystem = "DBFNTX";
  info.filename = "X.DBF";
  info.flags = ERROR_CAN_DEFAULT;
  return RaiseErrorNoArgs(&info);
}

class Chain : public RuntimeTest {};

TEST_F(Chain, DivisionByZeroGivesZeroWithoutAMessage) {
  // No block is installed here, so the zero that replaces 4 / 0 comes from the start-up chain.
  module.procedure("MAIN").line(1).pushInt(4).op(OP_PUSH_ZERO).op(OP_DIVIDE).ret().end();
  start();
  Item result = run("MAIN");
  ASSERT_TRUE(isNumeric(result));
  EXPECT_EQ(numberOf(result), 0);
}

TEST_F(Chain, ALockFailureIsRetriedUntilItSucceeds) {
  module.native("TESTLOCK", testLock);
  module.procedure("MAIN").line(1).pushFunction("TESTLOCK").call(0).ret().end();
  start();
  EXPECT_EQ(numberOf(run("MAIN")), 3);
}

TEST_F(Chain, ASharedOpenFailureSetsNetErrAndDefaults) {
  module.native("TESTOPEN", testSharedOpen);
  module.procedure("MAIN").line(1).pushFunction("TESTOPEN").call(0).ret().end();
  start();
  // Cleared first, so that a true NetErr() afterwards can only come from the failed open.
  SetNetErr(false);
  EXPECT_EQ(text(run("MAIN")), "defaulted");
  EXPECT_TRUE(NetErr());
  // NETERR with an argument answers the old value, still true, and then stores the new one.
  EXPECT_TRUE(call("NETERR", {logicalItem(false)}).v.i);
  EXPECT_FALSE(NetErr());
}

TEST_F(Chain, AnUnhandledErrorIsReportedWithItsCallChain) {
  module.procedure("MAIN").line(1).pushFunction("SUB").call(0).ret().end();
  module.procedure("SUB").line(3).op(OP_PUSH_ONE).pushString("a").op(OP_PLUS).ret().end();
  EXPECT_RUNTIME_EXIT(run("MAIN"), 1,
                      "Error BASE/1081  Error de argumento: \\+\r\n"
                      "\r\n- Llamado desde LOCKERRHANDLER\\([0-9]+\\)  "
                      "\r\n- Llamado desde \\(b\\)INITHANDLER\\$\\([0-9]+\\)  "
                      "\r\n- Llamado desde SUB\\(3\\)  "
                      "\r\n- Llamado desde MAIN\\(1\\)  $");
}

TEST_F(Chain, AWarningWithAnOsCodeStillEndsTheProgram) {
  module.native("TESTWARN", testWarning);
  module.procedure("MAIN").line(2).pushFunction("TESTWARN").call(0).ret().end();
  // Severity 1 changes the heading to Warning, and osCode 5 adds the DOS Error part.
  EXPECT_RUNTIME_EXIT(run("MAIN"), 1,
                      "Warning DBFNTX/1006  Error de creaci[^:]+n: X.DBF \\(DOS Error 5\\) \r\n");
}

TEST_F(Chain, ErrorBlockAnswersThePreviousBlock) {
  module.procedure("MAKEBLOCK")
      .line(1)
      .block([](Asm& b) { b.frame(1, 0).pushInt(1); })
      .ret()
      .end();
  start();
  Item* installed = NewHolder(nullptr);
  *installed = call("ERRORBLOCK");
  ASSERT_TRUE(isBlock(*installed)) << "the default chain is in place";
  EXPECT_EQ(call("ERRORBLOCK").v.gc, installed->v.gc) << "no argument changes nothing";

  Item* mine = NewHolder(nullptr);
  *mine = run("MAKEBLOCK");
  // Each call answers the block that was in force before it. The string "x" answers `mine` and
  // also removes it, as the NIL from the next call shows. Blocks are compared by address.
  EXPECT_EQ(call("ERRORBLOCK", {*mine}).v.gc, installed->v.gc);
  EXPECT_EQ(call("ERRORBLOCK", {string("x")}).v.gc, mine->v.gc);
  EXPECT_TRUE(isNil(call("ERRORBLOCK", {nilItem()})));
  EXPECT_TRUE(isNil(call("ERRORBLOCK")));
  ReleaseHolder(mine);
  ReleaseHolder(installed);
}

}  // namespace
}  // namespace tarn::testing
