/*
 * Tests the functions that run code: those that call a block for array elements, EVAL and DO, and
 * then the ones that report on callers and environment. The blocks are written by hand as byte
 * code, so no compiler is involved; OP_PUSH_LOCAL and OP_PUSH_INT carry two-byte operands, low
 * byte first. blockOf takes the bytes with their size and gives an argument for callNative. A
 * return of 0 means the call came to its end, STATUS_UNWIND that a block broke out of it.
 */
#include "tests/stdlib/fixture.h"
#include "vm/opcode.h"

namespace tarn::stdlib::testing {
namespace {

// {|x, y| x > y}
const uint8_t kDescending[] = {OP_FRAME, 2, 0, OP_PUSH_LOCAL, 1, 0, OP_PUSH_LOCAL, 2, 0, OP_GREATER,
                               OP_END_BLOCK};
// {|x| x > 2}
const uint8_t kAboveTwo[] = {OP_FRAME, 1, 0, OP_PUSH_LOCAL, 1, 0, OP_PUSH_INT, 2, 0, OP_GREATER,
                             OP_END_BLOCK};
// {|x, i| x[1] := i, NIL}
const uint8_t kStoreIndex[] = {OP_FRAME,     2,   0, OP_PUSH_LOCAL, 2,      0, OP_PUSH_LOCAL, 1, 0,
                               OP_PUSH_ONE, OP_ARRAY_PUT, OP_PUSH_NIL, OP_END_BLOCK};
// {|x, y| x - y}
const uint8_t kDifference[] = {OP_FRAME, 2, 0, OP_PUSH_LOCAL, 1, 0, OP_PUSH_LOCAL, 2, 0, OP_MINUS,
                               OP_END_BLOCK};
// {|| BREAK(NIL)}
const uint8_t kBreaks[] = {OP_PUSH_NIL, OP_BREAK, OP_PUSH_NIL, OP_END_BLOCK};

Item ints(std::initializer_list<int> v) {
  std::vector<Item> items;
  for (int x : v) items.push_back(intItem(x));
  return heldArray(items);
}

// Expects numbers only; there is no marker here for other types.
std::vector<int> numbersOf(const Item& a) {
  std::vector<int> out;
  for (uint32_t i = 1; i <= arrayLength(a); ++i) out.push_back(int(numberOf(*arrayElement(a, i))));
  return out;
}

TEST_F(NativeTest, AsortWithABlock) {
  Item a = ints({3, 1, 4, 1, 5, 9, 2, 6});
  // The two NILs leave start and count to their defaults. The block answers true when its first
  // argument belongs first, so x > y sorts downwards, and the two equal 1s both survive.
  ASSERT_EQ(callNative("ASORT", {a, Nil{}, Nil{}, blockOf(kDescending, sizeof kDescending)}), 0);
  EXPECT_EQ(numbersOf(a), (std::vector<int>{9, 6, 5, 4, 3, 2, 1, 1}));
  EXPECT_EQ(result().v.gc, a.v.gc);
}

TEST_F(NativeTest, AsortStopsWhenTheBlockBreaks) {
  Item a = ints({3, 1, 2});
  // The break must pass out through ASORT as STATUS_UNWIND, and the array must keep its order, not
  // be left half sorted.
  EXPECT_EQ(callNative("ASORT", {a, 1, 3, blockOf(kBreaks, sizeof kBreaks)}), STATUS_UNWIND);
  EXPECT_EQ(numbersOf(a), (std::vector<int>{3, 1, 2}));
}

TEST_F(NativeTest, AscanWithABlock) {
  Item a = ints({1, 2, 3, 4});
  Item b = blockOf(kAboveTwo, sizeof kAboveTwo);
  ASSERT_EQ(callNative("ASCAN", {a, b}), 0);
  EXPECT_EQ(numberOf(result()), 3);
  // A count of 2 ends the search before 3, the first element the block accepts, so the answer is
  // 0.
  ASSERT_EQ(callNative("ASCAN", {a, b, 1, 2}), 0);
  EXPECT_EQ(numberOf(result()), 0);
}

TEST_F(NativeTest, AevalPassesElementAndIndex) {
  // Each row is an array of its own, so that a store by the block shows which row it was called
  // for.
  Item rows = heldArray({ints({0}), ints({0}), ints({0})});
  ASSERT_EQ(callNative("AEVAL", {rows, blockOf(kStoreIndex, sizeof kStoreIndex), 2}), 0);
  EXPECT_EQ(result().v.gc, rows.v.gc);
  std::vector<int> firsts;
  for (uint32_t i = 1; i <= 3; ++i) firsts.push_back(int(numberOf(*arrayElement(*arrayElement(rows, i), 1))));
  // Starting at 2 leaves the first row at 0. The index passed is the position in the array, not a
  // count from the start: row 2 receives 2, not 1.
  EXPECT_EQ(firsts, (std::vector<int>{0, 2, 3}));
}

TEST_F(NativeTest, EvalAndDoRunABlockWithArguments) {
  Item b = blockOf(kDifference, sizeof kDifference);
  // Subtraction shows the order of the arguments: 10 - 4 is 6, while swapped ones would give -6.
  ASSERT_EQ(callNative("EVAL", {b, 10, 4}), 0);
  EXPECT_EQ(numberOf(result()), 6);
  ASSERT_EQ(callNative("DO", {b, 1, 4}), 0);
  EXPECT_EQ(numberOf(result()), -3);
}

}  // namespace
}  // namespace tarn::stdlib::testing

namespace tarn::stdlib::testing {
namespace {

TEST_F(NativeTest, DoCallsAFunctionByName) {
  ASSERT_EQ(callNative("DO", {std::string("left"), std::string("hello"), 2}), 0);
  EXPECT_EQ(resultText(), "he");
  // The call still returns 0 because the fixture's error block answers the error; the failure
  // shows only in raisedError.
  ASSERT_EQ(callNative("DO", {std::string("NO_SUCH_FUNCTION"), 1}), 0);
  RaisedError e = raisedError();
  ASSERT_TRUE(e.raised);
  EXPECT_EQ(e.info.genCode, 12);
  EXPECT_EQ(e.info.subCode, 1001);
}

TEST_F(NativeTest, ProcnameWalksTheCallers) {
  // Level 0 names the function that called PROCNAME, here DO. A level beyond the outermost caller,
  // or a negative one, gives an empty string.
  ASSERT_EQ(callNative("DO", {std::string("PROCNAME"), 0}), 0);
  EXPECT_EQ(resultText(), "DO");
  ASSERT_EQ(callNative("DO", {std::string("PROCNAME"), 5}), 0);
  EXPECT_EQ(resultText(), "");
  ASSERT_EQ(callNative("PROCNAME", {-1}), 0);
  EXPECT_EQ(resultText(), "");
  ASSERT_EQ(callNative("DO", {std::string("PROCLINE")}), 0);
  EXPECT_TRUE(isNumeric(result()));
}

TEST_F(NativeTest, EnvironmentAndVersion) {
  // The variable holds UTF-8, but strings in the runtime use one byte per character, so C3 A9 must
  // arrive as E9.
  setenv("TARN_STDLIB_TEST", "caf\xC3\xA9", 1);
  ASSERT_EQ(callNative("GETENV", {std::string("TARN_STDLIB_TEST")}), 0);
  EXPECT_EQ(resultText(), "caf\xE9");
  ASSERT_EQ(callNative("GETENV", {std::string("TARN_STDLIB_UNSET_NAME")}), 0);
  EXPECT_EQ(resultText(), "");
  // An environment name cannot contain an equals sign, so this is treated as not found.
  ASSERT_EQ(callNative("GETENV", {std::string("A=B")}), 0);
  EXPECT_EQ(resultText(), "");
  ASSERT_EQ(callNative("VERSION", {}), 0);
  EXPECT_EQ(resultText(), "Tarn 0.1.0");
  // The text depends on the machine, so it need only be non-empty.
  ASSERT_EQ(callNative("OS", {}), 0);
  EXPECT_FALSE(resultText().empty());
}

}  // namespace
}  // namespace tarn::stdlib::testing
