/*
 * Calls the array functions by name through callNative and checks both the answer and what became
 * of the array passed in. A call that ends normally returns 0 and leaves its answer for result(),
 * which the next call replaces, so answers are read or copied first. Identity is checked by
 * comparing v.gc pointers, contents by reading elements, whose indices start at 1. Answers that
 * must live through later allocations are given a holder.
 */
#include "tests/stdlib/fixture.h"

namespace tarn::stdlib::testing {
namespace {

// Turns an array into plain ints so that a test can compare it whole. Fractions are dropped, and
// since -1 stands for a non-number, test data should not hold a real -1.
std::vector<int> numbersOf(const Item& a) {
  std::vector<int> out;
  for (uint32_t i = 1; i <= arrayLength(a); ++i) {
    Item e = *arrayElement(a, i);
    out.push_back(isNumeric(e) ? int(numberOf(e)) : -1);  // -1 marks a non-number
  }
  return out;
}

Item ints(std::initializer_list<int> v) {
  std::vector<Item> items;
  for (int x : v) items.push_back(intItem(x));
  return heldArray(items);
}

TEST_F(NativeTest, ArrayOfSeveralDimensions) {
  ASSERT_EQ(callNative("ARRAY", {2, 3}), 0);
  Item a = result();
  ASSERT_TRUE(isArray(a));
  ASSERT_EQ(arrayLength(a), 2u);
  for (uint32_t i = 1; i <= 2; ++i) {
    Item row = *arrayElement(a, i);
    ASSERT_TRUE(isArray(row));
    EXPECT_EQ(arrayLength(row), 3u);
    EXPECT_TRUE(isNil(*arrayElement(row, 1)));
  }
  // The rows must be separate arrays, or a store into one would show in the other.
  EXPECT_NE(arrayElement(a, 1)->v.gc, arrayElement(a, 2)->v.gc);
}

TEST_F(NativeTest, ArraysChangedInPlace) {
  // AINS at 2 pushes 3 off the end of {1, 2, 3}, as the length stays the same, and ADEL leaves NIL
  // in the last place. Positions outside the array change nothing. The arguments {2, 3} of ASORT
  // are start and count: they cover 1, 2, 5, already in order, so 3 and 4 stay where they are.
  struct Case {
    const char* fn;
    std::vector<int> start;
    std::vector<Arg> rest;
    std::vector<int> want;
  } cases[] = {
      {"ASIZE", {1, 2, 3}, {5}, {1, 2, 3, -1, -1}},
      {"ASIZE", {1, 2, 3}, {-2}, {}},
      {"AINS", {1, 2, 3}, {2}, {1, -1, 2}},
      {"AINS", {1, 2, 3}, {4}, {1, 2, 3}},
      {"ADEL", {1, 2, 3}, {1}, {2, 3, -1}},
      {"ADEL", {1, 2, 3}, {0}, {1, 2, 3}},
      {"AFILL", {1, 2, 3, 4}, {9, 2, 2}, {1, 9, 9, 4}},
      {"AFILL", {1, 2, 3}, {7}, {7, 7, 7}},
      {"AFILL", {1, 2, 3}, {7, 5}, {1, 2, 3}},
      {"ASORT", {3, 1, 2, 5, 4}, {}, {1, 2, 3, 4, 5}},
      {"ASORT", {3, 1, 2, 5, 4}, {2, 3}, {3, 1, 2, 5, 4}},
      {"ASORT", {9, 8, 7, 6}, {3}, {9, 8, 6, 7}},
  };
  for (const Case& c : cases) {
    std::vector<Item> items;
    for (int x : c.start) items.push_back(intItem(x));
    Item a = heldArray(items);
    std::vector<Arg> args = {a};
    args.insert(args.end(), c.rest.begin(), c.rest.end());
    ASSERT_EQ(callNative(c.fn, args), 0) << c.fn;
    // The same pointer shows that the function answered the array it was given and not a copy.
    EXPECT_EQ(result().v.gc, a.v.gc) << c.fn << ": answers its array";
    EXPECT_EQ(numbersOf(a), c.want) << c.fn;
  }
}

TEST_F(NativeTest, AsortOrdersMixedTypes) {
  PushTextLen("b", 1);
  Item b = pop();
  PushTextLen("a", 1);
  Item s = pop();
  Item a = heldArray({b, intItem(2), logicalItem(true), nilItem(), dateItem(2451545), s,
                      logicalItem(false), doubleItem(1.5, 0, 1)});
  ASSERT_EQ(callNative("ASORT", {a}), 0);
  std::vector<uint16_t> types;
  for (uint32_t i = 1; i <= arrayLength(a); ++i) types.push_back(arrayElement(a, i)->type);
  // Types rank NIL, logical, number, date, string. Both kinds of number are compared by value, so
  // the double 1.5 comes before the integer 2.
  std::vector<uint16_t> want = {ITEM_NIL,    ITEM_LOGICAL, ITEM_LOGICAL, ITEM_DOUBLE,
                                ITEM_INTEGER, ITEM_DATE,   ITEM_STRING,  ITEM_STRING};
  EXPECT_EQ(types, want);
  // False sorts before true.
  EXPECT_EQ(arrayElement(a, 2)->v.i, 0);
  EXPECT_EQ(*stringChars(*arrayElement(a, 7)), 'a');
}

TEST_F(NativeTest, AscanMatchesAsEqualsDoes) {
  PushTextLen("ABC", 3);
  Item abc = pop();
  Item a = heldArray({intItem(1), abc, nilItem(), doubleItem(2.0, 0, 1)});
  // A string matches on its beginning: "AB" finds "ABC", but the longer "ABCD" does not. The
  // integer 2 finds the double 2.0 at 4, unless a count of 3 ends the search before it. True does
  // not match the number 1.
  struct Case {
    Arg wanted;
    std::vector<Arg> rest;
    int want;
  } cases[] = {
      {std::string("AB"), {}, 2}, {std::string("ABCD"), {}, 0}, {2, {}, 4},
      {Nil{}, {}, 3},           {1, {2}, 0},                 {2, {1, 3}, 0},
      {true, {}, 0},
  };
  for (const Case& c : cases) {
    std::vector<Arg> args = {a, c.wanted};
    args.insert(args.end(), c.rest.begin(), c.rest.end());
    ASSERT_EQ(callNative("ASCAN", args), 0);
    EXPECT_EQ(numberOf(result()), c.want);
  }
}

TEST_F(NativeTest, AcopyAtailAadd) {
  Item src = ints({1, 2, 3, 4});
  Item dst = ints({0, 0, 0});
  // Asks for five elements from 2, but the source has three left and the target room for two from
  // its position 2, so only 2 and 3 are copied.
  ASSERT_EQ(callNative("ACOPY", {src, dst, 2, 5, 2}), 0);
  EXPECT_EQ(numbersOf(dst), (std::vector<int>{0, 2, 3}));
  ASSERT_EQ(callNative("ATAIL", {src}), 0);
  EXPECT_EQ(numberOf(result()), 4);
  ASSERT_EQ(callNative("ATAIL", {ints({})}), 0);
  EXPECT_TRUE(isNil(result()));
  // AADD answers the added value, not the array, which grows in place.
  ASSERT_EQ(callNative("AADD", {src, 5}), 0);
  EXPECT_EQ(numberOf(result()), 5);
  EXPECT_EQ(numbersOf(src), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(NativeTest, AcloneIsDeepAndKeepsSharingAndCycles) {
  Item inner = ints({7});
  // The fourth element is a placeholder, since the array must exist before it can be stored in
  // itself.
  Item outer = heldArray({inner, inner, intItem(1), nilItem()});
  *arrayElement(outer, 4) = outer;  // contains itself
  ASSERT_EQ(callNative("ACLONE", {outer}), 0);
  Item copy = result();
  ASSERT_TRUE(isArray(copy));
  NewHolder(&copy);
  ASSERT_EQ(arrayLength(copy), 4u);
  Item c1 = *arrayElement(copy, 1);
  EXPECT_NE(c1.v.gc, inner.v.gc);
  // Two references to one inner array must become two references to one copy, and the reference to
  // itself must lead to the copy, not back to the source.
  EXPECT_EQ(c1.v.gc, arrayElement(copy, 2)->v.gc);
  EXPECT_EQ(arrayElement(copy, 4)->v.gc, copy.v.gc);
  EXPECT_EQ(numbersOf(c1), (std::vector<int>{7}));
  *arrayElement(inner, 1) = intItem(8);
  // The store into the source's inner array must not reach the copy.
  EXPECT_EQ(numbersOf(c1), (std::vector<int>{7}));
}

}  // namespace
}  // namespace tarn::stdlib::testing

namespace tarn::stdlib::testing {
namespace {

// Large enough that the collector runs while the copy is being built.
TEST_F(NativeTest, AcloneSurvivesACollectionMidway) {
  ASSERT_EQ(callNative("ARRAY", {6000, 8}), 0);
  Item source = result();
  NewHolder(&source);
  *arrayElement(*arrayElement(source, 6000), 8) = intItem(42);
  ASSERT_EQ(callNative("ACLONE", {source}), 0);
  Item copy = result();
  NewHolder(&copy);
  // A full collection with only the copy's holder to protect its rows; a row the collector could
  // not reach from there would be lost before the loop reads it.
  collect(true);
  ASSERT_EQ(arrayLength(copy), 6000u);
  for (uint32_t i = 1; i <= 6000; ++i) {
    Item row = *arrayElement(copy, i);
    ASSERT_TRUE(isArray(row)) << i;
    ASSERT_EQ(arrayLength(row), 8u) << i;
    ASSERT_NE(row.v.gc, arrayElement(source, i)->v.gc);
  }
  // The one cell given a value is the very last, so finding it shows that contents were copied to
  // the end, not just the shape.
  EXPECT_EQ(numberOf(*arrayElement(*arrayElement(copy, 6000), 8)), 42);
}

}  // namespace
}  // namespace tarn::stdlib::testing
