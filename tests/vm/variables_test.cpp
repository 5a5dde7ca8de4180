/*
 * Checks how memory variables, parameters, aliases, fields and statics are declared, looked up and
 * released by bytecode. A procedure's privates disappear with its frame, which the tests confirm
 * either by reading the name again in the caller or by finding the symbol's memvar back at 0.
 * Names that cannot be resolved go to the variableError hook, whose return value decides between
 * NIL, another lookup and unwinding; tries keeps the attempt number it was last given.
 */
#include "tests/support/vm_fixture.h"
#include "vm/interp.h"
#include "vm/memvar.h"
#include "vm/stack.h"

namespace tarn::test {
namespace {

class Variables : public VmFixture {};

TEST_F(Variables, PrivateHidesPublicUntilItsFrameReturns) {
  // MAIN: PUBLIC X; X := 1; inner := F(); return {inner, X}
  module.procedure("F")
      .pushSymbol("X").withU16(OP_PRIVATE, 1)
      .pushInt(2).sym(OP_POP_MEMVAR, "X")
      .sym(OP_PUSH_MEMVAR, "X").ret().end();
  module.procedure("MAIN")
      .pushSymbol("X").withU16(OP_PUBLIC, 1)
      .pushInt(1).sym(OP_POP_MEMVAR, "X")
      .pushFunction("F").call(0).sym(OP_PUSH_MEMVAR, "X")
      .withU16(OP_ARRAY_BUILD, 2).ret().end();
  start();
  // F runs while the array is being built, so element 1 is its private 2; element 2 is read after
  // F has returned, when the public 1 is visible again.
  Item r = result("MAIN");
  EXPECT_EQ(ItemArrayGet(&r, 1)->v.i, 2);
  EXPECT_EQ(ItemArrayGet(&r, 2)->v.i, 1);
}

uint16_t tries;
// Returning 0 gives up the lookup, and the variable then reads as NIL. Tests set tries to 0 first,
// so a 1 afterwards proves that the hook was called and not asked again.
uint16_t defaultMissing(Symbol*, uint16_t t) {
  tries = t;
  return 0;
}

// Y is never declared, so the assignment in F creates it as a private of F. By the time MAIN reads
// Y that frame is gone: the hook is asked once and the read gives NIL.
TEST_F(Variables, AssignmentToUndeclaredNameMakesAFramePrivate) {
  module.procedure("F").pushInt(3).sym(OP_POP_MEMVAR, "Y").end();
  module.procedure("MAIN").pushFunction("F").doCall(0).sym(OP_PUSH_MEMVAR, "Y").ret().end();
  vmHooks().variableError = defaultMissing;
  tries = 0;
  start();
  Item r = result("MAIN");
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(r.type, ITEM_NIL);
  EXPECT_EQ(findSymbol("Y")->memvar, 0);
}

// PUBLIC leaves a visible private alone, so P keeps its 5. A new public such as Q starts as false,
// but KESTREL is expected to start as 1.
TEST_F(Variables, PublicInitialValuesAndExistingPrivates) {
  // PRIVATE P; P := 5; PUBLIC P, Q, KESTREL; return {P, Q, KESTREL}
  module.procedure("MAIN")
      .pushSymbol("P").withU16(OP_PRIVATE, 1).pushInt(5).sym(OP_POP_MEMVAR, "P")
      .pushSymbol("P").pushSymbol("Q").pushSymbol("KESTREL").withU16(OP_PUBLIC, 3)
      .sym(OP_PUSH_MEMVAR, "P").sym(OP_PUSH_MEMVAR, "Q").sym(OP_PUSH_MEMVAR, "KESTREL")
      .withU16(OP_ARRAY_BUILD, 3).ret().end();
  start();
  Item r = result("MAIN");
  EXPECT_EQ(ItemArrayGet(&r, 1)->v.i, 5);
  EXPECT_EQ(ItemArrayGet(&r, 2)->type, ITEM_LOGICAL);
  EXPECT_EQ(ItemArrayGet(&r, 2)->v.i, 0);
  EXPECT_EQ(ItemArrayGet(&r, 3)->v.i, 1);
}

// Returning 1 repeats the lookup with a higher attempt number. Attempt 1 changes nothing, attempt
// 2 declares the name, and the next lookup succeeds, so tries stays at 2 and the value is the new
// public's initial logical.
uint16_t retryAfterDeclaring(Symbol* s, uint16_t t) {
  tries = t;
  if (t == 2) declarePublic(s);
  return 1;
}

TEST_F(Variables, MissingMemvarRetriesUntilResolved) {
  module.procedure("MAIN").sym(OP_PUSH_MEMVAR, "LATE").ret().end();
  vmHooks().variableError = retryAfterDeclaring;
  start();
  Item r = result("MAIN");
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(r.type, ITEM_LOGICAL);
}

// MAIN passes its local by reference, and A takes over that reference instead of a copy. Assigning
// A + 1 therefore writes 42 into MAIN's local, which is what MAIN returns; G's own result is
// popped.
TEST_F(Variables, ParametersBecomePrivatesAndReferencesStayReferences) {
  // G: PARAMETERS A, B; A := A + 1; return B (B missing: NIL)
  module.procedure("G")
      .pushSymbol("A").pushSymbol("B").withU16(OP_PARAMETERS, 2)
      .sym(OP_PUSH_MEMVAR, "A").op(OP_PUSH_ONE).op(OP_PLUS).sym(OP_POP_MEMVAR, "A")
      .sym(OP_PUSH_MEMVAR, "B").ret().end();
  module.procedure("MAIN")
      .frame(0, 1).pushInt(41).local(OP_POP_LOCAL, 1)
      .pushFunction("G").local(OP_PUSH_LOCAL_REF, 1).call(1).op(OP_POP)
      .local(OP_PUSH_LOCAL, 1).ret().end();
  start();
  Item r = result("MAIN");
  EXPECT_EQ(r.v.i, 42);
  EXPECT_EQ(findSymbol("A")->memvar, 0);
}

// The alias M directs the field access that follows to the memory variables, so it finds the
// public Z and not a database field.
TEST_F(Variables, MemvarAliasAndUnknownAlias) {
  module.procedure("MAIN")
      .pushSymbol("Z").withU16(OP_PUBLIC, 1).pushInt(8).sym(OP_POP_MEMVAR, "Z")
      .sym(OP_PUSH_ALIAS, "M").sym(OP_PUSH_ALIAS_FIELD, "Z").ret().end();
  start();
  EXPECT_EQ(result("MAIN").v.i, 8);
  EXPECT_EQ(findSymbol("K")->area, 11);
}

// With no database open, a field read ends in the same hook as a missing memory variable, and a
// return of 0 again gives NIL.
TEST_F(Variables, FieldWithoutDatabaseRaisesMissingVariable) {
  module.procedure("MAIN").sym(OP_PUSH_FIELD, "NAME").ret().end();
  vmHooks().variableError = defaultMissing;
  tries = 0;
  start();
  EXPECT_EQ(result("MAIN").type, ITEM_NIL);
  EXPECT_EQ(tries, 1);
}

TEST_F(Variables, StaticsAreSharedAndKeptBetweenCalls) {
  // STATICS$ reserves two statics; COUNTER: IF s1 == NIL; s1 := 0; END; s1++; OTHER returns s1
  Asm& init = module.procedure("STATICS$", NAME_INIT);
  // The index of the STATICS$ record is the key to the shared block: the procedures that select
  // statics with it see the same two slots.
  uint16_t self = module.recordIndex("STATICS$", NAME_INIT);
  init.pushInt(2).record(OP_ALLOC_STATICS, self).record(OP_SET_STATICS, self).end();
  Asm& c = module.procedure("COUNTER");
  Label counted = c.newLabel();
  // Slot 1 is NIL only before the first call, which sets it to 0; later calls jump over that. The
  // sum is duplicated because storing it takes one copy and the return needs the other. Two calls
  // give 1 and 2, and OTHER then reads 2.
  c.record(OP_SET_STATICS, self)
      .local(OP_PUSH_STATIC, 1).op(OP_PUSH_NIL).op(OP_EXACT_EQUAL).jump(OP_JUMP_FALSE, counted)
      .op(OP_PUSH_ZERO).local(OP_POP_STATIC, 1)
      .bind(counted)
      .local(OP_PUSH_STATIC, 1).op(OP_PUSH_ONE).op(OP_PLUS).op(OP_DUP).local(OP_POP_STATIC, 1)
      .ret().end();
  module.procedure("OTHER").record(OP_SET_STATICS, self).local(OP_PUSH_STATIC, 1).ret().end();
  start();
  EXPECT_EQ(result("COUNTER").v.i, 1);
  EXPECT_EQ(result("COUNTER").v.i, 2);
  EXPECT_EQ(result("OTHER").v.i, 2);
}

}  // namespace
}  // namespace tarn::test

namespace tarn::test {
namespace {

// Under TYPE()'s suppression the variable hook still decides: TYPE() installs one under which
// an unknown name reads as NIL, and the error system's own hook stops at once.
TEST_F(Variables, SuppressedMissingVariableIsLeftToTheHook) {
  // The flag has to go on the caller's frame, that of MAIN, because the lookup of NOPE happens
  // there after this native has returned.
  module.native("SUPPRESS", [] {
    frameSide(callerFrame()).vmFlags |= VMF_SUPPRESS;  // what TYPE() does on its own frame
    return uint16_t(0);
  });
  module.procedure("MAIN").pushFunction("SUPPRESS").doCall(0).sym(OP_PUSH_MEMVAR, "NOPE")
      .ret().end();
  vmHooks().variableError = defaultMissing;
  tries = 0;
  start();
  Item r = result("MAIN");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(r.type, ITEM_NIL);

  // The same procedure runs again with only the hook exchanged, so the different status comes from
  // the hook's answer and not from the suppression flag.
  vmHooks().variableError = [](Symbol*, uint16_t) { return STATUS_UNWIND; };
  result("MAIN");
  EXPECT_EQ(status, STATUS_UNWIND);
}

}  // namespace
}  // namespace tarn::test
