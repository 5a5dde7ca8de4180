/*
 * Runs hand-assembled procedures to check how a code block reaches the locals of the function that
 * built it, both while that function's frame is live and after it has returned. Each test fills
 * the fixture's module, calls start(), then runs one procedure by name through result(). Blocks
 * address those variables with the OUTER_LOCAL opcodes.
 */
#include "tests/support/vm_fixture.h"
#include "vm/array.h"
#include "vm/stack.h"

namespace tarn::test {
namespace {

class Blocks : public VmFixture {};

// Element 1 adds one and element 2 only reads, so 10 becomes 11, then 12, and the reader must see
// 12. A private copy of n in the second block would still give 10.
TEST_F(Blocks, BlocksShareDetachedLocalsAfterReturn) {
  // MAKER(): local n := 10; return { {|| n := n + 1}, {|| n} }
  module.procedure("MAKER")
      .frame(0, 1).pushInt(10).local(OP_POP_LOCAL, 1)
      .block([](Asm& b) {
        // OP_DUP keeps a copy of the sum as the block's result, because the store into the outer
        // local consumes one.
        b.local(OP_PUSH_OUTER_LOCAL, 1).op(OP_PUSH_ONE).op(OP_PLUS).op(OP_DUP)
            .local(OP_POP_OUTER_LOCAL, 1);
      })
      .op(OP_DETACH_LOCALS)
      .block([](Asm& b) { b.local(OP_PUSH_OUTER_LOCAL, 1); })
      .op(OP_DETACH_LOCALS)
      .withU16(OP_ARRAY_BUILD, 2).ret().end();
  // MAIN: a := MAKER(); EVAL(a[1]); EVAL(a[1]); return EVAL(a[2])
  Asm& m = module.procedure("MAIN");
  m.frame(0, 1).pushFunction("MAKER").call(0).local(OP_POP_LOCAL, 1);
  for (int i = 0; i < 2; ++i) {
    m.pushSymbol("EVAL").local(OP_PUSH_LOCAL, 1).withU16(OP_ARRAY_GET_AT, 1)
        .withU16(OP_EVAL_BLOCK, 0).op(OP_POP);
  }
  m.pushSymbol("EVAL").local(OP_PUSH_LOCAL, 1).withU16(OP_ARRAY_GET_AT, 2)
      .withU16(OP_EVAL_BLOCK, 0).ret().end();
  start();
  Item r = result("MAIN");
  EXPECT_EQ(r.type, ITEM_INTEGER);
  EXPECT_EQ(r.v.i, 12);
}

// The block's store must land in the live frame: 1 + 5 = 6 is read back with a plain
// OP_PUSH_LOCAL.
TEST_F(Blocks, BlockWhileHomeFrameIsActiveSeesItsLocals) {
  // local n := 1; b := {|| n := n + 5}; EVAL(b); return n
  module.procedure("MAIN")
      .frame(0, 2).pushInt(1).local(OP_POP_LOCAL, 1)
      .block([](Asm& b) {
        b.local(OP_PUSH_OUTER_LOCAL, 1).pushInt(5).op(OP_PLUS).op(OP_DUP)
            .local(OP_POP_OUTER_LOCAL, 1);
      })
      .op(OP_DETACH_LOCALS).local(OP_POP_LOCAL, 2)
      .pushSymbol("EVAL").local(OP_PUSH_LOCAL, 2).withU16(OP_EVAL_BLOCK, 0).op(OP_POP)
      .local(OP_PUSH_LOCAL, 1).ret().end();
  start();
  EXPECT_EQ(result("MAIN").v.i, 6);
}

// The first evaluation passes 99 as y and yields the inner block, which the second runs with no
// arguments. A result of 99 would mean the outer index was resolved against the enclosing block.
TEST_F(Blocks, NestedBlockReachesTheFunctionsLocal) {
  // F(): local x := 7; return EVAL(EVAL({|y| {|| x}}, 99)) -- the inner block's local 1 is x, not y
  module.procedure("MAIN")
      .frame(0, 1).pushInt(7).local(OP_POP_LOCAL, 1)
      .pushSymbol("EVAL").pushSymbol("EVAL")
      .block([](Asm& b) {
        b.frame(1, 0).block([](Asm& inner) { inner.local(OP_PUSH_OUTER_LOCAL, 1); })
            .op(OP_DETACH_LOCALS);
      })
      .op(OP_DETACH_LOCALS)
      .pushInt(99).withU16(OP_EVAL_BLOCK, 1).withU16(OP_EVAL_BLOCK, 0).ret().end();
  start();
  Item r = result("MAIN");
  EXPECT_EQ(r.type, ITEM_INTEGER);
  EXPECT_EQ(r.v.i, 7);
}

TEST_F(Blocks, ProcNameOfABlockNamesItsFunction) {
  // Static storage lets the lambda below write the buffer without capturing it.
  static char name[64];
  module.native("WHO", [] {
    procName(frameAt(1), true, name, sizeof name);
    return uint16_t(0);
  });
  module.procedure("OWNER")
      .pushSymbol("EVAL").block([](Asm& b) { b.pushFunction("WHO").call(0); })
      .withU16(OP_EVAL_BLOCK, 0).ret().end();
  start();
  result("OWNER");
  EXPECT_STREQ(name, "(b)OWNER");
}

// Status 0 matters as much as the NIL: using a reference to a local whose frame has gone must not
// end the run.
TEST_F(Blocks, OuterReferenceFromDetachedBlockIsNil) {
  // MAKER(): local n := 1; return {|| @n}  -- after return the reference can only be NIL
  module.procedure("MAKER")
      .frame(0, 1).pushInt(1).local(OP_POP_LOCAL, 1)
      .block([](Asm& b) { b.local(OP_PUSH_OUTER_LOCAL_REF, 1); })
      .op(OP_DETACH_LOCALS).ret().end();
  module.procedure("MAIN")
      .pushSymbol("EVAL").pushFunction("MAKER").call(0).withU16(OP_EVAL_BLOCK, 0).ret().end();
  start();
  Item r = result("MAIN");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(r.type, ITEM_NIL);
}

}  // namespace
}  // namespace tarn::test
