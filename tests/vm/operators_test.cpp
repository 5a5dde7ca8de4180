/*
 * Runs bytecode operators in small generated procedures and checks the result's type, value and
 * number format, or the error word raised. Operands are closures that emit code into an assembler,
 * so a table row can pair operands freely with an opcode. Each test emits its procedures and
 * installs its hooks before start(), then fetches results by name. Error handlers return 0 to go
 * on with the value they left on the stack, or 1 to have the failed instruction executed again.
 */
#include <cmath>
#include <functional>

#include "tests/support/vm_fixture.h"
#include "vm/errorword.h"
#include "vm/stack.h"

namespace tarn::test {
namespace {

using Emit = std::function<void(Asm&)>;

uint16_t IntOf() {
  ReturnInt32(ParamInt32(1));
  return 0;
}

// Integers beyond 16 bits come from the native INTOF.
Emit integer(double v) {
  // The closure captures v by value because it runs long after integer() has returned. For
  // example, integer(40) emits a plain 16-bit push, while integer(65536) pushes the double 65536
  // and calls INTOF, whose result is an integer item. A test that uses large values must therefore
  // register INTOF.
  return [v](Asm& a) {
    if (v >= -32768 && v <= 32767) {
      a.pushInt(int16_t(v));
    } else {
      a.pushFunction("INTOF").pushDouble(v, 0, 0).call(1);
    }
  };
}

// One row: the code for the operands, the operator, and the result expected. A non-null text
// selects the character comparison; otherwise type decides how value is compared, with logicals
// given as 1 or 0. Width and decimals are looked at only for doubles.
struct Case {
  const char* what;
  Emit left;
  Emit right;
  uint8_t opcode;
  uint16_t type;
  double value;        // numeric, date and logical results
  const char* text;    // character results
  uint16_t width = 0;
  uint16_t decimals = 0;
};

Emit str(const char* s) { return [s](Asm& a) { a.pushString(s); }; }
Emit dbl(double x, uint8_t d) { return [x, d](Asm& a) { a.pushDouble(x, 0, d); }; }
Emit nil() { return [](Asm& a) { a.op(OP_PUSH_NIL); }; }
Emit none() { return [](Asm&) {}; }  // one-operand operators
// Dates are passed as an offset from day 2451545 so that the number fits a 16-bit push: day
// 2451576 is pushed as 31, and DateOf adds the base again. Days more than 32767 after the base
// would not survive the cast.
Emit date(int32_t day) {
  return [day](Asm& a) { a.pushFunction("DATEOF").pushInt(int16_t(day - 2451545)).call(1); };
}

uint16_t DateOf() {
  ReturnDate(2451545 + ParamInt32(1));
  return 0;
}

class Operators : public VmFixture {};

TEST_F(Operators, ArithmeticAndComparisonTable) {
  // The integer rows sit on both sides of the int32 limits: 2147483646 + 1 still fits, while
  // 2147483647 + 1 has to become a double. With =, the comparison ends with the right operand, so
  // "ABC" = "AB" holds, "AB" = "ABC" does not, and an empty right side matches "x"; == also counts
  // trailing blanks. Arrays compare by identity under ==: two separately built {1} differ, but a
  // duplicated reference equals itself.
  const Case cases[] = {
      {"2147483646 + 1 stays integer", integer(2147483646), integer(1), OP_PLUS,
       ITEM_INTEGER, 2147483647.0, nullptr},
      {"2147483647 + 1 becomes double", integer(2147483647), integer(1), OP_PLUS, ITEM_DOUBLE, 2147483648.0,
       nullptr, 0, 2},
      {"-2147483648 - 1 becomes double", integer(-2147483648.0), integer(1), OP_MINUS, ITEM_DOUBLE,
       -2147483649.0, nullptr, 0, 2},
      {"-2147483647 - 1 stays integer", integer(-2147483647.0), integer(1), OP_MINUS, ITEM_INTEGER,
       -2147483648.0, nullptr},
      {"2147483647 ++ becomes double", integer(2147483647), none(), OP_INC, ITEM_DOUBLE,
       2147483648.0, nullptr, 0, 2},
      {"-2147483648 -- becomes double", integer(-2147483648.0), none(), OP_DEC, ITEM_DOUBLE,
       -2147483649.0, nullptr, 0, 2},
      {"negated -2147483648 becomes double", integer(-2147483648.0), none(), OP_NEGATE,
       ITEM_DOUBLE, 2147483648.0, nullptr, 0, 2},
      {"65536 * 65536 is a double", integer(65536), integer(65536), OP_MULT, ITEM_DOUBLE,
       4294967296.0, nullptr, 0, 0},
      {"integer sum", integer(40), integer(2), OP_PLUS, ITEM_INTEGER, 42, nullptr},
      {"doubles take the larger decimals", dbl(1.5, 1), dbl(2.25, 2), OP_PLUS, ITEM_DOUBLE, 3.75,
       nullptr, 0, 2},
      {"product decimals add up", dbl(1.5, 1), dbl(2.25, 2), OP_MULT, ITEM_DOUBLE, 3.375, nullptr,
       0, 3},
      {"division uses the decimals setting", integer(7), integer(2), OP_DIVIDE, ITEM_DOUBLE, 3.5,
       nullptr, 0, 2},
      {"concatenation", str("ab"), str("cd"), OP_PLUS, ITEM_STRING, 0, "abcd"},
      {"string minus moves trailing blanks", str("ab  "), str("cd"), OP_MINUS, ITEM_STRING, 0,
       "abcd  "},
      {"date plus days", date(2451545), integer(31), OP_PLUS, ITEM_DATE, 2451576, nullptr},
      {"date minus date", date(2451576), date(2451545), OP_MINUS, ITEM_INTEGER, 31, nullptr},
      {"ABC = AB", str("ABC"), str("AB"), OP_EQUAL, ITEM_LOGICAL, 1, nullptr},
      {"AB = ABC", str("AB"), str("ABC"), OP_EQUAL, ITEM_LOGICAL, 0, nullptr},
      {"AB < ABC", str("AB"), str("ABC"), OP_LESS, ITEM_LOGICAL, 1, nullptr},
      {"ABC > AB", str("ABC"), str("AB"), OP_GREATER, ITEM_LOGICAL, 0, nullptr},
      {"text = empty", str("x"), str(""), OP_EQUAL, ITEM_LOGICAL, 1, nullptr},
      {"a == a blank", str("a"), str("a "), OP_EXACT_EQUAL, ITEM_LOGICAL, 0, nullptr},
      {"NIL == NIL", nil(), nil(), OP_EXACT_EQUAL, ITEM_LOGICAL, 1, nullptr},
      {"NIL <> NIL", nil(), nil(), OP_NOT_EQUAL, ITEM_LOGICAL, 0, nullptr},
      {"NIL = 1", nil(), integer(1), OP_EQUAL, ITEM_LOGICAL, 0, nullptr},
      {"1 <> NIL", integer(1), nil(), OP_NOT_EQUAL, ITEM_LOGICAL, 1, nullptr},
      {"1 = 1.0", integer(1), dbl(1.0, 1), OP_EQUAL, ITEM_LOGICAL, 1, nullptr},
      {"2 >= 2.5", integer(2), dbl(2.5, 1), OP_GREATER_EQUAL, ITEM_LOGICAL, 0, nullptr},
      {"{1} == {1}", [](Asm& a) { a.op(OP_PUSH_ONE).withU16(OP_ARRAY_BUILD, 1); },
       [](Asm& a) { a.op(OP_PUSH_ONE).withU16(OP_ARRAY_BUILD, 1); }, OP_EXACT_EQUAL, ITEM_LOGICAL,
       0, nullptr},
      {"a == a", [](Asm& a) { a.op(OP_PUSH_ONE).withU16(OP_ARRAY_BUILD, 1); },
       [](Asm& a) { a.op(OP_DUP); }, OP_EXACT_EQUAL, ITEM_LOGICAL, 1, nullptr},
  };
  module.native("DATEOF", DateOf);
  module.native("INTOF", IntOf);
  int n = 0;
  // One procedure is emitted per row, and all of them before start(). The second loop counts from
  // 0 again in the same order, which is what ties CASEn to its row.
  for (const Case& c : cases) {
    Asm& a = module.procedure("CASE" + std::to_string(n++));
    c.left(a);
    // For the one-operand operators this emits nothing, so the opcode finds just the left value on
    // the stack.
    c.right(a);
    a.op(c.opcode).ret().end();
  }
  start();
  n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Item r = result(("CASE" + std::to_string(n++)).c_str());
    // Assertions rather than expectations: with a failed run or another type, reading the value
    // below would look at the wrong member of the item.
    ASSERT_EQ(status, 0);
    ASSERT_EQ(r.type, c.type);
    if (c.text) {
      EXPECT_EQ(text(r), c.text);
    } else if (c.type == ITEM_DOUBLE) {
      EXPECT_DOUBLE_EQ(r.v.n, c.value);
      EXPECT_EQ(r.w, c.width);
      EXPECT_EQ(r.d, c.decimals);
    } else {
      EXPECT_EQ(r.v.i, int32_t(c.value));
    }
  }
}

// An error handler that records the word and substitutes a marker value.
struct Recorder {
  // Static, because the hook is a plain function without a context; it outlives a test, so users
  // clear it before the run they measure.
  static inline std::vector<uint16_t> words;
  static uint16_t substitute(uint16_t word) {
    words.push_back(word);
    // The operands of the failed instruction give way to a single value, as they would for a
    // normal result, so the code after it finds the stack at the depth it expects.
    drop(errorOperands(word));
    push(intItem(-1));
    return 0;
  }
};

TEST_F(Operators, MismatchesReturnTheirErrorWords) {
  struct ErrorCase {
    Emit code;
    uint16_t word;
  };
  // Each row has one failing instruction. The arrays hold one element, so index 0 from the stack
  // and index 2 from the instruction are both out of range and give the same word. A zero divisor
  // and a character operand give different words for the same division. Two NILs can be tested for
  // equality, as in the table above, but not for order.
  const ErrorCase cases[] = {
      {[](Asm& a) { a.op(OP_PUSH_ONE).op(OP_PUSH_ZERO).op(OP_DIVIDE); }, 0x9154},
      {[](Asm& a) { a.pushString("a").op(OP_PUSH_ONE).op(OP_DIVIDE); }, 0x9054},
      {[](Asm& a) { a.op(OP_PUSH_ONE).pushString("a").op(OP_PLUS); }, 0x9051},
      {[](Asm& a) { a.op(OP_PUSH_TRUE).op(OP_PUSH_ONE).op(OP_LESS); }, 0x9049},
      {[](Asm& a) { a.op(OP_PUSH_NIL).op(OP_PUSH_NIL).op(OP_LESS); }, 0x9049},
      {[](Asm& a) { a.op(OP_PUSH_ONE).withU16(OP_ARRAY_BUILD, 1).op(OP_PUSH_ZERO).op(OP_ARRAY_GET); },
       0xD084},
      {[](Asm& a) { a.op(OP_PUSH_ONE).withU16(OP_ARRAY_BUILD, 1).withU16(OP_ARRAY_GET_AT, 2); },
       0xD084},
      {[](Asm& a) { a.pushString("x").op(OP_NEGATE); }, 0x8850},
      {[](Asm& a) { a.pushString("x").op(OP_INC); }, 0x8856},
  };
  int n = 0;
  for (const ErrorCase& c : cases) {
    Asm& a = module.procedure("ERR" + std::to_string(n++));
    c.code(a);
    a.ret().end();
  }
  vmHooks().handleError = Recorder::substitute;
  start();
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    Recorder::words.clear();
    Item r = result(("ERR" + std::to_string(i)).c_str());
    // Exactly one word shows that the substituted value let the procedure run on to its return
    // without a second error.
    ASSERT_EQ(Recorder::words.size(), 1u);
    EXPECT_EQ(Recorder::words[0], cases[i].word);
    EXPECT_EQ(r.type, ITEM_INTEGER);
    EXPECT_EQ(r.v.i, -1);
    // An empty stack after the return proves that the handler's drop and push balanced.
    EXPECT_EQ(evalStack.top, evalStack.base);
  }
}

// Changes the operand in place and drops nothing, since the repeated instruction needs its full
// set of operands again.
uint16_t fixIndexThenRetry(uint16_t word) {
  *top() = intItem(1);
  return 1;
}

// The array is {7} and the index 0 fails. The handler turns the index into 1, the array access
// runs again and yields 7; without a retry, the index itself would be left on top.
TEST_F(Operators, RetryReexecutesTheFailedInstruction) {
  module.procedure("MAIN")
      .pushInt(7).withU16(OP_ARRAY_BUILD, 1).op(OP_PUSH_ZERO).op(OP_ARRAY_GET).ret().end();
  vmHooks().handleError = fixIndexThenRetry;
  start();
  Item r = result("MAIN");
  EXPECT_EQ(r.type, ITEM_INTEGER);
  EXPECT_EQ(r.v.i, 7);
}

TEST_F(Operators, ConditionalJumpOnNonLogicalRaisesConditional) {
  Asm& a = module.procedure("MAIN");
  Label l = a.newLabel();
  // The label is bound right behind the jump, so both outcomes reach the same code and return 0.
  // What matters is the handler: it replaces the integer 1 with a logical, and the repeated jump
  // must then pass without raising a second word.
  a.op(OP_PUSH_ONE).jump(OP_JUMP_FALSE, l).bind(l).op(OP_PUSH_ZERO).ret().end();
  Recorder::words.clear();
  vmHooks().handleError = [](uint16_t w) -> uint16_t {
    Recorder::words.push_back(w);
    *top() = logicalItem(false);
    return 1;
  };
  start();
  Item r = result("MAIN");
  ASSERT_EQ(Recorder::words.size(), 1u);
  EXPECT_EQ(Recorder::words[0], 0x842);
  EXPECT_EQ(r.v.i, 0);
}

}  // namespace
}  // namespace tarn::test
