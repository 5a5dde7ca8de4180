// What a call leaves on the frames (the frame Item's fields and the frame-side record)
// and what the caller finds again when its callee returns.
#include <string>
#include <vector>

#include "tests/support/vm_fixture.h"
#include "vm/interp.h"
#include "vm/stack.h"
#include "vm/symtab.h"

namespace tarn::test {
namespace {

class FrameRecord : public VmFixture {};

struct Seen {
  uint16_t paramCount, localCount, vmFlags, line;
  bool returnSlotNil;
  uint32_t callerIndex;
  uint16_t frameW;
  std::string procName;
  uint16_t callerD, callerLine, callerFlags, grandCallerFlags;
};
std::vector<Seen> seen;

uint16_t Probe() {
  Item* caller = callerFrame();
  Seen s{};
  s.paramCount = vm.paramCount;
  s.localCount = vm.localCount;
  s.vmFlags = vm.vmFlags;
  s.line = vm.line;
  s.returnSlotNil = returnSlot()->type == ITEM_NIL;
  s.callerIndex = frameSide(vm.frame).caller;
  s.frameW = vm.frame->w;
  s.procName = frameSymbol() ? frameSymbol()->name : "";
  s.callerD = caller->d;
  s.callerLine = frameSide(caller).line;
  s.callerFlags = frameSide(caller).vmFlags;
  s.grandCallerFlags = frameSide(stackAt(frameSide(caller).caller)).vmFlags;
  seen.push_back(s);
  ReturnInt32(int32_t(stackIndex(caller)));
  return 0;
}

// Calls G with its own flags set, and answers whether they came back.
uint16_t Flagged() {
  vm.vmFlags |= VMF_LITERAL_COPY;
  PushSymbol(findOrCreate("G"));
  PushNil();
  uint16_t status = CallFromNative(0);
  bool kept = vm.vmFlags == VMF_LITERAL_COPY;
  vm.vmFlags = 0;
  ReturnLogical(kept && status == 0);
  return 0;
}

TEST_F(FrameRecord, CallsRecordTheCallerAndRestoreItsRegisters) {
  seen.clear();
  module.native("PROBE", Probe);
  module.native("FLAGGED", Flagged);
  // F(a, b) with one local, called with one argument: two probes on different lines
  module.procedure("F")
      .frame(2, 1)
      .line(9).pushFunction("PROBE").pushInt(1).pushInt(2).pushInt(3).call(3).local(OP_POP_LOCAL, 3)
      .line(11).pushFunction("PROBE").call(0).ret().end();
  module.procedure("G").line(4).pushFunction("PROBE").call(0).ret().end();
  module.procedure("MAIN")
      .frame(0, 2)
      .pushFunction("F").pushInt(5).call(1).local(OP_POP_LOCAL, 1)
      .pushFunction("FLAGGED").call(0).ret().end();
  start();
  Item flagsKept = result("MAIN");
  EXPECT_EQ(flagsKept.type, ITEM_LOGICAL);
  EXPECT_EQ(flagsKept.v.i, 1);
  EXPECT_EQ(evalStack.top, evalStack.base);

  ASSERT_EQ(seen.size(), 3u);
  for (const Seen& s : seen) {
    EXPECT_EQ(s.procName, "PROBE");
    EXPECT_TRUE(s.returnSlotNil);
    EXPECT_EQ(s.localCount, 0);
    EXPECT_EQ(s.vmFlags, 0);
    EXPECT_EQ(s.line, 0);
    EXPECT_EQ(s.frameW, uint16_t(s.callerIndex));
  }
  // F's frame: one parameter passed, three locals after its FRAME; its line at each call
  EXPECT_EQ(seen[0].paramCount, 3);
  EXPECT_EQ(seen[0].callerD, uint16_t(1 | (3 << 8)));
  EXPECT_EQ(seen[0].callerLine, 9);
  EXPECT_EQ(seen[1].paramCount, 0);
  EXPECT_EQ(seen[1].callerIndex, seen[0].callerIndex);
  EXPECT_EQ(seen[1].callerD, uint16_t(1 | (3 << 8)));
  EXPECT_EQ(seen[1].callerLine, 11);
  EXPECT_EQ(seen[1].callerFlags, 0);
  // G runs with no flags of its own under FLAGGED's
  EXPECT_EQ(seen[2].callerLine, 4);
  EXPECT_EQ(seen[2].callerFlags, 0);
  EXPECT_EQ(seen[2].grandCallerFlags, VMF_LITERAL_COPY);
}

}  // namespace
}  // namespace tarn::test
