/*
 * Checks how a class handle becomes an object: newInstance deep-copies the class's template array,
 * and native classes then supply or receive a native pointer. Each test creates what it needs
 * through the class table and edits the template or the class record directly, since no
 * interpreter runs here. The stacks must exist before any item is made, and classes are freed
 * before the collector and the stacks.
 */
#include "object/instance.h"

#include <gtest/gtest.h>

#include "object/classtable.h"
#include "vm/array.h"
#include "vm/gc.h"
#include "vm/stack.h"

namespace tarn {
namespace {

class Instances : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(stacksCreate());
    className.name = "TPOINT";
    className.crc = 99;
  }
  void TearDown() override {
    FreeClasses();
    collectorRelease();
    stacksRelease();
  }
  Symbol className{};
};

Item* hold(const Item& it) { return NewHolder(&it); }

TEST_F(Instances, DeepCopyGivesEveryInstanceItsOwnNestedArrays) {
  uint16_t h = CreateClass(1, &className);
  // The template is an array whose elements are the initial values of the data members.
  Item* tmpl = classTemplate(ClassAt(h));
  Item inner = newArray(2);
  *arrayElement(inner, 1) = intItem(7);
  arrayResize(*tmpl, 2);
  *arrayElement(*tmpl, 1) = intItem(5);
  *arrayElement(*tmpl, 2) = inner;

  Item* a = hold(newInstance(h));
  Item* b = hold(newInstance(h));
  EXPECT_EQ(classOf(*a), h);
  EXPECT_EQ(lookupClass(*a), h);
  EXPECT_EQ(a->pinned, 0);
  ASSERT_EQ(arrayLength(*a), 2u);
  EXPECT_EQ(arrayElement(*a, 1)->v.i, 5);
  Item* aInner = arrayElement(*a, 2);
  Item* bInner = arrayElement(*b, 2);
  ASSERT_TRUE(isArray(*aInner));
  // Neither the template's inner array nor the other instance's may be shared, so the 8 written
  // below leaves both of them at 7.
  EXPECT_NE(aInner->v.gc, inner.v.gc);
  EXPECT_NE(aInner->v.gc, bInner->v.gc);
  *arrayElement(*aInner, 1) = intItem(8);
  EXPECT_EQ(arrayElement(*bInner, 1)->v.i, 7);
  EXPECT_EQ(arrayElement(inner, 1)->v.i, 7);
  ReleaseHolder(b);
  ReleaseHolder(a);
}

TEST_F(Instances, CopiedObjectsKeepTheirClassAndSharedOrCyclicArraysStayFinite) {
  uint16_t h = CreateClass(1, &className);
  Item* tmpl = classTemplate(ClassAt(h));
  // One object fills two slots and the template also contains itself. A copy that did not remember
  // what it had already copied would split the pair and never finish the cycle.
  Item member = newArray(1);
  SetObjectClass(&member, h);
  arrayResize(*tmpl, 3);
  *arrayElement(*tmpl, 1) = member;
  *arrayElement(*tmpl, 2) = member;
  *arrayElement(*tmpl, 3) = *tmpl;  // the template holds itself

  Item* copy = hold(newInstance(h));
  Item* first = arrayElement(*copy, 1);
  EXPECT_EQ(classOf(*first), h);
  EXPECT_NE(first->v.gc, member.v.gc);
  EXPECT_EQ(arrayElement(*copy, 2)->v.gc, first->v.gc);
  // The reference to the template becomes a reference to the new copy.
  EXPECT_EQ(arrayElement(*copy, 3)->v.gc, copy->v.gc);
  ReleaseHolder(copy);
}

TEST_F(Instances, NativeClassesTakeThePendingNativeObjectOnce) {
  static int constructed = 0;
  static void* rebound = nullptr;
  // These are static because the lambdas capture nothing and so convert to function pointers. The
  // count is reset in case the test is repeated in one process.
  constructed = 0;
  uint16_t h = CreateClass(1, &className);
  ClassRecord* cls = ClassAt(h);
  cls->nativeConstructor = [] {
    ++constructed;
    Item made = newArray(0);
    made.v.gc->nativePtr = reinterpret_cast<void*>(0x2000);
    return uint16_t(0);
  };
  cls->rebindHook = [](Item* instance, void* native) { rebound = native; };
  // A pending native object is used up by the first instance, which therefore skips the
  // constructor. The second finds none and gets 0x2000 from it. The addresses are mere markers and
  // are not read through.
  cls->pendingNative = reinterpret_cast<void*>(0x1000);

  Item* first = hold(newInstance(h));
  EXPECT_EQ(first->v.gc->nativePtr, reinterpret_cast<void*>(0x1000));
  EXPECT_EQ(rebound, reinterpret_cast<void*>(0x1000));
  EXPECT_EQ(constructed, 0);
  Item* second = hold(newInstance(h));
  EXPECT_EQ(second->v.gc->nativePtr, reinterpret_cast<void*>(0x2000));
  EXPECT_EQ(constructed, 1);
  EXPECT_EQ(arrayLength(*second), 0u);
  ReleaseHolder(second);
  ReleaseHolder(first);
}

TEST_F(Instances, AnInvalidHandleGivesNil) {
  // No class has been created in this test, so even handle 1 is invalid.
  EXPECT_TRUE(isNil(newInstance(1)));
  EXPECT_TRUE(isNil(*returnSlot()));
}

}  // namespace
}  // namespace tarn
