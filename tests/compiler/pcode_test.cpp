// Golden p-code: emitted code against code written with the assembler and the
// opcode names; a mismatch lists both.
#include <gtest/gtest.h>

#include <algorithm>

#include "compile_fixture.h"
#include "vm/opcode.h"

namespace tarn::compiler {
namespace {

using testing::compileText;
using Bytes = std::vector<uint8_t>;
using test::Asm;
using test::Label;

TEST(Pcode, ProcedureLayoutWithFrameLinesAndReturn) {
  // one LINE for a LOCAL statement, however many initialisers it has; a RETURN at
  // the end runs into the END_PROC
  auto c = compileText(
      "FUNCTION Add(a)\n"
      "   LOCAL b := 2, d := b\n"
      "   RETURN a + b\n");
  ASSERT_TRUE(c.module) << c.errors();
  Asm want = c.assembler();
  want.line(0).frame(1, 2)
      .line(2).withU16(OP_PUSH_WORD, 2).local(OP_POP_LOCAL, 2).local(OP_PUSH_LOCAL, 2)
      .local(OP_POP_LOCAL, 3)
      .line(3).local(OP_PUSH_LOCAL, 1).local(OP_PUSH_LOCAL, 2).op(OP_PLUS).ret().end();
  EXPECT_CODE(c, "ADD", want);
  EXPECT_EQ(c.module->records[1].name, "ADD");
  EXPECT_EQ(c.module->records[1].procedure, 0);
}

TEST(Pcode, ReturnsBeforeTheEndJumpToIt) {
  auto c = compileText(
      "FUNCTION F(a)\n"
      "   IF a\n"
      "      RETURN 1\n"
      "   ELSE\n"
      "      ? 1\n"
      "   ENDIF\n"
      "   RETURN 2\n");
  ASSERT_TRUE(c.module) << c.errors();
  Asm want = c.assembler();
  Label other = want.newLabel(), join = want.newLabel(), end = want.newLabel();
  // RETURN 1 stores its value and jumps to `end`. The jump to `join` that closes the IF branch is
  // still emitted after it, although nothing reaches it. RETURN 2 is the last statement and needs
  // no jump.
  want.line(0).frame(1, 0)
      .line(2).local(OP_PUSH_LOCAL, 1).jump(OP_JUMP_FALSE, other)
      .line(3).op(OP_PUSH_ONE).ret().jump(OP_JUMP, end)
      .jump(OP_JUMP, join)
      .bind(other).line(5).pushFunction("QOUT").op(OP_PUSH_ONE).doCall(1)
      .bind(join).line(7).withU16(OP_PUSH_WORD, 2).ret()
      .bind(end).end();
  EXPECT_CODE(c, "F", want);
  auto p = compileText(
      "PROCEDURE P()\n"
      "   IF .T.\n"
      "      RETURN\n"
      "   ENDIF\n");
  ASSERT_TRUE(p.module) << p.errors();
  // the last RETURN goes, and the jump that led past it now leads to the END_PROC
  Asm q = p.assembler();
  Label out = q.newLabel();
  q.line(0).line(2).op(OP_PUSH_TRUE).jump(OP_JUMP_FALSE, out).line(3).bind(out).end();
  EXPECT_CODE(p, "P", q);
}

TEST(Pcode, StaticsGetAnInitProcedureAndEveryProcedureSelectsThem) {
  // Statics are numbered through the whole module: the file-wide s is 1 and t, declared inside G,
  // is 2. Both functions reach s by the same number.
  auto c = compileText(
      "STATIC s := 5\n"
      "FUNCTION F()\n"
      "   RETURN s\n"
      "FUNCTION G()\n"
      "   STATIC t\n"
      "   t := s\n"
      "   RETURN NIL\n");
  ASSERT_TRUE(c.module) << c.errors();
  const auto& r = c.module->records;
  ASSERT_GE(r.size(), 4u);
  EXPECT_EQ(r[1].name, "F");
  // The init procedure's record falls between F and G, so the records of neighbouring procedures
  // need not be adjacent.
  EXPECT_EQ(r[2].name, "STATICS$");
  EXPECT_EQ(r[2].kind, KIND_INIT);
  EXPECT_EQ(r[3].name, "G");
  Asm f = c.assembler();
  f.line(0).sym(OP_SET_STATICS, "STATICS$").line(3).withU16(OP_PUSH_STATIC, 1).ret().end();
  EXPECT_CODE(c, "F", f);
  Asm g = c.assembler();
  g.line(0).sym(OP_SET_STATICS, "STATICS$")
      .line(6).withU16(OP_PUSH_STATIC, 1).withU16(OP_POP_STATIC, 2)
      .line(7).op(OP_PUSH_NIL).ret().end();
  EXPECT_CODE(c, "G", g);
  Asm init = c.assembler();
  // The statics must exist and be selected before the first store, so the assignment of 5 comes
  // last. t has no initialiser and gets no store.
  init.line(0).withU16(OP_PUSH_WORD, 2).withU16(OP_ALLOC_STATICS, 2).sym(OP_SET_STATICS, "STATICS$")
      .withU16(OP_PUSH_WORD, 5).withU16(OP_POP_STATIC, 1).end();
  EXPECT_CODE(c, "STATICS$", init);
}

TEST(Pcode, CodeblockUsingAnOuterLocalIsDetached) {
  auto c = compileText(
      "FUNCTION F()\n"
      "   LOCAL x := 1\n"
      "   RETURN {|y| x + y }\n");
  ASSERT_TRUE(c.module) << c.errors();
  Asm want = c.assembler();
  // x is local 1 of F and y is parameter 1 of the block; only the opcodes tell the two apart.
  // DETACH_LOCALS comes before the return because the block leaves F and still needs x once F's
  // frame is gone.
  want.line(0).frame(0, 1).line(2).op(OP_PUSH_ONE).local(OP_POP_LOCAL, 1)
      .line(3).block([](Asm& b) {
        b.frame(1, 0).local(OP_PUSH_OUTER_LOCAL, 1).local(OP_PUSH_LOCAL, 1).op(OP_PLUS);
      })
      .op(OP_DETACH_LOCALS).ret().end();
  EXPECT_CODE(c, "F", want);
}

TEST(Pcode, BlockWithoutOuterLocalsIsNotDetachedAndBodiesArePopped) {
  auto c = compileText("FUNCTION F()\nRETURN {|| 1, 2 }\n");
  ASSERT_TRUE(c.module) << c.errors();
  Asm want = c.assembler();
  // With neither parameters nor locals there is no FRAME, in F or in the block. 1 is evaluated and
  // popped; 2 stays as the block's answer.
  want.line(0).line(2).block([](Asm& b) { b.op(OP_PUSH_ONE).op(OP_POP).withU16(OP_PUSH_WORD, 2); })
      .ret().end();
  EXPECT_CODE(c, "F", want);
}

TEST(Pcode, LiteralsFollowTheMacroCompilerRules) {
  // a negated number is folded as NEGATE leaves it: integers keep width 10, doubles lose theirs
  auto c = compileText(
      "PROCEDURE P()\n x := {0, 1, 9999, 10000, 40000, 1.5, -3, -2.5, -40000, \"\", \"ab\", NIL, .F.}\n");
  ASSERT_TRUE(c.module) << c.errors();
  Asm want = c.assembler();
  // The size of a number picks its form: 0 and 1 have opcodes of their own, 9999 goes out as a
  // WORD, 10000 through pushInt, and 40000 already as a double of width 10 without decimals. The
  // 13 of ARRAY_BUILD counts the elements, NIL included.
  want.line(0).line(2).op(OP_PUSH_ZERO).op(OP_PUSH_ONE).withU16(OP_PUSH_WORD, 9999).pushInt(10000)
      .pushDouble(40000, 10, 0).pushDouble(1.5, 12, 1).pushInt(-3).pushDouble(-2.5, 0, 1)
      .pushDouble(-40000, 0, 0).op(OP_PUSH_EMPTY_STRING).pushString("ab").op(OP_PUSH_NIL)
      .op(OP_PUSH_FALSE).withU16(OP_ARRAY_BUILD, 13)
      .sym(OP_POP_MEMVAR, "X").end();
  EXPECT_CODE(c, "P", want);
}

TEST(Pcode, LongStringsAreJoinedAndMacroTextIsExpanded) {
  // 300 characters exceed the one-byte length of PUSH_STRING, so the literal is expected as 255 +
  // 45, joined by a PLUS at run time.
  std::string longText(300, 'z');
  auto c = compileText("PROCEDURE P()\n ? \"" + longText + "\", \"a &b c\"\n");
  ASSERT_TRUE(c.module) << c.errors();
  Bytes code = c.code("P");
  Bytes first = {OP_PUSH_STRING, 255};
  auto at = std::search(code.begin(), code.end(), first.begin(), first.end());
  ASSERT_NE(at, code.end());
  // A string takes its opcode, a length byte, the text and a closing zero, so 2 + 255 + 1 bytes
  // lead to the second piece and 2 + 45 + 1 more to PLUS.
  size_t i = size_t(at - code.begin()) + 2 + 255 + 1;
  EXPECT_EQ(code[i], OP_PUSH_STRING);
  EXPECT_EQ(code[i + 1], 45);
  i += 2 + 45 + 1;
  EXPECT_EQ(code[i], OP_PLUS);
  Bytes macro = {OP_PUSH_STRING, 6, 'a', ' ', '&', 'b', ' ', 'c', 0, OP_MACRO_TEXT};
  EXPECT_NE(std::search(code.begin(), code.end(), macro.begin(), macro.end()), code.end());
}

TEST(Pcode, InlineFunctionsCompileToTheirOpcodes) {
  auto c = compileText(
      "FUNCTION F(a)\n"
      " RETURN { Len(a), SubS(a, 2), SubStr(a, 2, 3), Str(a), Str(a, 5, 2), Sele(), Select(a),"
      " RecCount(), Trim(a), RTrim(a), PCount(), QSelf(), Empty(a), Eval(a, 1) }\n");
  ASSERT_TRUE(c.module) << c.errors();
  Asm want = c.assembler();
  // Spellings can share an opcode, as Trim and RTrim do, and SubS works as a short form of SubStr.
  // The number of arguments picks between forms such as F_STR1 and F_STR3. Eval's count of 1
  // leaves out the block itself.
  want.line(0).frame(1, 0).line(2)
      .local(OP_PUSH_LOCAL, 1).op(OP_F_LEN)
      .local(OP_PUSH_LOCAL, 1).withU16(OP_PUSH_WORD, 2).op(OP_F_SUBSTR2)
      .local(OP_PUSH_LOCAL, 1).withU16(OP_PUSH_WORD, 2).withU16(OP_PUSH_WORD, 3).op(OP_F_SUBSTR3)
      .local(OP_PUSH_LOCAL, 1).op(OP_F_STR1)
      .local(OP_PUSH_LOCAL, 1).withU16(OP_PUSH_WORD, 5).withU16(OP_PUSH_WORD, 2).op(OP_F_STR3)
      .op(OP_F_SELECT)
      .local(OP_PUSH_LOCAL, 1).op(OP_F_SELECT_ALIAS)
      .op(OP_F_LASTREC)
      .local(OP_PUSH_LOCAL, 1).op(OP_F_TRIM)
      .local(OP_PUSH_LOCAL, 1).op(OP_F_TRIM)
      .op(OP_PUSH_PCOUNT)
      .op(OP_PUSH_SELF)
      .local(OP_PUSH_LOCAL, 1).op(OP_F_EMPTY)
      .pushSymbol("EVAL").local(OP_PUSH_LOCAL, 1).op(OP_PUSH_ONE).withU16(OP_EVAL_BLOCK, 1)
      .withU16(OP_ARRAY_BUILD, 14).ret().end();
  EXPECT_CODE(c, "F", want);
  EXPECT_EQ(c.record("LEN"), -1);  // in-line functions need no name record
}

TEST(Pcode, CallsSendsAndPropertySetters) {
  auto c = compileText(
      "PROCEDURE P(o)\n"
      " o:Caption := \"x\"\n"
      " o:Show(1)\n"
      " Foo(@o, , 2)\n");
  ASSERT_TRUE(c.module) << c.errors();
  Asm want = c.assembler();
  // A send pushes the message, the receiver and then the arguments, and its count leaves out the
  // receiver. Assigning to a property sends the name with an underscore in front. A send used as a
  // statement needs a POP; doCall doesn't. Foo's omitted argument is pushed as NIL and counted,
  // which gives 3.
  want.line(0).frame(1, 0)
      .line(2).pushSymbol("_CAPTION").local(OP_PUSH_LOCAL, 1).pushString("x").withU16(OP_SEND, 1)
      .op(OP_POP)
      .line(3).pushSymbol("SHOW").local(OP_PUSH_LOCAL, 1).op(OP_PUSH_ONE).withU16(OP_SEND, 1).op(OP_POP)
      .line(4).pushFunction("FOO").local(OP_PUSH_LOCAL_REF, 1).op(OP_PUSH_NIL).withU16(OP_PUSH_WORD, 2)
      .doCall(3).end();
  EXPECT_CODE(c, "P", want);
}

TEST(Pcode, LogicalOperatorsShortCircuitAndPrecedenceMatchesTheMacroCompiler) {
  auto c = compileText("FUNCTION F(a, b, c)\n RETURN .NOT. a .AND. b .OR. c\n");
  ASSERT_TRUE(c.module) << c.errors();
  Asm want = c.assembler();
  Label orPart = want.newLabel(), done = want.newLabel();
  // When .NOT. a is false, that value travels to orPart and b is never evaluated; otherwise b's
  // value arrives there. A true value at orPart goes on to `done` past c, so one value reaches the
  // return by each route.
  want.line(0).frame(3, 0).line(2)
      .local(OP_PUSH_LOCAL, 1).op(OP_NOT).jump(OP_JUMP_FALSE_KEEP, orPart).local(OP_PUSH_LOCAL, 2)
      .bind(orPart).jump(OP_JUMP_TRUE_KEEP, done).local(OP_PUSH_LOCAL, 3)
      .bind(done).ret().end();
  EXPECT_CODE(c, "F", want);
  auto p = compileText("FUNCTION F(a)\n RETURN 2 ^ 3 ^ a + -a * 2\n");
  ASSERT_TRUE(p.module) << p.errors();
  Asm pw = p.assembler();
  // Power groups from the left, (2 ^ 3) ^ a, and the minus sign binds tighter than the product,
  // (-a) * 2. The constant 2 ^ 3 isn't folded.
  pw.line(0).frame(1, 0).line(2).withU16(OP_PUSH_WORD, 2).withU16(OP_PUSH_WORD, 3).op(OP_POWER)
      .local(OP_PUSH_LOCAL, 1).op(OP_POWER).local(OP_PUSH_LOCAL, 1).op(OP_NEGATE)
      .withU16(OP_PUSH_WORD, 2).op(OP_MULT).op(OP_PLUS).ret().end();
  EXPECT_CODE(p, "F", pw);
}

// FOR is tested at the bottom: the first test is reached by a jump, and each round runs
// one EVENT_POLL and one conditional jump back. DO WHILE polls at its head.
TEST(Pcode, LoopsPollEventsOncePerRound) {
  auto c = compileText(
      "PROCEDURE P()\n"
      " LOCAL i\n"
      " FOR i := 1 TO 3\n"
      "    LOOP\n"
      " NEXT\n"
      " DO WHILE i > 0\n"
      "    EXIT\n"
      " ENDDO\n");
  ASSERT_TRUE(c.module) << c.errors();
  Asm want = c.assembler();
  Label body = want.newLabel(), step = want.newLabel(), test = want.newLabel(),
        head = want.newLabel(), out = want.newLabel();
  // LOOP jumps to `step`, because going to `test` would leave i at 1 for ever. The test asks
  // whether i > 3 and goes back on false: 1, 2 and 3 run the body and 4 falls through. After EXIT
  // the jump back to `head` is still emitted, though nothing reaches it.
  want.line(0).frame(0, 1)
      .line(3).op(OP_PUSH_ONE).local(OP_POP_LOCAL, 1).jump(OP_JUMP, test)
      .bind(body).line(4).jump(OP_JUMP, step)
      .line(5).bind(step).local(OP_PUSH_LOCAL, 1).op(OP_INC).local(OP_POP_LOCAL, 1)
      .bind(test).op(OP_EVENT_POLL).local(OP_PUSH_LOCAL, 1).withU16(OP_PUSH_WORD, 3).op(OP_GREATER)
      .jump(OP_JUMP_FALSE, body)
      .line(6).bind(head).op(OP_EVENT_POLL).local(OP_PUSH_LOCAL, 1).op(OP_PUSH_ZERO).op(OP_GREATER)
      .jump(OP_JUMP_FALSE, out)
      .line(7).jump(OP_JUMP, out)
      .jump(OP_JUMP, head)
      .bind(out).end();
  EXPECT_CODE(c, "P", want);

  // a step whose sign is known only at run time compares both ways
  auto s = compileText("PROCEDURE P(n)\n LOCAL i\n FOR i := 5 TO 1 STEP n\n NEXT\n");
  ASSERT_TRUE(s.module) << s.errors();
  Asm ws = s.assembler();
  Label top = ws.newLabel(), check = ws.newLabel(), down = ws.newLabel(), decide = ws.newLabel();
  // n is parameter 1 and i is local 2. A negative n ends the loop on i < 1, any other on i > 1.
  // With n = -2, i takes 5, 3 and 1, and -1 ends it; with n = 0, 5 > 1 ends it before the first
  // round. Both branches leave one logical for the jump at `decide`.
  ws.line(0).frame(1, 1)
      .line(3).withU16(OP_PUSH_WORD, 5).local(OP_POP_LOCAL, 2).jump(OP_JUMP, check)
      .bind(top).line(4).local(OP_PUSH_LOCAL, 2).local(OP_PUSH_LOCAL, 1).op(OP_PLUS).local(OP_POP_LOCAL, 2)
      .bind(check).op(OP_EVENT_POLL).local(OP_PUSH_LOCAL, 1).op(OP_PUSH_ZERO).op(OP_LESS)
      .jump(OP_JUMP_TRUE, down)
      .local(OP_PUSH_LOCAL, 2).op(OP_PUSH_ONE).op(OP_GREATER).jump(OP_JUMP, decide)
      .bind(down).local(OP_PUSH_LOCAL, 2).op(OP_PUSH_ONE).op(OP_LESS)
      .bind(decide).jump(OP_JUMP_FALSE, top)
      .end();
  EXPECT_CODE(s, "P", ws);
}

TEST(Pcode, SequenceWithRecoverAndLeavingItByReturn) {
  auto c = compileText(
      "FUNCTION F()\n"
      " LOCAL e\n"
      " BEGIN SEQUENCE\n"
      "    RETURN 1\n"
      " RECOVER USING e\n"
      "    BREAK e\n"
      " END\n");
  ASSERT_TRUE(c.module) << c.errors();
  Asm want = c.assembler();
  Label recover = want.newLabel(), end = want.newLabel();
  // RETURN 1 has to close the sequence before it leaves, so END_SEQUENCE comes ahead of its jump.
  // The second END_SEQUENCE and jump are the normal way out, past the recover part. There
  // PUSH_RETURN fetches the value given to BREAK for e.
  want.line(0).frame(0, 1)
      .line(3).jump(OP_BEGIN_SEQUENCE, recover)
      .line(4).op(OP_PUSH_ONE).ret().op(OP_END_SEQUENCE).jump(OP_JUMP, end)
      .op(OP_END_SEQUENCE).jump(OP_JUMP, end)
      .bind(recover).op(OP_PUSH_RETURN).local(OP_POP_LOCAL, 1)
      .line(6).local(OP_PUSH_LOCAL, 1).op(OP_BREAK)
      .bind(end).end();
  EXPECT_CODE(c, "F", want);
}

TEST(Pcode, WithObjectSendsToTheInnermostObject) {
  auto c = compileText(
      "PROCEDURE P(o)\n"
      " WITH OBJECT o\n"
      "    :Icon:Name := \"TEST\"\n"
      " END WITH\n");
  ASSERT_TRUE(c.module) << c.errors();
  Asm want = c.assembler();
  // _NAME is pushed before ICON is sent because the answer of that send becomes the receiver of
  // _NAME, and a receiver has to lie right above its message.
  want.line(0).frame(1, 0)
      .line(2).local(OP_PUSH_LOCAL, 1).op(OP_WITH_OBJECT).u8(1).op(OP_WITH_OBJECT).u8(2)
      .line(3).pushSymbol("_NAME").pushSymbol("ICON").op(OP_PUSH_WITH_OBJECT).withU16(OP_SEND, 0)
      .pushString("TEST").withU16(OP_SEND, 1).op(OP_POP)
      .op(OP_WITH_OBJECT).u8(0).end();
  EXPECT_CODE(c, "P", want);
}

TEST(Pcode, MemvarsFieldsAndAliases) {
  auto c = compileText(
      "PROCEDURE P()\n"
      " MEMVAR m1\n"
      " FIELD f1\n"
      " PRIVATE pv := 1\n"
      " m1 := f1 + pv + M->q + cust->name + und\n");
  ASSERT_TRUE(c.module) << c.errors();
  Asm want = c.assembler();
  // The declaration of a name picks its opcode: f1 is a FIELD, pv counts as a memvar through its
  // PRIVATE statement, and M-> makes q one. und, declared nowhere, is read with PUSH_VARIABLE.
  // PRIVATE creates pv first; its value is stored afterwards.
  want.line(0)
      .line(4).pushSymbol("PV").withU16(OP_PRIVATE, 1).op(OP_PUSH_ONE).sym(OP_POP_MEMVAR, "PV")
      .line(5).sym(OP_PUSH_FIELD, "F1").sym(OP_PUSH_MEMVAR, "PV").op(OP_PLUS).sym(OP_PUSH_MEMVAR, "Q")
      .op(OP_PLUS).sym(OP_PUSH_ALIAS, "CUST").sym(OP_PUSH_ALIAS_FIELD, "NAME").op(OP_PLUS)
      .sym(OP_PUSH_VARIABLE, "UND").op(OP_PLUS).sym(OP_POP_MEMVAR, "M1").end();
  EXPECT_CODE(c, "P", want);
}

TEST(Pcode, ClassFunctionHasTheShapeOfTheDemonstrationForm) {
  auto c = compileText(
      "CLASS TForm1 FROM TForm\n"
      "   DATA Button1, CheckBox1\n"
      "   METHOD Create(oOwner) CONSTRUCTOR\n"
      "   METHOD Area()\n"
      "ENDCLASS\n"
      "METHOD Create(oOwner) CLASS TForm1\n"
      "   Super:Create(oOwner)\n"
      "   RETURN Self\n"
      "METHOD Area() CLASS TForm1\n"
      "   RETURN 0\n");
  ASSERT_TRUE(c.module) << c.errors();
  const auto& r = c.module->records;
  EXPECT_EQ(r[1].name, "TFORM1");
  EXPECT_EQ(r[1].kind, KIND_PUBLIC);
  EXPECT_EQ(r[2].name, "STATICS$");
  EXPECT_EQ(r[3].name, "TFORM1:CREATE");
  EXPECT_EQ(r[3].kind, KIND_STATIC);
  EXPECT_EQ(r[4].name, "TFORM1:AREA");
  // a block calling the procedure of record k (the class function, a method)
  auto calling = [](uint16_t k) { return [k](Asm& b) { b.record(OP_PUSH_FUNCTION, k).call(0); }; };
  Asm want = c.assembler();
  Label built = want.newLabel();
  // Static 1 holds the class and is NIL until the first call stores it, so later calls jump
  // straight to `built`. The records given to `calling` are 3 and 4 for the methods because
  // STATICS$ has 2. Member names keep the spelling of the source; the class name is upper-cased.
  want.line(0).sym(OP_SET_STATICS, "STATICS$").line(1)
      // the first call builds the class
      .withU16(OP_PUSH_STATIC, 1).op(OP_PUSH_NIL).op(OP_EXACT_EQUAL).jump(OP_JUMP_FALSE, built)
      .pushFunction("__CLASSDEF").pushString("TFORM1").block(calling(1)).pushFunction("TFORM").call(0)
      .call(3).withU16(OP_POP_STATIC, 1)
      .pushFunction("__CLASSDAT").withU16(OP_PUSH_STATIC, 1).op(OP_PUSH_ZERO).op(OP_PUSH_ZERO)
      .pushString("Button1").pushString("CheckBox1").withU16(OP_ARRAY_BUILD, 2).op(OP_PUSH_NIL)
      .doCall(5)
      .pushFunction("__CLASSMET").withU16(OP_PUSH_STATIC, 1).op(OP_PUSH_ZERO).op(OP_PUSH_ZERO)
      .pushString("Create").block(calling(3)).pushString("TFORM1:CREATE").doCall(6)
      .pushFunction("__CLASSMET").withU16(OP_PUSH_STATIC, 1).op(OP_PUSH_ONE).op(OP_PUSH_ZERO)
      .pushString("Area").block(calling(4)).pushString("TFORM1:AREA").doCall(6)
      // every call answers a new object of it
      .bind(built).pushFunction("__CLASSOBJ").withU16(OP_PUSH_STATIC, 1).call(1).ret().end();
  EXPECT_CODE(c, "TFORM1", want);
  Asm m = c.assembler();
  m.line(0).frame(1, 0).sym(OP_SET_STATICS, "STATICS$")
      .line(7).pushSymbol("CREATE").op(OP_PUSH_SUPER).local(OP_PUSH_LOCAL, 1).withU16(OP_SEND, 1)
      .op(OP_POP)
      .line(8).op(OP_PUSH_SELF).ret().end();
  EXPECT_CODE(c, "TFORM1:CREATE", m);
}

TEST(Pcode, InlineMethodIsAMethodFunctionAnsweringItsLastExpression) {
  auto c = compileText(
      "CLASS TBox\n"
      "   DATA n\n"
      "   METHOD Get(k) INLINE Tick(), ::n + k\n"
      "ENDCLASS\n"
      "FUNCTION Tick()\n"
      "   RETURN NIL\n");
  ASSERT_TRUE(c.module) << c.errors();
  EXPECT_EQ(c.module->records[c.record("TBOX:GET")].kind, KIND_STATIC);
  Asm want = c.assembler();
  // Tick() runs for its effect, as a doCall with nothing to pop. ::n is a send of N to Self
  // without arguments, and its sum with k is returned.
  want.line(0).frame(1, 0).sym(OP_SET_STATICS, "STATICS$")
      .line(3).pushFunction("TICK").doCall(0)
      .pushSymbol("N").op(OP_PUSH_SELF).withU16(OP_SEND, 0).local(OP_PUSH_LOCAL, 1).op(OP_PLUS)
      .ret().end();
  EXPECT_CODE(c, "TBOX:GET", want);
  EXPECT_FALSE(compileText("CLASS T\n METHOD M() INLINE 1 2\nENDCLASS\n").module);
}

TEST(Pcode, ImplicitMainMayOpenWithItsDeclarations) {
  auto c = compileText("LOCAL x := 1\nPRIVATE p\n? x\n", {}, "dir/script.prg");
  ASSERT_TRUE(c.module) << c.errors();
  Bytes code = c.code("SCRIPT");
  ASSERT_GE(code.size(), 6u);
  EXPECT_EQ(Bytes(code.begin() + 3, code.begin() + 6), (Bytes{OP_FRAME, 0, 1}));
}

TEST(Pcode, StoreIsAChainOfAssignments) {
  auto a = compileText("PROCEDURE P()\n LOCAL a, b\n STORE 0 TO a, b\n");
  auto b = compileText("PROCEDURE P()\n LOCAL a, b\n a := b := 0\n");
  ASSERT_TRUE(a.module) << a.errors();
  ASSERT_TRUE(b.module) << b.errors();
  EXPECT_EQ(a.code("P"), b.code("P"));
  EXPECT_FALSE(compileText("PROCEDURE P()\n STORE 0 TO 5\n").module);
  EXPECT_FALSE(compileText("PROCEDURE P()\n LOCAL a\n STORE 0 a\n").module);
}

TEST(Pcode, SelfInACodeblockOfAMethodIsTheMethodsReceiver) {
  auto c = compileText(
      "CLASS TBag\n"
      "   DATA n\n"
      "   METHOD Get()\n"
      "ENDCLASS\n"
      "METHOD Get() CLASS TBag\n"
      "   RETURN {|| ::n }\n"
      "FUNCTION Plain()\n"
      "   RETURN {|| Self }\n");
  ASSERT_TRUE(c.module) << c.errors();
  Asm want = c.assembler();
  // The method copies Self into a local, hence a FRAME with one local although Get declares none.
  // The block reads that copy as an outer local, so it keeps the method's receiver whenever it is
  // evaluated.
  want.line(0).frame(0, 1).sym(OP_SET_STATICS, "STATICS$")
      .line(6).op(OP_PUSH_SELF).local(OP_POP_LOCAL, 1)
      .block([](Asm& b) { b.pushSymbol("N").local(OP_PUSH_OUTER_LOCAL, 1).withU16(OP_SEND, 0); })
      .op(OP_DETACH_LOCALS).ret().end();
  EXPECT_CODE(c, "TBAG:GET", want);
  Asm plain = c.assembler();
  // Outside a method there is no receiver to keep: PUSH_SELF goes into the block itself, without a
  // local or detaching.
  plain.line(0).sym(OP_SET_STATICS, "STATICS$").line(8).block([](Asm& b) { b.op(OP_PUSH_SELF); })
      .ret().end();
  EXPECT_CODE(c, "PLAIN", plain);
}

TEST(Pcode, DoWithANameKnownAtRunTimeCallsDo) {
  // The left form must give the same code as the call on the right. A bare variable after WITH is
  // passed by reference, as if written @n, while the constant 1 goes by value. A macro with text
  // after it becomes one upper-cased string.
  const char* pairs[][2] = {
      {"DO &cP WITH n, @m", "Do(cP, @n, @m)"},
      {"DO (cP + \"X\") WITH n", "Do(cP + \"X\", @n)"},
      {"DO &cP.X", "Do(\"&CP.X\")"},
      {"DO Job WITH @n, 1", "Job(@n, 1)"},
  };
  for (const auto& pr : pairs) {
    std::string head = "PROCEDURE P()\n LOCAL cP, n, m\n ";
    auto a = compileText(head + pr[0] + "\n");
    auto b = compileText(head + pr[1] + "\n");
    ASSERT_TRUE(a.module) << pr[0] << a.errors();
    ASSERT_TRUE(b.module) << pr[1] << b.errors();
    EXPECT_EQ(a.code("P"), b.code("P")) << pr[0];
  }
}

TEST(Pcode, TheFirstPublicProcedureIsRecordOne) {
  const char* sources[] = {
      "INIT PROCEDURE Start()\nRETURN\nPROCEDURE Main()\nRETURN\n",
      "STATIC FUNCTION Helper()\nRETURN 1\n"
      "EXIT PROCEDURE Stop()\nRETURN\nPROCEDURE Main()\nRETURN\n",
      "CLASS TFoo\nENDCLASS\nPROCEDURE Main()\nRETURN\n",
  };
  // Something else comes first in each source, yet MAIN gets record 1. Even the public class
  // function of TFoo gives way to it.
  for (const char* src : sources) {
    auto c = compileText(src);
    ASSERT_TRUE(c.module) << c.errors();
    EXPECT_EQ(c.module->records[1].name, "MAIN") << src;
  }
}

TEST(Pcode, RecordKindsAndImplicitMain) {
  auto c = compileText(
      "? 1\n"
      "INIT PROCEDURE Start()\n"
      "RETURN\n"
      "EXIT PROCEDURE Stop()\n"
      "RETURN\n"
      "STATIC FUNCTION Helper()\n"
      "RETURN 1\n",
      {}, "dir/my-script.prg");
  ASSERT_TRUE(c.module) << c.errors();
  const auto& r = c.module->records;
  // Statements ahead of the first procedure form one named after the file: directory and extension
  // are dropped and the hyphen becomes an underscore. INIT and EXIT names are looked up with a `$`
  // at the end.
  EXPECT_EQ(r[1].name, "MY_SCRIPT");
  EXPECT_EQ(r[c.record("START$")].kind, KIND_INIT);
  EXPECT_EQ(r[c.record("STOP$")].kind, KIND_EXIT);
  EXPECT_EQ(r[c.record("HELPER")].kind, KIND_STATIC);
}

}  // namespace
}  // namespace tarn::compiler
