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
  Item* holder = newHolder(nullptr);
  *holder = newArray(1);
  *ReturnSlot() = nilItem();
  arraySet(*holder, 1, *holder);
  uint32_t withArray = bytesInUse();
  ASSERT_GT(withArray, before);

  collect(true);
  EXPECT_EQ(bytesInUse(), withArray);
  EXPECT_EQ(arrayElement(*holder, 1)->v.gc, holder->v.gc);

  releaseHolder(holder);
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
  Item* a = newHolder(nullptr);
  Item* b = newHolder(nullptr);
  Item* c = newHolder(nullptr);
  releaseHolder(b);
  Item one = intItem(1);
  Item* d = newHolder(&one);
  EXPECT_EQ(d, b);
  EXPECT_EQ(d->v.i, 1);
  releaseHolder(c);
  releaseHolder(d);
  releaseHolder(a);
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

TEST_F(Memory, ArrayResizeNeverGoesNegative) {
  Item* holder = newHolder(nullptr);
  *holder = newArray(2);
  arrayResize(*holder, -5);
  EXPECT_EQ(arrayLength(*holder), 0u);
  arrayResize(*holder, 100);
  EXPECT_EQ(arrayLength(*holder), 100u);
  EXPECT_EQ(arrayElement(*holder, 100)->type, ITEM_NIL);
  releaseHolder(holder);
}

}  // namespace
}  // namespace tarn
