/*
 * Checks how native C++ functions serve bytecode: parameter accessors, the return slot, stores
 * into by-reference arguments, evaluation records and the item helpers. Natives and assembled
 * procedures are registered on the module first, start() then makes them callable, and result()
 * runs one by name. Probe leaves what it read in the global seen, which the test inspects after
 * the run.
 */
#include <cstring>

#include "tests/support/vm_fixture.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn::test {
namespace {

struct Seen {
  int16_t int16;
  int32_t int32;
  const char* memoText;
  uint16_t memoBits;
  uint16_t checkedType;
  int32_t checkedValue;
  uint32_t refSize;
  int count;
};
Seen seen;

// PROBE(70000, memo, 3.9, @text): reads its parameters through the accessors
uint16_t Probe() {
  // Keeps only the low 16 bits: 70000 - 65536 = 4464, while the 32-bit accessor gives the full
  // 70000 for the same argument.
  seen.int16 = ParamInt16(1);
  seen.int32 = ParamInt32(1);
  seen.memoText = ParamText(2);
  seen.memoBits = ParamTypeBits(ParamItem(2));
  Item* checked = ParamChecked(3, ITEM_INTEGER);
  // A null from ParamChecked is recorded as 0, so a refused conversion fails the expectations
  // instead of crashing; here 3.9 arrives as the integer 3.
  seen.checkedType = checked ? checked->type : 0;
  seen.checkedValue = checked ? checked->v.i : 0;
  seen.refSize = ParamTextSize(4);
  seen.count = ParamCount();
  // Argument 4 is a reference to MAIN's local 1, so this replaces "abc" there and MAIN returns
  // "stored".
  StoreText("stored", 4);
  StoreInt32(5, 9);  // beyond the arguments: nothing happens
  return 0;
}

uint16_t Memo() {
  ReturnText("memo text", 9);
  // Set after ReturnText has filled the slot, which makes the result character text marked as a
  // memo.
  ReturnSlot()->type |= ITEM_MEMO_FLAG;
  return 0;
}

uint16_t Silent() { return 0; }

class Native : public VmFixture {};

TEST_F(Native, AccessorsAndStores) {
  module.native("PROBE", Probe);
  module.native("MEMO", Memo);
  module.native("SILENT", Silent);
  module.procedure("MAIN")
      .frame(0, 1).pushString("abc").local(OP_POP_LOCAL, 1)
      .pushFunction("PROBE")
      .pushFunction("INTOF").pushDouble(70000, 0, 0).call(1)
      .pushFunction("MEMO").call(0)
      .pushDouble(3.9, 0, 1)
      .local(OP_PUSH_LOCAL_REF, 1)
      .doCall(4)
      .local(OP_PUSH_LOCAL, 1).ret().end();
  module.native("INTOF", [] {
    ReturnInt32(ParamInt32(1));
    return uint16_t(0);
  });
  module.procedure("NOTHING").pushFunction("SILENT").call(0).ret().end();
  start();
  Item r = result("MAIN");
  EXPECT_EQ(seen.int16, 4464);
  EXPECT_EQ(seen.int32, 70000);
  EXPECT_STREQ(seen.memoText, "memo text");
  EXPECT_EQ(seen.memoBits, PARAM_BITS_CHARACTER);
  EXPECT_EQ(seen.checkedType, ITEM_INTEGER);
  EXPECT_EQ(seen.checkedValue, 3);
  EXPECT_EQ(seen.refSize, 4u);
  EXPECT_EQ(seen.count, 4);
  EXPECT_EQ(text(r), "stored");
  EXPECT_EQ(result("NOTHING").type, ITEM_NIL);
}

TEST_F(Native, StoringAMemoIntoAVariableGivesCharacter) {
  module.native("MEMO", Memo);
  module.procedure("MAIN")
      .frame(0, 1).pushFunction("MEMO").call(0).local(OP_POP_LOCAL, 1)
      .local(OP_PUSH_LOCAL, 1).ret().end();
  start();
  // The exact type is compared, so the memo flag must be gone once the value has passed through
  // the local.
  EXPECT_EQ(result("MAIN").type, ITEM_STRING);
}

TEST_F(Native, EvalRecordsCallByNameAndBlock) {
  module.procedure("ADD").frame(2, 0)
      .local(OP_PUSH_LOCAL, 1).local(OP_PUSH_LOCAL, 2).op(OP_PLUS).ret().end();
  start();
  Item name = makeString("add", 3);
  EvalRecord rec;
  // The name is given in lower case and must still find the procedure ADD.
  EvalNew(&rec, &name);
  Item two = intItem(2), three = intItem(3);
  EvalPutParam(&rec, &two);
  EvalPutParam(&rec, &three);
  Item* out = EvalLaunch(&rec);
  EXPECT_EQ(out->v.i, 5);
  ItemRelease(out);
  EvalRelease(&rec);
  EXPECT_EQ(rec.item, nullptr);
}

TEST(ItemHelpers, TypesAndDates) {
  ASSERT_TRUE(runtimeStart(0, nullptr));
  Item d = dateItem(2451545);
  // Eight filler characters and the terminator: the comparison below holds only if all eight are
  // overwritten.
  char buf[9] = "xxxxxxxx";
  ItemGetDateText(&d, buf);
  EXPECT_STREQ(buf, "20000101");
  Item* h = ItemPutDate(nullptr, "19991231");
  EXPECT_EQ(h->v.i, 2451544);
  // Text shorter than eight digits gives the empty date, 0.
  h = ItemPutDate(h, "1999");
  EXPECT_EQ(h->v.i, 0);
  Item dbl = doubleItem(1.5, 0, 1);
  EXPECT_EQ(ItemType(&dbl), 2050);
  EXPECT_EQ(ItemSize(&dbl), 12u);
  ItemRelease(h);
  runtimeStop();
}

}  // namespace
}  // namespace tarn::test
