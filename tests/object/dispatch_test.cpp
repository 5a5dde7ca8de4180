// Message sends through the interpreter: fallbacks, compiled classes, scopes,
// Super and native classes.
#include <gtest/gtest.h>

#include "error/raise.h"
#include "object/classtable.h"
#include "vm/interp.h"
#include "vm/opcode.h"
#include "vm/stack.h"
#include "tests/error/runtime_fixture.h"

namespace tarn::testing {
namespace {

// Fixture for sending messages to values from C++. Its CATCH procedure leaves a handler in place
// that answers 7, so in these tests a send that raises an error returns 7 and the error object is
// then read through err(). The numbers expected from successful sends differ from 7, which keeps
// the two outcomes apart.
class Sends : public RuntimeTest {
 protected:
  void SetUp() override {
    catching(module.procedure("CATCH"), [](Asm& b) { b.pushInt(7); }).end();
  }
  // The tests add their own procedures to the module before calling this. ERR is made public after
  // start() and before CATCH runs.
  void startCatching() {
    start();
    makePublic("ERR");
    run("CATCH");
  }
  Item* held(const Item& it) { return NewHolder(&it); }
  // {|| NIL}
  static void nilBlock(Asm& b) { b.frame(0, 0).op(OP_PUSH_NIL); }
};

TEST_F(Sends, EveryValueAnswersClassNameAndClassH) {
  module.procedure("MAKEBLOCK").line(1).block(nilBlock).ret().end();
  startCatching();
  Item* block = held(run("MAKEBLOCK"));
  Item memo = string("m");
  // A memo is made by retagging a character item; it must still answer CHARACTER.
  memo.type = ITEM_MEMO;
  Item* array = held(newArray(1));
  struct Case {
    Item value;
    const char* name;
  } cases[] = {
      {intItem(5), "NUMERIC"},         {doubleItem(1.5, 0, 1), "NUMERIC"},
      {dateItem(2450000), "DATE"},     {logicalItem(true), "LOGICAL"},
      {string("x"), "CHARACTER"},      {memo, "CHARACTER"},
      {*array, "ARRAY"},               {*block, "BLOCK"},
      {nilItem(), "NIL"},
  };
  for (const Case& c : cases) {
    Item* v = held(c.value);
    EXPECT_EQ(text(send(*v, "CLASSNAME")), c.name);
    // Class handles start at 1, so 0 means that the value has no class of its own.
    EXPECT_EQ(numberOf(send(*v, "CLASSH")), 0) << c.name;
  }
}

TEST_F(Sends, EvalRunsABlockAndIsUnknownToOtherValues) {
  module.procedure("MAKEADDER")
      .line(1)
      .block([](Asm& b) {
        // The block takes two parameters, locals 1 and 2, and leaves their sum, so EVAL with 2 and
        // 3 gives 5.
        b.frame(2, 0).local(OP_PUSH_LOCAL, 1).local(OP_PUSH_LOCAL, 2).op(OP_PLUS);
      })
      .ret()
      .end();
  startCatching();
  Item* block = held(run("MAKEADDER"));
  EXPECT_EQ(numberOf(send(*block, "EVAL", {intItem(2), intItem(3)})), 5);

  Item* array = held(newArray(0));
  // An array is not a block, so EVAL is an unknown message here: the handler answers 7 and the
  // error carries codes 13 and 1004 with the message name as its operation.
  EXPECT_EQ(numberOf(send(*array, "EVAL")), 7);
  EXPECT_EQ(numberOf(send(err(), "GENCODE")), 13);
  EXPECT_EQ(numberOf(send(err(), "SUBCODE")), 1004);
  EXPECT_EQ(text(send(err(), "OPERATION")), "EVAL");
  // The text is held in a one-byte code page where E9 is an accented e. The hex escape stops at
  // the t, which is not a hex digit.
  EXPECT_EQ(text(send(err(), "DESCRIPTION")), "No existe el m\xE9todo");
}

// Shared with testLevels, a plain function registered as a native, which has no other way here to
// hand its findings to the test.
std::string levelNames;

// Records the procedure names of the frames above this one.
uint16_t testLevels() {
  levelNames.clear();
  // Counting starts at 1 to leave out the current frame, and a null from frameAt ends the walk.
  for (uint32_t n = 1; Item* frame = frameAt(n); ++n) {
    char name[80];
    procName(frame, true, name, sizeof name);
    levelNames += std::string(name) + ";";
  }
  return 0;
}

TEST_F(Sends, EvalRunsTheBlockOnTheSendsOwnFrame) {
  module.native("TESTLEVELS", testLevels);
  module.procedure("MAKELEVELS")
      .line(1)
      .block([](Asm& b) { b.frame(0, 0).pushFunction("TESTLEVELS").call(0); })
      .ret()
      .end();
  startCatching();
  Item* block = held(run("MAKELEVELS"));
  send(*block, "EVAL");
  // The whole string is compared, so an additional frame for the send itself, below or above the
  // block's, would fail the test. The (b) prefix marks a block, named after the procedure that
  // made it.
  EXPECT_EQ(levelNames, "(b)MAKELEVELS;");
}

// A class built the way compiled class functions build theirs.
class CompiledClass : public Sends {
 protected:
  // The base SetUp must run too, since it adds the CATCH procedure. The method bodies are static
  // functions, which define() later registers by name together with the IDENTITY block.
  void SetUp() override {
    Sends::SetUp();
    module.procedure("IDENTITY").line(1).block(nilBlock).ret().end();
    // A send is coded as message symbol, receiver, arguments, then OP_SEND with the argument
    // count. This body sends X to Self with none.
    module.procedure("TPOINT:GETX", NAME_STATIC)
        .line(1).pushSymbol("X").op(OP_PUSH_SELF).withU16(OP_SEND, 0).ret().end();
    module.procedure("TPOINT:FIVE", NAME_STATIC).line(1).pushInt(5).ret().end();
    module.procedure("TPOINT:SIX", NAME_STATIC).line(1).pushInt(6).ret().end();
    // Sends VALUE on to Super and adds one to the answer, so a parent answer of 5 becomes 6.
    module.procedure("TPOINT3:VALUE", NAME_STATIC)
        .line(1).pushSymbol("VALUE").op(OP_PUSH_SUPER).withU16(OP_SEND, 0)
        .op(OP_PUSH_ONE).op(OP_PLUS).ret().end();
    // CALLHIDDEN(o): a send from the class's own module.
    module.procedure("CALLHIDDEN")
        .frame(1, 0).line(1).pushSymbol("HIDDEN").local(OP_PUSH_LOCAL, 1).withU16(OP_SEND, 0)
        .ret().end();
    module.procedure("CALLPIN")
        .frame(1, 0).line(1).pushSymbol("PIN").local(OP_PUSH_LOCAL, 1).withU16(OP_SEND, 0)
        .ret().end();
  }

  // Builds TPoint with three data members and four methods. X and Y start at 0 and LIST starts as
  // an array holding 1. In the calls to __CLASSMET, kind 1 answers what the body returned and kind
  // 0 answers the receiver; scope 0 is open to other modules and scope 1 is not.
  void define() {
    startCatching();
    identity = held(run("IDENTITY"));
    // The block is kept in a holder because later registrations pass it again, long after this
    // call's own result is gone.
    handle = uint16_t(numberOf(call("__CLASSDEF", {string("TPoint"), *identity, nilItem()})));
    ASSERT_GT(handle, 0);
    Item* names = held(newArray(2));
    *arrayElement(*names, 1) = string("x");
    *arrayElement(*names, 2) = string("Y");
    // One call registers several names with the same initial value. The name x is given in lower
    // case and still answers the message X.
    call("__CLASSDAT", {h(), intItem(0), intItem(0), *names, intItem(0)});
    Item* list = held(newArray(2));
    *arrayElement(*list, 1) = intItem(1);
    Item* listName = held(newArray(1));
    *arrayElement(*listName, 1) = string("LIST");
    call("__CLASSDAT", {h(), intItem(0), intItem(0), *listName, *list});
    method(1, 0, "GetX", "TPOINT:GETX");
    method(0, 0, "Five", "TPOINT:FIVE");
    method(1, 0, "Value", "TPOINT:FIVE");
    method(1, 1, "Hidden", "TPOINT:FIVE");
  }
  // A cls of 0 stands for the fixture's own class, which is unambiguous because 0 is not a valid
  // handle.
  void method(int kind, int scope, const char* message, const char* function,
              uint16_t cls = 0) {
    call("__CLASSMET", {intItem(cls ? cls : handle), intItem(kind), intItem(scope),
                        string(message), *identity, string(function)});
  }
  Item h() { return intItem(handle); }
  Item* instance() { return held(call("__CLASSOBJ", {h()})); }

  Item* identity = nullptr;
  uint16_t handle = 0;
};

TEST_F(CompiledClass, DataAndMethods) {
  define();
  Item* o = instance();
  EXPECT_EQ(classOf(*o), handle);
  // The class was defined as TPoint, but its name comes back in upper case.
  EXPECT_EQ(text(send(*o, "CLASSNAME")), "TPOINT");
  EXPECT_EQ(numberOf(send(*o, "CLASSH")), handle);
  EXPECT_EQ(arrayLength(*o), 3u);
  EXPECT_EQ(numberOf(send(*o, "X")), 0);
  // A leading underscore makes the message an assignment, which answers the value assigned.
  EXPECT_EQ(numberOf(send(*o, "_X", intItem(3))), 3);
  EXPECT_EQ(numberOf(send(*o, "GETX")), 3);
  EXPECT_EQ(numberOf(send(*o, "getx")), 3) << "messages are found by their upper-case Symbol";

  Item five = send(*o, "FIVE");  // kind 0: the receiver, whatever the body returned
  ASSERT_TRUE(isArray(five));
  // Comparing the array pointers shows that the answer is the receiver itself and not a copy with
  // equal contents.
  EXPECT_EQ(five.v.gc, o->v.gc);
  EXPECT_EQ(numberOf(send(*o, "VALUE")), 5);

  // Each instance gets its own deep copy of an array initial value.
  Item* other = instance();
  // Points into the first instance's array, so writing 9 through it would show up in the other
  // instance if the two shared LIST.
  Item* mine = arrayElement(send(*o, "LIST"), 1);
  *mine = intItem(9);
  EXPECT_EQ(numberOf(*arrayElement(send(*other, "LIST"), 1)), 1);
}

TEST_F(CompiledClass, RegisteringAMessageAgainReplacesIt) {
  define();
  uint16_t before = ClassAt(handle)->methodCount;
  // VALUE and the earlier Value are the same message, so the entry count stays put while the
  // answer changes from 5 to 6.
  method(1, 0, "VALUE", "TPOINT:SIX");
  EXPECT_EQ(ClassAt(handle)->methodCount, before);
  EXPECT_EQ(numberOf(send(*instance(), "VALUE")), 6);
}

TEST_F(CompiledClass, ModuleScopeIsRefusedFromOtherModules) {
  define();
  Item* o = instance();
  EXPECT_EQ(numberOf(call("CALLHIDDEN", {*o})), 5);
  // The same method that CALLHIDDEN reached from the class's module is refused when the test sends
  // the message directly.
  EXPECT_EQ(numberOf(send(*o, "HIDDEN")), 7);
  EXPECT_EQ(numberOf(send(err(), "GENCODE")), 13);
  EXPECT_EQ(text(send(err(), "OPERATION")), "HIDDEN");
}

// The sends of one place in the code share a cached answer; a HIDDEN method allowed
// there for its own module must still be refused when the same place is reached with
// another calling module (freed macro code reused at that address would be one).
TEST_F(CompiledClass, HiddenEntriesCachedForTheirModuleAreRefusedToAnother) {
  define();
  Item* pin = held(newArray(1));
  *arrayElement(*pin, 1) = string("PIN");
  // PIN is a data member with module scope and initial value 9, so the cache is tried with a data
  // entry as well as with a method.
  call("__CLASSDAT", {h(), intItem(0), intItem(1), *pin, intItem(9)});
  Item* o = instance();
  struct Case {
    const char* procedure;
    const char* message;
    double allowed;
  } cases[] = {{"CALLHIDDEN", "HIDDEN", 5}, {"CALLPIN", "PIN", 9}};
  for (const Case& c : cases) {
    // The permitted call comes first so that an answer for this place in the code is already
    // cached when the refused send arrives.
    EXPECT_EQ(numberOf(call(c.procedure, {*o})), c.allowed) << c.message;
    const uint8_t* code = findOrCreate(c.procedure)->entry->pcode;
    // OP_SEND sits at offset 12 and takes three bytes with its 16-bit count, hence the 15 used for
    // the program counter below. A change to the instructions before it in CALLHIDDEN or CALLPIN
    // moves both offsets.
    ASSERT_EQ(code[12], OP_SEND);
    const uint8_t* savedPc = vm.pc;
    const NameRecord* savedModule = vm.module;
    vm.pc = code + 15;  // as the loops leave PC while they resolve that SEND
    vm.module = nullptr;
    Item answer = send(*o, c.message);
    // Both registers are put back before the next sends, which would otherwise run with the
    // borrowed position and no module.
    vm.pc = savedPc;
    vm.module = savedModule;
    EXPECT_EQ(numberOf(answer), 7) << c.message;
    EXPECT_EQ(numberOf(send(err(), "GENCODE")), 13) << c.message;
    // The refusal must not spoil the entry for the module that is allowed to use it.
    EXPECT_EQ(numberOf(call(c.procedure, {*o})), c.allowed) << c.message;
  }
}

// Assigning to an unknown member has its own error, 16 with subcode 1005, unlike the 13 and 1004
// of an unknown method. The operation is named without the underscore, and the error's arguments
// are the receiver and the value that was to be stored.
TEST_F(CompiledClass, UnknownAssignmentRaisesNoInstanceVariable) {
  define();
  Item* o = instance();
  EXPECT_EQ(numberOf(send(*o, "_BAR", intItem(3))), 7);
  EXPECT_EQ(numberOf(send(err(), "GENCODE")), 16);
  EXPECT_EQ(numberOf(send(err(), "SUBCODE")), 1005);
  EXPECT_EQ(text(send(err(), "OPERATION")), "BAR");
  EXPECT_EQ(arg(1).v.gc, o->v.gc);
  EXPECT_EQ(numberOf(arg(2)), 3);
}

TEST_F(CompiledClass, SubclassesCopyTheirParentsEntriesAndReachThemThroughSuper) {
  define();
  Item* parent = instance();
  // The parent is given as an instance, not as a handle.
  uint16_t sub = uint16_t(numberOf(call("__CLASSDEF", {string("TPoint3"), *identity, *parent})));
  ASSERT_GT(sub, handle);
  EXPECT_EQ(ClassAt(sub)->superClass, handle);
  method(1, 0, "VALUE", "TPOINT3:VALUE", sub);
  method(1, 0, "LATE", "TPOINT:SIX");  // added to the parent after the subclass was made

  Item* o = held(call("__CLASSOBJ", {intItem(sub)}));
  EXPECT_EQ(text(send(*o, "CLASSNAME")), "TPOINT3");
  send(*o, "_X", intItem(4));
  EXPECT_EQ(numberOf(send(*o, "GETX")), 4);
  // The override asks Super for VALUE, gets 5 from the parent's method and adds one.
  EXPECT_EQ(numberOf(send(*o, "VALUE")), 6);
  // Checked after the Super send: the object must be looked up in its own class again, not in the
  // parent's.
  EXPECT_EQ(lookupClass(*o), sub);
  // Entries are copied when the subclass is made, so a method added to the parent later is unknown
  // here, though the parent's own instances answer it with 6.
  EXPECT_EQ(numberOf(send(*o, "LATE")), 7);
  EXPECT_EQ(numberOf(send(err(), "GENCODE")), 13);
  EXPECT_EQ(numberOf(send(*parent, "LATE")), 6);
}

TEST_F(CompiledClass, BadArgumentsAreIgnored) {
  define();
  // A class name that is not a string, or an identity that is not a block, gives handle 0 and no
  // class.
  EXPECT_EQ(numberOf(call("__CLASSDEF", {intItem(1), *identity, nilItem()})), 0);
  EXPECT_EQ(numberOf(call("__CLASSDEF", {string("TBAD"), string("x"), nilItem()})), 0);
  uint16_t count = ClassAt(handle)->methodCount;
  // Kind 2 and scope 3 are out of range, and both calls pass NIL where the block belongs. The
  // unchanged method count below shows that nothing was registered.
  call("__CLASSMET", {h(), intItem(2), intItem(0), string("M"), nilItem()});
  call("__CLASSMET", {h(), intItem(0), intItem(3), string("M"), nilItem()});
  call("__CLASSMET", {h(), intItem(0), intItem(0), string("M"), *identity});  // no function name
  // No class has this handle.
  call("__CLASSDAT", {intItem(handle + 5), intItem(0), intItem(0), *held(newArray(0))});
  EXPECT_EQ(ClassAt(handle)->methodCount, count);
  EXPECT_TRUE(isNil(call("__CLASSOBJ", {intItem(0)})));
}

// The answer travels through ReturnInt32; the function's own return value is not what the sender
// receives.
uint16_t screenWidth() {
  ReturnInt32(640);
  return 0;
}
uint16_t screenWidthOld() {
  ReturnInt32(1);
  return 0;
}

TEST_F(Sends, NativeReadOnlyPropertiesRefuseAssignment) {
  startCatching();
  uint16_t cls = CreateClass(1, findOrCreate("TSCREEN"));
  // Width and WIDTH name the same message, so the second registration replaces the first: the
  // count is 2 rather than 3, and WIDTH answers 640 instead of 1.
  AddMethod(cls, findOrCreate("Width"), screenWidthOld);
  AddMethod(cls, findOrCreate("WIDTH"), screenWidth);
  // The assignment message is bound to a handler that raises the error, while reading through
  // WIDTH goes on working.
  AddMethod(cls, findOrCreate("_Width"), ReadOnlyHandler);
  EXPECT_EQ(ClassAt(cls)->methodCount, 2);
  Item object = newArray(0);
  // Giving an array a class handle turns it into an object of that class.
  SetObjectClass(&object, cls);
  Item* o = held(object);
  EXPECT_EQ(numberOf(send(*o, "WIDTH")), 640);
  EXPECT_EQ(numberOf(send(*o, "_WIDTH", intItem(10))), 7);
  EXPECT_EQ(numberOf(send(err(), "GENCODE")), 39);
  EXPECT_EQ(numberOf(send(err(), "SUBCODE")), 1005);
  // As with an unknown assignment, the operation has no underscore and the arguments are the
  // object and the refused value.
  EXPECT_EQ(text(send(err(), "OPERATION")), "WIDTH");
  EXPECT_EQ(text(send(err(), "DESCRIPTION")), "Escritura no autorizada");
  EXPECT_TRUE(send(err(), "CANSUBSTITUTE").v.i);
  EXPECT_EQ(arg(1).v.gc, o->v.gc);
  EXPECT_EQ(numberOf(arg(2)), 10);
}

}  // namespace
}  // namespace tarn::testing
