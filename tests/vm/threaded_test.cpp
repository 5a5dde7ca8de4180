// The threaded loop runs its in-line instructions only while their handlers are the
// interpreter's own: a handler installed at run time takes effect at once.
#include "tests/support/vm_fixture.h"
#include "vm/interp.h"
#include "vm/stack.h"

namespace tarn::test {
namespace {

class Threaded : public VmFixture {};

HandlerResult productInsteadOfSum() {
  Item* b = top();
  Item* a = top(1);
  *a = intItem(a->v.i * b->v.i);
  drop();
  return STATUS_OK;
}

TEST_F(Threaded, HandlerInstalledAtRunTimeReplacesTheInLinePath) {
  Asm& m = module.procedure("MAIN");
  Label done = m.newLabel();
  m.frame(0, 1).pushInt(6).pushInt(7).op(OP_PLUS).local(OP_POP_LOCAL, 1)
      .local(OP_PUSH_LOCAL, 1).pushInt(40).op(OP_GREATER).jump(OP_JUMP_FALSE, done)
      .pushInt(-1).local(OP_POP_LOCAL, 1)
      .bind(done).local(OP_PUSH_LOCAL, 1).ret().end();
  start();
  EXPECT_EQ(result("MAIN").v.i, 13);
  registerOpcode(OP_PLUS, productInsteadOfSum);
  EXPECT_EQ(result("MAIN").v.i, -1);  // 6 * 7 > 40: no jump
  registerOpcode(OP_JUMP_FALSE, [] {  // jumps whatever the value
    drop();
    int16_t rel = readI16();
    vm.pc += rel;
    return STATUS_OK;
  });
  EXPECT_EQ(result("MAIN").v.i, 42);  // the comparison no longer takes the jump itself
}

}  // namespace
}  // namespace tarn::test
