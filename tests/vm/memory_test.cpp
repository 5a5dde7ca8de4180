#include <gtest/gtest.h>

#include "image/module.h"
#include "vm/array.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/native.h"
#include "vm/stack.h"
#include "vm/string.h"

namespace tarn {
namespace {

class Memory : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(runtimeStart(0, nullptr)); }
  void TearDown() override { runtimeStop(); }
};

TEST_F(Memory, AllocatorCountsRequestedBytes) {
  uint32_t before = bytesInUse();
  void* p = allocate(100);
  EXPECT_EQ(bytesInUse(), before + 100);
  p = reallocate(p, 40);
  EXPECT_EQ(bytesInUse(), before + 40);
  void* empty = allocate(0);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(bytesInUse(), before + 40);
  release(p);
  release(empty);
  release(nullptr);
  EXPECT_EQ(bytesInUse(), before);
  EXPECT_GE(peakBytes(), before + 100);
}

TEST_F(Memory, SelfReferencingArrayLivesWhileReachable) {
  collect(true);
  uint32_t before = bytesInUse();
  Item* holder = NewHolder(nullptr);
  *holder = newArray(1);
  *ReturnSlot() = nilItem();
  arraySet(*holder, 1, *holder);
  uint32_t withArray = bytesInUse();
  ASSERT_GT(withArray, before);

  collect(true);
  EXPECT_EQ(bytesInUse(), withArray);
  EXPECT_EQ(arrayElement(*holder, 1)->v.gc, holder->v.gc);

  ReleaseHolder(holder);
  collect(true);
  EXPECT_EQ(bytesInUse(), before);
}

TEST_F(Memory, LiteralStringCharactersAreNeverFreed) {
  static const char literal[] = "literal";
  collect(true);
  uint32_t before = bytesInUse();
  newStringRef(literal, 7);
  *ReturnSlot() = nilItem();
  collect(true);  // frees only the GcBlock; freeing the characters would trip the sanitizer
  EXPECT_EQ(bytesInUse(), before);
  EXPECT_STREQ(literal, "literal");
}

TEST_F(Memory, DropBelowLastCollectionCollectsAtTheNextValue) {
  void* big = allocate(1000);
  newString(10);
  *ReturnSlot() = nilItem();
  collect(true);  // the last collection's figure includes the big buffer
  newString(10);  // unreachable from the start
  *ReturnSlot() = nilItem();
  uint32_t withGarbage = bytesInUse();
  release(big);
  newString(1);  // bytes fell below the last figure: this allocation collects first
  EXPECT_LT(bytesInUse(), withGarbage - 1000);
  *ReturnSlot() = nilItem();
}

TEST_F(Memory, HoldersReuseReleasedSlots) {
  Item* a = NewHolder(nullptr);
  Item* b = NewHolder(nullptr);
  Item* c = NewHolder(nullptr);
  ReleaseHolder(b);
  Item one = intItem(1);
  Item* d = NewHolder(&one);
  EXPECT_EQ(d, b);
  EXPECT_EQ(d->v.i, 1);
  ReleaseHolder(c);
  ReleaseHolder(d);
  ReleaseHolder(a);
  EXPECT_EQ(staticArea.cursor, staticArea.end);
}

TEST(DefaultWidth, Table) {
  struct Case {
    Item in;
    uint16_t width;
  } cases[] = {
      {doubleItem(123.456, 0, 3), 14},
      {doubleItem(-5.5, 0, 1), 14},
      {intItem(1000000000, 0), 20},
      {intItem(-7, 0), 10},
      {doubleItem(2e9, 0, 0), 20},
  };
  for (Case& c : cases) {
    applyDefaultWidth(c.in);
    EXPECT_EQ(c.in.w, c.width);
  }
}

// One-character copies are shared values outside the collector: collections leave them
// (and the strings made beside them) intact, and they cost no bytes.
TEST_F(Memory, OneCharacterCopiesSurviveCollectionsAndCostNothing) {
  collect(true);
  uint32_t before = bytesInUse();
  Item* holder = NewHolder(nullptr);
  *holder = newArray(512);
  *ReturnSlot() = nilItem();
  for (uint32_t c = 0; c < 256; ++c) {
    char pair[2] = {char(c), char(255 - c)};
    arraySet(*holder, c + 1, makeString(pair, 1));
    arraySet(*holder, c + 257, makeString(pair, 2));
    *ReturnSlot() = nilItem();
    makeString(pair, 2);  // garbage between them
    *ReturnSlot() = nilItem();
  }
  collect(true);
  collect(true);
  for (uint32_t c = 0; c < 256; ++c) {
    const Item& one = *arrayElement(*holder, c + 1);
    const Item& two = *arrayElement(*holder, c + 257);
    ASSERT_EQ(stringLength(one), 1u);
    ASSERT_EQ(stringLength(two), 2u);
    EXPECT_EQ(uint8_t(stringChars(one)[0]), c);
    EXPECT_EQ(stringChars(one)[1], 0);  // still a C string for natives
    EXPECT_EQ(uint8_t(stringChars(two)[1]), 255 - c);
  }
  uint32_t held = bytesInUse();
  EXPECT_EQ(stringLength(makeString("q", 1)), 1u);
  EXPECT_EQ(stringLength(makeString("", 0)), 0u);
  EXPECT_EQ(bytesInUse(), held);
  ReleaseHolder(holder);
  *ReturnSlot() = nilItem();
  collect(true);
  EXPECT_EQ(bytesInUse(), before);
}

// The sweep walks the slabs for small values and a list for large ones: with dead small
// and large strings and arrays on every side, the count after each collection is
// exactly that of the live values, and these stay intact.
TEST_F(Memory, CollectionsKeepExactlyTheLiveValuesAmongManyDeadOnes) {
  collect(true);
  uint32_t before = bytesInUse();
  Item* holder = NewHolder(nullptr);
  *holder = newArray(300);
  *ReturnSlot() = nilItem();
  auto fill = [](uint32_t i, uint32_t len) {
    char* p = newString(len);
    for (uint32_t k = 0; k < len; ++k) p[k] = char('a' + (i + k) % 26);
    return *ReturnSlot();
  };
  auto garbage = [&](uint32_t round) {
    for (uint32_t i = 0; i < 300; ++i) {
      fill(i, 2 + (i * 7 + round) % 900);  // small and large blocks
      newArray(i % 40);
      *ReturnSlot() = nilItem();
    }
  };
  for (uint32_t i = 0; i < 300; ++i) {
    if (i % 10 == 0) garbage(i);
    Item s = fill(i, 2 + (i * 13) % 700);
    *ReturnSlot() = nilItem();
    if (i % 5 == 0) {  // some live values are arrays holding a string
      Item* kept = NewHolder(&s);
      Item a = newArray(3);
      *ReturnSlot() = nilItem();
      arraySet(a, 2, *kept);
      ReleaseHolder(kept);
      s = a;
    }
    arraySet(*holder, i + 1, s);
  }
  collect(true);
  uint32_t live = bytesInUse();
  for (uint32_t round = 1; round <= 3; ++round) {
    garbage(round);  // reuses the freed blocks
    collect(true);
    EXPECT_EQ(bytesInUse(), live) << round;
  }
  for (uint32_t i = 0; i < 300; ++i) {
    Item s = *arrayElement(*holder, i + 1);
    if (i % 5 == 0) s = *arrayElement(s, 2);
    uint32_t len = 2 + (i * 13) % 700;
    ASSERT_EQ(stringLength(s), len) << i;
    const char* p = stringChars(s);
    for (uint32_t k = 0; k < len; ++k) ASSERT_EQ(p[k], char('a' + (i + k) % 26)) << i;
    EXPECT_EQ(p[len], 0);
  }
  ReleaseHolder(holder);
  collect(true);
  EXPECT_EQ(bytesInUse(), before);
}

TEST_F(Memory, ArrayResizeNeverGoesNegative) {
  Item* holder = NewHolder(nullptr);
  *holder = newArray(2);
  arrayResize(*holder, -5);
  EXPECT_EQ(arrayLength(*holder), 0u);
  arrayResize(*holder, 100);
  EXPECT_EQ(arrayLength(*holder), 100u);
  EXPECT_EQ(arrayElement(*holder, 100)->type, ITEM_NIL);
  ReleaseHolder(holder);
}

}  // namespace
}  // namespace tarn

#include "tests/support/vm_fixture.h"

namespace tarn::test {
namespace {

class Collection : public VmFixture {};

TEST_F(Collection, ValuesOnTheStackSurviveCollectionsInALoop) {
  // FOR i := 1 TO 4000: a := {"ab" + "cd", ...x8, i}; NEXT; return a
  Asm& m = module.procedure("MAIN");
  Label head = m.newLabel(), done = m.newLabel();
  m.frame(0, 2).op(OP_PUSH_ZERO).local(OP_POP_LOCAL, 1)
      .bind(head).op(OP_EVENT_POLL)
      .local(OP_PUSH_LOCAL, 1).pushInt(20000).op(OP_LESS).jump(OP_JUMP_FALSE, done);
  for (int i = 0; i < 8; ++i) m.pushString("ab").pushString("cd").op(OP_PLUS);
  m.local(OP_PUSH_LOCAL, 1).withU16(OP_ARRAY_BUILD, 9).local(OP_POP_LOCAL, 2)
      .local(OP_PUSH_LOCAL, 1).op(OP_INC).local(OP_POP_LOCAL, 1)
      .jump(OP_JUMP, head)
      .bind(done).local(OP_PUSH_LOCAL, 2).ret().end();
  start();
  uint32_t before = bytesInUse();
  uint32_t collections = collectionsRun();
  Item r = result("MAIN");
  ASSERT_EQ(arrayLength(r), 9u);
  EXPECT_EQ(text(*arrayElement(r, 8)), "abcd");
  EXPECT_EQ(arrayElement(r, 9)->v.i, 19999);
  EXPECT_GT(collectionsRun(), collections);  // garbage was collected on the way
  EXPECT_LT(bytesInUse() - before, collectionGrowth() + 100000u);
}

}  // namespace
}  // namespace tarn::test

namespace tarn::test {
namespace {

TEST_F(Collection, DeeplyNestedArraysAreMarkedWithoutRecursion) {
  // node := NIL; FOR i := 1 TO 100000: node := {node}; NEXT; return node
  Asm& m = module.procedure("MAIN");
  Label head = m.newLabel(), done = m.newLabel();
  m.frame(0, 2).op(OP_PUSH_ZERO).local(OP_POP_LOCAL, 1)
      .bind(head)
      .local(OP_PUSH_LOCAL, 1).pushFunction("INTOF").pushDouble(100000, 0, 0).call(1)
      .op(OP_LESS).jump(OP_JUMP_FALSE, done)
      .local(OP_PUSH_LOCAL, 2).withU16(OP_ARRAY_BUILD, 1).local(OP_POP_LOCAL, 2)
      .local(OP_PUSH_LOCAL, 1).op(OP_INC).local(OP_POP_LOCAL, 1)
      .jump(OP_JUMP, head)
      .bind(done).local(OP_PUSH_LOCAL, 2).ret().end();
  module.native("INTOF", [] {
    ReturnInt32(ParamInt32(1));
    return uint16_t(0);
  });
  start();
  Item* kept = NewHolder(nullptr);
  *kept = result("MAIN");
  collect(true);
  uint32_t depth = 0;
  for (Item it = *kept; isArray(it); it = *arrayElement(it, 1)) ++depth;
  EXPECT_EQ(depth, 100000u);
  ReleaseHolder(kept);
}

}  // namespace
}  // namespace tarn::test

namespace tarn::test {
namespace {

// A literal pushed again and again makes no new value; its descriptor goes at termination
// (the whole-program test checks that the leak report stays silent).
TEST_F(Collection, PushingALiteralAllocatesNothing) {
  Asm& m = module.procedure("MAIN");
  Label head = m.newLabel(), done = m.newLabel();
  m.frame(0, 2).op(OP_PUSH_ZERO).local(OP_POP_LOCAL, 1)
      .bind(head)
      .local(OP_PUSH_LOCAL, 1).pushInt(1000).op(OP_LESS).jump(OP_JUMP_FALSE, done)
      .pushString("literal").local(OP_POP_LOCAL, 2)
      .local(OP_PUSH_LOCAL, 1).op(OP_INC).local(OP_POP_LOCAL, 1)
      .jump(OP_JUMP, head)
      .bind(done).local(OP_PUSH_LOCAL, 2).ret().end();
  start();
  EXPECT_EQ(text(result("MAIN")), "literal");
  collect(true);
  uint32_t before = bytesInUse();
  EXPECT_EQ(text(result("MAIN")), "literal");
  EXPECT_EQ(bytesInUse(), before);
}

}  // namespace
}  // namespace tarn::test
