// The error road through the interpreter: raising, the ERROR object and the
// codeblock's answers.
#include <gtest/gtest.h>

#include "error/errorinfo.h"
#include "error/raise.h"
#include "tests/error/runtime_fixture.h"

namespace tarn::testing {
namespace {

// ARR grows by one element: lets a retried ARRAY_PUT succeed.
uint16_t testGrow() {
  // Without a memvar ARR nothing is resized, and a retried ARRAY_PUT would meet the same empty
  // array.
  Item* arr = memvarOf(findOrCreate("ARR"));
  if (arr) arrayResize(*arr, 1);
  return 0;
}

class Raising : public RuntimeTest {
 protected:
  static void answer7(Asm& b) { b.pushInt(7); }

  // ERR has to exist before a procedure set up with `catching` runs, which is why the exit tests
  // that use `catching` call makePublic("ERR") themselves.
  void startWithErr() {
    start();
    makePublic("ERR");
    makePublic("ARR");
  }
};

TEST_F(Raising, DivisionByZeroSubstitutesTheCodeblockValue) {
  catching(module.procedure("DIVZERO"), answer7)
      .line(2).op(OP_PUSH_ONE).op(OP_PUSH_ZERO).op(OP_DIVIDE).ret().end();
  startWithErr();
  Item result = run("DIVZERO");
  ASSERT_TRUE(isNumeric(result));
  EXPECT_EQ(numberOf(result), 7);
  // The descriptor's values come back through messages to the ERROR object. ARGS holds the
  // operands in the order they were pushed, 1 and then 0, and a file name that was never set reads
  // as an empty string.
  Item e = err();
  EXPECT_EQ(text(send(e, "CLASSNAME")), "ERROR");
  EXPECT_EQ(numberOf(send(e, "GENCODE")), 5);
  EXPECT_EQ(numberOf(send(e, "SUBCODE")), 1340);
  EXPECT_EQ(numberOf(send(e, "SEVERITY")), 2);
  EXPECT_EQ(text(send(e, "OPERATION")), "/");
  EXPECT_EQ(text(send(e, "SUBSYSTEM")), "BASE");
  EXPECT_EQ(text(send(e, "DESCRIPTION")), "Divisi\xF3n por cero");
  EXPECT_EQ(text(send(e, "FILENAME")), "");
  EXPECT_TRUE(send(e, "CANSUBSTITUTE").v.i);
  EXPECT_FALSE(send(e, "CANRETRY").v.i);
  EXPECT_FALSE(send(e, "CANDEFAULT").v.i);
  EXPECT_TRUE(isNil(send(e, "CARGO")));
  EXPECT_EQ(arrayLength(send(e, "ARGS")), 2u);
  EXPECT_EQ(numberOf(arg(1)), 1);
  EXPECT_EQ(numberOf(arg(2)), 0);
}

TEST_F(Raising, MixedPlusKeepsTheOperandsInOrder) {
  catching(module.procedure("ADDMIX"), answer7)
      .line(2).op(OP_PUSH_ONE).pushString("a").op(OP_PLUS).ret().end();
  startWithErr();
  EXPECT_EQ(numberOf(run("ADDMIX")), 7);
  EXPECT_EQ(numberOf(send(err(), "GENCODE")), 1);
  EXPECT_EQ(numberOf(send(err(), "SUBCODE")), 1081);
  EXPECT_EQ(text(send(err(), "OPERATION")), "+");
  EXPECT_EQ(numberOf(arg(1)), 1);
  EXPECT_EQ(text(arg(2)), "a");
}

TEST_F(Raising, TrueRetriesTheFailedInstructionWithItsOperands) {
  module.native("TESTGROW", testGrow);
  // The answer of TESTGROW is popped so that .T. alone is the block's answer, which asks for a
  // retry.
  Asm& p = catching(module.procedure("RETRY"), [](Asm& b) {
    b.pushFunction("TESTGROW").call(0).op(OP_POP).op(OP_PUSH_TRUE);
  });
  p.line(2).withU16(OP_ARRAY_BUILD, 0).sym(OP_POP_MEMVAR, "ARR");
  p.line(3).pushInt(5).sym(OP_PUSH_MEMVAR, "ARR").op(OP_PUSH_ONE).op(OP_ARRAY_PUT);
  p.line(4).sym(OP_PUSH_MEMVAR, "ARR").op(OP_PUSH_ONE).op(OP_ARRAY_GET).ret().end();
  startWithErr();
  EXPECT_EQ(numberOf(run("RETRY")), 5);
  EXPECT_EQ(numberOf(send(err(), "SUBCODE")), 1133);
  EXPECT_TRUE(send(err(), "CANRETRY").v.i);
  EXPECT_FALSE(send(err(), "CANSUBSTITUTE").v.i);
  EXPECT_EQ(arrayLength(send(err(), "ARGS")), 3u);
}

TEST_F(Raising, FalseForARetryOnlyFailureIsARecoveryFailure) {
  // A failed ARRAY_PUT allows a retry but no default, so .F. is not an answer it can use and the
  // program ends.
  catching(module.procedure("NORECOVER"), [](Asm& b) { b.op(OP_PUSH_FALSE); })
      .line(2).op(OP_PUSH_ONE).withU16(OP_ARRAY_BUILD, 0).op(OP_PUSH_ONE).op(OP_ARRAY_PUT).end();
  EXPECT_RUNTIME_EXIT((makePublic("ERR"), run("NORECOVER")), 1,
                      "Fallo en la recuperaci[^ ]+n de un error, NORECOVER \\(2\\)");
}

TEST_F(Raising, BreakInTheCodeblockReachesTheRecoverPart) {
  // The block breaks with its parameter, the error object, so control leaves the division for
  // `recover`, where PUSH_RETURN fetches that object. Without the break the procedure would return
  // NIL and the isArray check would fail.
  Asm& p = installing(module.procedure("BREAKING"),
                      [](Asm& b) { b.frame(1, 0).local(OP_PUSH_LOCAL, 1).op(OP_BREAK); });
  test::Label recover = p.newLabel(), done = p.newLabel();
  p.line(2).jump(OP_BEGIN_SEQUENCE, recover);
  p.line(3).op(OP_PUSH_ONE).op(OP_PUSH_ZERO).op(OP_DIVIDE).op(OP_POP).op(OP_END_SEQUENCE);
  p.op(OP_PUSH_NIL).ret().jump(OP_JUMP, done);
  p.bind(recover).op(OP_PUSH_RETURN).ret();
  p.bind(done).end();
  startWithErr();
  Item recovered = run("BREAKING");
  ASSERT_TRUE(isArray(recovered));
  EXPECT_EQ(numberOf(send(recovered, "GENCODE")), 5);
}

TEST_F(Raising, WithoutAnErrorBlockTheProgramEnds) {
  Asm& p = module.procedure("NOBLOCK");
  p.line(1).pushFunction("ERRORBLOCK").op(OP_PUSH_NIL).call(1).op(OP_POP);
  p.line(2).op(OP_PUSH_ONE).op(OP_PUSH_ZERO).op(OP_DIVIDE).ret().end();
  EXPECT_RUNTIME_EXIT(run("NOBLOCK"), 1, "No ERRORBLOCK\\(\\) for error at: NOBLOCK \\(2\\)");
}

TEST_F(Raising, AnErrorInsideTheCodeblockEndsTheProgramSilently) {
  // The block's own 1 + "a" fails while the division is being handled. The pattern ^$ requires
  // that nothing at all is written.
  installing(module.procedure("INBLOCK"),
             [](Asm& b) { b.frame(1, 0).op(OP_PUSH_ONE).pushString("a").op(OP_PLUS); })
      .line(2).op(OP_PUSH_ONE).op(OP_PUSH_ZERO).op(OP_DIVIDE).ret().end();
  EXPECT_RUNTIME_EXIT(run("INBLOCK"), 1, "^$");
}

TEST_F(Raising, AnUndefinedFunctionIsRaisedWithItsArguments) {
  catching(module.procedure("UNDEF"), answer7)
      .line(2).pushFunction("NOSUCHFN").op(OP_PUSH_ONE).pushInt(2).call(2).ret().end();
  startWithErr();
  EXPECT_EQ(numberOf(run("UNDEF")), 7);
  EXPECT_EQ(numberOf(send(err(), "GENCODE")), 12);
  EXPECT_EQ(numberOf(send(err(), "SUBCODE")), 1001);
  EXPECT_EQ(text(send(err(), "OPERATION")), "NOSUCHFN");
  EXPECT_EQ(text(send(err(), "DESCRIPTION")), "Funci\xF3n no definida");
  EXPECT_EQ(numberOf(arg(1)), 1);
  EXPECT_EQ(numberOf(arg(2)), 2);
}

TEST_F(Raising, ErrorObjectSetters) {
  catching(module.procedure("DIVZERO"), answer7)
      .line(2).op(OP_PUSH_ONE).op(OP_PUSH_ZERO).op(OP_DIVIDE).ret().end();
  startWithErr();
  run("DIVZERO");
  Item* e = NewHolder(nullptr);
  *e = err();

  // A setter answers the value it was given. DESCRIPTION changes with GENCODE because the text is
  // looked up from the code.
  EXPECT_EQ(numberOf(send(*e, "_GENCODE", intItem(21))), 21);
  EXPECT_EQ(text(send(*e, "DESCRIPTION")), "Error de apertura");
  // The answer is the number as passed, but only the low 16 bits of its whole part are stored:
  // 70000 becomes 4464.
  EXPECT_EQ(numberOf(send(*e, "_OSCODE", doubleItem(70000.7, 0, 1))), 70000.7);
  EXPECT_EQ(numberOf(send(*e, "OSCODE")), 70000 & 0xFFFF);

  // Values of an unsuitable kind leave the property as it was: NIL doesn't clear CARGO, 5 doesn't
  // set CANRETRY and 1 doesn't replace SUBSYSTEM.
  send(*e, "_CARGO", intItem(3));
  send(*e, "_CARGO", nilItem());
  EXPECT_EQ(numberOf(send(*e, "CARGO")), 3);
  EXPECT_TRUE(isNil(send(*e, "_CANRETRY", intItem(5))));
  EXPECT_FALSE(send(*e, "CANRETRY").v.i);
  EXPECT_TRUE(send(*e, "_CANDEFAULT", logicalItem(true)).v.i);
  EXPECT_TRUE(send(*e, "CANDEFAULT").v.i);
  EXPECT_TRUE(send(*e, "CANSUBSTITUTE").v.i);
  send(*e, "_SUBSYSTEM", intItem(1));
  EXPECT_EQ(text(send(*e, "SUBSYSTEM")), "BASE");

  // A negative value for a numeric property raises the setter error.
  EXPECT_EQ(numberOf(send(*e, "_SUBCODE", intItem(-1))), 7);
  Item setterError = err();
  EXPECT_NE(setterError.v.gc, e->v.gc);
  EXPECT_EQ(text(send(setterError, "SUBSYSTEM")), "ERROR");
  EXPECT_EQ(numberOf(send(setterError, "GENCODE")), 1);
  EXPECT_EQ(numberOf(send(setterError, "SUBCODE")), 0);
  EXPECT_EQ(text(send(setterError, "OPERATION")), "_SUBCODE");
  EXPECT_EQ(numberOf(arg(1)), -1);
  EXPECT_EQ(numberOf(send(*e, "SUBCODE")), 1340);
  ReleaseHolder(e);
}

// Raised from native code the way the database and GUI layers do.
uint16_t testNoTable() { return RaiseNoTableError("DBCMD", 2001); }
uint16_t testArgError() { return RaiseArgError("DBCMD", 1004, 0); }

TEST_F(Raising, NoTableDefaultsOnFalse) {
  module.native("TESTNOTABLE", testNoTable);
  catching(module.procedure("NOTABLE"), [](Asm& b) { b.op(OP_PUSH_FALSE); })
      .line(2).pushFunction("TESTNOTABLE").op(OP_PUSH_ONE).call(1).ret().end();
  startWithErr();
  // .F. selects the default here, since CANDEFAULT is set, and the call goes on with a logical
  // result. OPERATION is the name of the native function, not the "DBCMD" that was passed, and
  // ARGS stays NIL although the call had an argument.
  EXPECT_EQ(run("NOTABLE").type, ITEM_LOGICAL);
  EXPECT_EQ(numberOf(send(err(), "GENCODE")), 35);
  EXPECT_EQ(numberOf(send(err(), "SUBCODE")), 2001);
  EXPECT_EQ(text(send(err(), "OPERATION")), "TESTNOTABLE");
  EXPECT_EQ(text(send(err(), "DESCRIPTION")), "Area de trabajo no usada");
  EXPECT_TRUE(isNil(send(err(), "ARGS")));
  EXPECT_TRUE(send(err(), "CANDEFAULT").v.i);
}

TEST_F(Raising, AnArgumentErrorWithoutFlagsCannotBeAnswered) {
  module.native("TESTARG", testArgError);
  // The block answers 7, but the error is raised without the flag that allows a substitute, so the
  // answer counts as a failed recovery.
  catching(module.procedure("ARGERR"), answer7)
      .line(2).pushFunction("TESTARG").pushString("x").call(1).ret().end();
  EXPECT_RUNTIME_EXIT((makePublic("ERR"), run("ARGERR")), 1, "Fallo en la recuperaci");
}

}  // namespace
}  // namespace tarn::testing

namespace tarn::testing {
namespace {

// No return statement is needed because FatalError doesn't come back.
uint16_t testFatal() { FatalError(667); }

TEST_F(Raising, FatalErrorsReportTheCodeAndTextAndEnd) {
  module.native("TESTFATAL", testFatal);
  module.procedure("FATAL").line(4).pushFunction("TESTFATAL").call(0).ret().end();
  EXPECT_RUNTIME_EXIT(run("FATAL"), 1,
                      "^\r\nTESTFATAL \\(0\\)  Error no recuperable 667: "
                      "Fallo en la pila de evaluaci[^\r]+n\r\n$");
}

}  // namespace
}  // namespace tarn::testing
