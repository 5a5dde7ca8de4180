/*
 * Checks calls as a caller sees them: argument matching, references, BREAK unwinding, undefined
 * functions and native code that calls back into the interpreter. Procedures are assembled into a
 * module, started and run by name, and several tests then compare evalStack.top with its base to
 * prove that nothing was left behind. Errors that end the process run under EXPECT_EXIT, which
 * isolates the exit in a child process and matches a pattern against its error output. The table
 * at the end covers such errors for limits and malformed code.
 */
#include <functional>

#include "tests/support/vm_fixture.h"
#include "vm/array.h"
#include "vm/interp.h"
#include "vm/stack.h"

namespace tarn::test {
namespace {

class Calls : public VmFixture {};

// MORE yields {1, 2, 3}, where the last 3 is the argument count, since F can push only its locals
// 1 and 2. FEWER yields {9, NIL, 1}: the missing parameter is NIL and the count is still what the
// caller passed.
TEST_F(Calls, ExtraArgumentsAreDroppedButCounted) {
  // F(a, b): returns {a, b, PCOUNT()}
  module.procedure("F")
      .frame(2, 0)
      .local(OP_PUSH_LOCAL, 1).local(OP_PUSH_LOCAL, 2).op(OP_PUSH_PCOUNT)
      .withU16(OP_ARRAY_BUILD, 3).ret().end();
  module.procedure("MORE").pushFunction("F").pushInt(1).pushInt(2).pushInt(3).call(3).ret().end();
  module.procedure("FEWER").pushFunction("F").pushInt(9).call(1).ret().end();
  start();

  Item more = result("MORE");
  ASSERT_EQ(arrayLength(more), 3u);
  EXPECT_EQ(arrayElement(more, 1)->v.i, 1);
  EXPECT_EQ(arrayElement(more, 2)->v.i, 2);
  EXPECT_EQ(arrayElement(more, 3)->v.i, 3);

  Item fewer = result("FEWER");
  EXPECT_EQ(arrayElement(fewer, 1)->v.i, 9);
  EXPECT_EQ(arrayElement(fewer, 2)->type, ITEM_NIL);
  EXPECT_EQ(arrayElement(fewer, 3)->v.i, 1);
  EXPECT_EQ(evalStack.top, evalStack.base);
}

TEST_F(Calls, ByReferenceParameterWritesTheCallersLocal) {
  // SETTER(x): x := 5, passing on its reference to an inner SETTER2 (no reference to a reference)
  module.procedure("SETTER2").frame(1, 0).pushInt(5).local(OP_POP_LOCAL, 1).end();
  // SETTER's local 1 already holds a reference to MAIN's local. Pushing a reference to it must
  // hand on that same target, so that the 5 stored by SETTER2 lands in MAIN.
  module.procedure("SETTER")
      .frame(1, 0).pushFunction("SETTER2").local(OP_PUSH_LOCAL_REF, 1).doCall(1).end();
  module.procedure("MAIN")
      .frame(0, 1).pushFunction("SETTER").local(OP_PUSH_LOCAL_REF, 1).doCall(1)
      .local(OP_PUSH_LOCAL, 1).ret().end();
  start();
  Item r = result("MAIN");
  EXPECT_EQ(r.type, ITEM_INTEGER);
  EXPECT_EQ(r.v.i, 5);
}

// The break in INNER skips the addition in MIDDLE, and the 1 and 2 that MAIN pushed inside the
// sequence have to be dropped on the way to the recover label. There OP_PUSH_RETURN fetches the
// break value.
TEST_F(Calls, BreakUnwindsThroughFramesToRecover) {
  module.procedure("INNER").frame(0, 1).pushString("boom").op(OP_BREAK).pushInt(1).ret().end();
  module.procedure("MIDDLE").pushFunction("INNER").call(0).pushInt(100).op(OP_PLUS).ret().end();
  Asm& m = module.procedure("MAIN");
  Label recover = m.newLabel(), done = m.newLabel();
  m.frame(0, 1)
      .jump(OP_BEGIN_SEQUENCE, recover)
      .pushInt(1).pushInt(2).pushFunction("MIDDLE").call(0).local(OP_POP_LOCAL, 1)
      .op(OP_END_SEQUENCE).jump(OP_JUMP, done)
      .bind(recover).op(OP_PUSH_RETURN).local(OP_POP_LOCAL, 1)
      .bind(done).local(OP_PUSH_LOCAL, 1).ret().end();
  start();
  Item r = result("MAIN");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(text(r), "boom");
  EXPECT_EQ(evalStack.top, evalStack.base);
  // The recover path jumps past OP_END_SEQUENCE, so the break itself must have closed the
  // sequence.
  EXPECT_EQ(activeSequences(), 0);
}

// With no sequence to catch it, the break surfaces as STATUS_UNWIND and its value 3 becomes the
// result; the 4 is never returned.
TEST_F(Calls, BreakWithoutSequenceEndsTheOutermostRun) {
  module.procedure("MAIN").pushInt(3).op(OP_BREAK).pushInt(4).ret().end();
  start();
  Item r = result("MAIN");
  EXPECT_EQ(status, STATUS_UNWIND);
  EXPECT_EQ(r.v.i, 3);
}

// Answering ten times the argument count shows that the arguments reach the substitute: two
// arguments give 20.
uint16_t SubstituteUndefined() {
  ReturnInt32(ParamCount() * 10);
  return 0;
}
// The symbol's entry ends up pointing at this object, so it must outlive the runs.
const Function kUndefined{SubstituteUndefined, nullptr, nullptr};

TEST_F(Calls, UndefinedFunctionIsBoundToTheRaiser) {
  module.procedure("MAIN").pushFunction("NOWHERE").pushInt(1).pushInt(2).call(2).ret().end();
  vmHooks().undefinedFunction = &kUndefined;
  start();
  EXPECT_EQ(result("MAIN").v.i, 20);
  // The first call leaves the symbol bound to the substitute, and the second must give the same 20
  // through that binding.
  EXPECT_EQ(findSymbol("NOWHERE")->entry, &kUndefined);
  EXPECT_EQ(result("MAIN").v.i, 20);
}

// Goes through programMain with its own module instead of the fixture, and sets no
// undefinedFunction hook. The body runs in the death test's child process.
void runUndefinedCall() {
  ModuleBuilder m;
  m.procedure("MAIN").pushFunction("NOWHERE").call(0).ret().end();
  m.install();
  char prog[] = "prog";
  char* argv[] = {prog, nullptr};
  programMain(1, argv);
}

TEST(CallsDeath, UndefinedFunctionWithoutErrorSystemEnds) {
  EXPECT_EXIT(runUndefinedCall(), ::testing::ExitedWithCode(1), "1001");
}

// Reads the integer field without looking at the type, so callers must pass an integer.
uint16_t Bump() {
  Item* n = ParamItem(1);
  ReturnInt32(n->v.i + 1);
  return 0;
}

// The block adds one through BUMP, so TWICE goes from 1 to 2 to 3, crossing from interpreter to
// native code and back on each evaluation.
TEST_F(Calls, NativeCallbacksReenterTheInterpreter) {
  // TWICE(b): EVAL(b, EVAL(b, 1)) from native code
  module.native("TWICE", [] {
    // The holder keeps the block reachable while the evaluations run; it has to be paired with
    // ReleaseHolder.
    Item* block = NewHolder(ParamItem(1));
    Item one = intItem(1);
    EvalBlock1(block, &one);
    // The value is copied out because the next evaluation puts its own result in the same return
    // slot.
    Item first = *ReturnSlot();
    EvalBlock1(block, &first);
    ReleaseHolder(block);
    return uint16_t(0);
  });
  module.native("BUMP", Bump);
  module.procedure("MAIN")
      .pushFunction("TWICE")
      .block([](Asm& b) { b.frame(1, 0).pushFunction("BUMP").local(OP_PUSH_LOCAL, 1).call(1); })
      .call(1).ret().end();
  start();
  EXPECT_EQ(result("MAIN").v.i, 3);
  EXPECT_EQ(evalStack.top, evalStack.base);
}

// Opcode 4 has no handler, and the message must name its number. Only result() is inside
// EXPECT_EXIT, so a failure in start() would not pass as the expected exit.
TEST_F(Calls, InvalidOpcodeIsFatal) {
  module.procedure("MAIN").op(4).end();
  start();
  EXPECT_EXIT(result("MAIN"), ::testing::ExitedWithCode(1), "_0ERR\\(\\) 4");
}

}  // namespace
}  // namespace tarn::test

namespace tarn::test {
namespace {

// The text in what becomes part of the test's name, so it may hold only letters, digits and
// underscores and must be unique. The message is used as a pattern, not as literal text.
struct FatalCase {
  const char* what;
  std::function<void(ModuleBuilder&)> build;
  const char* message;
};

class Fatal : public VmFixture, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(Fatal, EndsWithTheUnrecoverableError) {
  GetParam().build(module);
  start();
  EXPECT_EXIT(result("MAIN"), ::testing::ExitedWithCode(1), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fatal,
    ::testing::Values(
        FatalCase{"EvalStackOverflow",
                  [](ModuleBuilder& m) {
                    // The procedure calls itself without end, and each level reserves 250 more
                    // locals until the evaluation stack is full.
                    m.procedure("MAIN").frame(0, 250).pushFunction("MAIN").doCall(0).end();
                  },
                  "Error no recuperable 667"},
        FatalCase{"SixteenSequences",
                  [](ModuleBuilder& m) {
                    Asm& a = m.procedure("MAIN");
                    Label l = a.newLabel();
                    // None of the sequences is ended, so all 16 would be open at once.
                    for (int i = 0; i < 16; ++i) a.jump(OP_BEGIN_SEQUENCE, l);
                    a.bind(l).end();
                  },
                  "Error no recuperable 10"},
        FatalCase{"EndWithoutBegin",
                  [](ModuleBuilder& m) { m.procedure("MAIN").op(OP_END_SEQUENCE).end(); },
                  "Error no recuperable 11"},
        // malformed procedures: compiled code is outside input
        FatalCase{"LocalBeyondTheFrame",
                  [](ModuleBuilder& m) {
                    m.procedure("MAIN").frame(0, 1).local(OP_PUSH_LOCAL, 3).ret().end();
                  },
                  "Error no recuperable 999"},
        FatalCase{"LocalZero",
                  [](ModuleBuilder& m) {
                    // Local numbers start at 1, so 0 names no variable.
                    m.procedure("MAIN").frame(0, 1).pushInt(1).local(OP_POP_LOCAL, 0).end();
                  },
                  "Error no recuperable 999"},
        FatalCase{"OuterLocalZero",
                  [](ModuleBuilder& m) {
                    m.procedure("MAIN")
                        .frame(0, 1)
                        .block([](Asm& b) { b.local(OP_PUSH_OUTER_LOCAL, 0); })
                        .op(OP_DETACH_LOCALS).withU16(OP_EVAL_BLOCK, 0).ret().end();
                  },
                  "Error no recuperable 999"},
        FatalCase{"StaticWithoutStatics",
                  [](ModuleBuilder& m) { m.procedure("MAIN").local(OP_PUSH_STATIC, 1).ret().end(); },
                  "Error no recuperable 999"},
        FatalCase{"CallBeyondTheStack",
                  [](ModuleBuilder& m) { m.procedure("MAIN").pushInt(1).call(7).ret().end(); },
                  "Error no recuperable 999"},
        FatalCase{"CallWithoutSymbol",
                  [](ModuleBuilder& m) {
                    // The argument and the self slot use up both integers, which leaves no Symbol
                    // where the call looks for one.
                    m.procedure("MAIN").pushInt(1).pushInt(2).call(1).ret().end();
                  },
                  "Error no recuperable 999"},
        FatalCase{"HugeArray",
                  [](ModuleBuilder& m) {
                    // 4.2e9 is above the signed 32-bit maximum of 2147483647 but still below 2^32,
                    // so the size check must not depend on the value overflowing 32 bits.
                    m.procedure("MAIN").pushDouble(4.2e9, 10, 0).withU16(OP_ARRAY_DIM, 1).ret().end();
                  },
                  "Error no recuperable 5304"},
        FatalCase{"TooManyPrivates",
                  [](ModuleBuilder& m) {
                    Asm& a = m.procedure("MAIN");
                    Label loop = a.newLabel();
                    // The loop has no exit of its own; it stops only when the limit on privates is
                    // reached.
                    a.bind(loop).pushSymbol("P").withU16(OP_PRIVATE, 1).jump(OP_JUMP, loop);
                  },
                  "Error no recuperable 669"},
        FatalCase{"RecoverBelowTheSequence",
                  [](ModuleBuilder& m) {
                    Asm& a = m.procedure("MAIN");
                    Label recover = a.newLabel();
                    // The first pop removes the value pushed before the sequence and the second
                    // goes one lower. At the break the stack is therefore shallower than when the
                    // sequence began, and the recover depth can't be restored.
                    a.pushInt(1).jump(OP_BEGIN_SEQUENCE, recover).op(OP_POP).op(OP_POP)
                        .pushInt(2).op(OP_BREAK).bind(recover).end();
                  },
                  "Error no recuperable 12"}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace tarn::test
