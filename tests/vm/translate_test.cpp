// Translated code against the plain handler loop: the fused operations give the
// single instructions' results, errors (word, PC, line) and substitutions, whatever
// the operands' types; a handler installed at run time takes over fused code.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/vm_fixture.h"
#include "vm/dispatch.h"
#include "vm/errorword.h"
#include "vm/interp.h"
#include "vm/opcode.h"
#include "vm/stack.h"
#include "vm/symtab.h"
#include "vm/translate.h"

namespace tarn::test {
namespace {

class Translated : public VmFixture {};

Item gx, gy;
HandlerResult pushX() {
  *ReturnSlot() = gx;
  return STATUS_OK;
}
HandlerResult pushY() {
  *ReturnSlot() = gy;
  return STATUS_OK;
}

// What one run saw: its result and every error on the way.
struct Seen {
  Item result;
  std::vector<uint32_t> errors;  // word, PC offset and line of each, packed

  bool operator==(const Seen& o) const {
    return std::memcmp(&result, &o.result, sizeof result) == 0 && errors == o.errors;
  }
};
Seen seen;

uint16_t recordAndSubstitute(uint16_t word) {
  const uint8_t* code = frameSymbol()->entry->pcode;
  seen.errors.push_back(word);
  seen.errors.push_back(uint32_t(vm.pc - code));
  seen.errors.push_back(vm.line);
  if (word == 0x842) {  // a conditional jump on a non-logical: retried with .F.
    *top() = logicalItem(false);
    return STATUS_RETRY;
  }
  drop(errorOperands(word));
  push(intItem(-1));
  return 0;
}

using Emit = void (*)(Asm&);

// Locals 1 and 2 get X and Y, then the shape runs after a LINE; local 3 is answered.
void shapeAround(Asm& a, Emit shape) {
  a.frame(0, 3).pushFunction("XV").call(0).local(OP_POP_LOCAL, 1)
      .pushFunction("YV").call(0).local(OP_POP_LOCAL, 2).op(OP_PUSH_ZERO).local(OP_POP_LOCAL, 3)
      .line(7);
  shape(a);
  a.local(OP_PUSH_LOCAL, 3).ret().end();
}

template <uint8_t OP>
void localLocalInto(Asm& a) {
  a.local(OP_PUSH_LOCAL, 1).local(OP_PUSH_LOCAL, 2).op(OP).local(OP_POP_LOCAL, 3);
}
template <uint8_t OP>
void localConstantInto(Asm& a) {
  a.local(OP_PUSH_LOCAL, 1).pushDouble(0.25, 10, 2).op(OP).local(OP_POP_LOCAL, 3);
}
template <uint8_t OP>
void topAndLocal(Asm& a) {  // (x + 1) OP y
  a.local(OP_PUSH_LOCAL, 1).op(OP_PUSH_ONE).op(OP_PLUS).local(OP_PUSH_LOCAL, 2).op(OP)
      .local(OP_POP_LOCAL, 3);
}
template <uint8_t OP>
void topAndLocalPushed(Asm& a) {  // ((x + 1) OP y) + 0, the last sum into local 3
  a.local(OP_PUSH_LOCAL, 1).op(OP_PUSH_ONE).op(OP_PLUS).local(OP_PUSH_LOCAL, 2).op(OP)
      .op(OP_PUSH_ZERO).op(OP_PLUS).local(OP_POP_LOCAL, 3);
}
template <uint8_t OP>
void topTwoInto(Asm& a) {  // (x + 1) OP (y + 0)
  a.local(OP_PUSH_LOCAL, 1).op(OP_PUSH_ONE).op(OP_PLUS).local(OP_PUSH_LOCAL, 2)
      .op(OP_PUSH_ZERO).op(OP_PLUS).op(OP).local(OP_POP_LOCAL, 3);
}
void arrayByLocal(Asm& a) {  // a := {x, y}; x := a[y]; a[1] := x; answer a[1]
  a.local(OP_PUSH_LOCAL, 1).local(OP_PUSH_LOCAL, 2).withU16(OP_ARRAY_BUILD, 2)
      .local(OP_POP_LOCAL, 3)
      .local(OP_PUSH_LOCAL, 3).local(OP_PUSH_LOCAL, 2).op(OP_ARRAY_GET).local(OP_POP_LOCAL, 1)
      .op(OP_PUSH_ONE).local(OP_POP_LOCAL, 2)
      .local(OP_PUSH_LOCAL, 1).local(OP_PUSH_LOCAL, 3).local(OP_PUSH_LOCAL, 2).op(OP_ARRAY_PUT)
      .local(OP_PUSH_LOCAL, 3).withU16(OP_ARRAY_GET_AT, 1).local(OP_POP_LOCAL, 3);
}
template <uint8_t OP>
void stepInto(Asm& a) {
  a.local(OP_PUSH_LOCAL, 1).op(OP).local(OP_POP_LOCAL, 3);
}
template <uint8_t OP>
void compareJump(Asm& a) {  // local 3 := x OP y ? 1 : 2, by a jump
  Label no = a.newLabel(), done = a.newLabel();
  a.local(OP_PUSH_LOCAL, 1).local(OP_PUSH_LOCAL, 2).op(OP).jump(OP_JUMP_FALSE, no)
      .op(OP_PUSH_ONE).local(OP_POP_LOCAL, 3).jump(OP_JUMP, done)
      .bind(no).pushInt(2).local(OP_POP_LOCAL, 3).bind(done);
}

TEST_F(Translated, FusedShapesGiveWhatTheInstructionsGive) {
  const Emit shapes[] = {
      localLocalInto<OP_PLUS>,    localLocalInto<OP_MINUS>,     localLocalInto<OP_MULT>,
      localLocalInto<OP_DIVIDE>,  localConstantInto<OP_PLUS>,   localConstantInto<OP_MULT>,
      localConstantInto<OP_DIVIDE>, topAndLocal<OP_MINUS>,      topAndLocal<OP_DIVIDE>,
      stepInto<OP_INC>,           stepInto<OP_DEC>,             compareJump<OP_LESS>,
      compareJump<OP_GREATER_EQUAL>, compareJump<OP_EQUAL>, topAndLocalPushed<OP_MULT>,
      topTwoInto<OP_PLUS>,        topTwoInto<OP_DIVIDE>,        arrayByLocal,
  };
  struct Pair {
    Item x, y;
  };
  const Pair pairs[] = {
      {intItem(5), intItem(7)},
      {intItem(-3), intItem(2)},
      {intItem(INT32_MAX - 1), intItem(9)},  // past int32: a double
      {intItem(INT32_MIN + 1), intItem(INT32_MAX)},
      {doubleItem(1.5, 10, 1), doubleItem(2.25, 10, 2)},  // decimals by each rule
      {intItem(3), doubleItem(0.5, 10, 1)},
      {intItem(4), intItem(0)},  // a division by zero
      {doubleItem(-0.0, 10, 3), intItem(0)},
      {logicalItem(true), intItem(1)},  // a type the fused operation leaves to the handler
      {nilItem(), nilItem()},
  };
  module.native("XV", pushX);
  module.native("YV", pushY);
  int n = 0;
  for (Emit shape : shapes) shapeAround(module.procedure("S" + std::to_string(n++)), shape);
  vmHooks().handleError = recordAndSubstitute;
  start();
  for (int i = 0; i < n; ++i) {
    std::string name = "S" + std::to_string(i);
    const uint8_t* code = findSymbol(name.c_str())->entry->pcode;
    for (const Pair& p : pairs) {
      SCOPED_TRACE(name + " on types " + std::to_string(p.x.type) + "/" + std::to_string(p.y.type));
      gx = p.x;
      gy = p.y;
      Seen run[2];
      for (int plain = 0; plain < 2; ++plain) {
        dispatchState().plain = plain;
        seen = Seen{};
        seen.result = result(name.c_str());
        run[plain] = seen;
        EXPECT_EQ(evalStack.top, evalStack.base);
      }
      dispatchState().plain = false;
      EXPECT_TRUE(run[0] == run[1]) << "result type " << run[0].result.type << " vs "
                                    << run[1].result.type << ", errors " << run[0].errors.size()
                                    << " vs " << run[1].errors.size();
      const Translation* t = translationHolding(code);
      ASSERT_NE(t, nullptr);
      EXPECT_NE(t->generation, 0u);  // it ran translated
    }
  }
}

HandlerResult productInsteadOfSum() {
  Item* b = top();
  Item* a = top(1);
  *a = intItem(a->v.i * b->v.i);
  drop();
  return STATUS_OK;
}

TEST_F(Translated, HandlerInstalledAtRunTimeTakesOverFusedCode) {
  module.native("XV", pushX);
  module.native("YV", pushY);
  shapeAround(module.procedure("SUM"), localLocalInto<OP_PLUS>);
  start();
  gx = intItem(5);
  gy = intItem(7);
  EXPECT_EQ(result("SUM").v.i, 12);
  registerOpcode(OP_PLUS, productInsteadOfSum);
  EXPECT_EQ(result("SUM").v.i, 35);
}

// A process may end without unlinking its image (a fuzzer does): the translations
// noted at link time must not be left behind as leaks then.
TEST(Translations, NotedAndNeverForgottenAreGivenBackAtExit) {
  static const uint8_t code[] = {OP_PUSH_NIL, OP_END_PROC};
  noteTranslatable(code, sizeof code);
  const Translation* t = translationHolding(code + 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->code, code);
}

}  // namespace
}  // namespace tarn::test
