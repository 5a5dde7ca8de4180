// Golden p-code: emitted bytes against encodings written from the opcode tables.
#include <gtest/gtest.h>

#include <cstring>

#include "compile_fixture.h"
#include "vm/opcode.h"

namespace tarn::compiler {
namespace {

using testing::compileText;
using Bytes = std::vector<uint8_t>;

Bytes dbl(int width, int decimals, double v) {
  Bytes b = {OP_PUSH_DOUBLE, uint8_t(width), uint8_t(decimals)};
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) b.push_back(uint8_t(bits >> (8 * i)));
  return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(Pcode, ProcedureLayoutWithFrameLinesAndReturn) {
  auto c = compileText(
      "FUNCTION Add(a)\n"
      "   LOCAL b := 2\n"
      "   RETURN a + b\n");
  ASSERT_TRUE(c.module) << c.errors();
  Bytes want = {OP_LINE, W(0), OP_FRAME, 1, 1,                                     //
                OP_LINE, W(2), OP_PUSH_WORD, W(2), OP_POP_LOCAL, W(2),             //
                OP_LINE, W(3), OP_PUSH_LOCAL, W(1), OP_PUSH_LOCAL, W(2), OP_PLUS,  //
                OP_POP_RETURN, OP_JUMP, W(0), OP_END_PROC};
  EXPECT_EQ(c.code("ADD"), want);
  EXPECT_EQ(c.module->records[1].name, "ADD");
  EXPECT_EQ(c.module->records[1].procedure, 0);
}

TEST(Pcode, ProcedureWithoutLocalsHasNoFrameAndReturnJumpsToEnd) {
  auto c = compileText(
      "PROCEDURE P()\n"
      "   IF .T.\n"
      "      RETURN\n"
      "   ENDIF\n"
      "   ? 1\n");
  ASSERT_TRUE(c.module) << c.errors();
  int qout = c.record("QOUT");
  Bytes want = {OP_LINE, W(0),                                                       //
                OP_LINE, W(2), OP_PUSH_TRUE, OP_JUMP_FALSE, W(6),                    //
                OP_LINE, W(3), OP_JUMP, W(10),                                       //
                OP_LINE, W(5), OP_PUSH_FUNCTION, W(qout), OP_PUSH_ONE, OP_DO, W(1),  //
                OP_END_PROC};
  EXPECT_EQ(c.code("P"), want);
}

TEST(Pcode, StaticsGetAnInitProcedureAndEveryProcedureSelectsThem) {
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
  EXPECT_EQ(r[2].name, "STATICS$");
  EXPECT_EQ(r[2].kind, KIND_INIT);
  EXPECT_EQ(r[3].name, "G");
  Bytes f = {OP_LINE, W(0), OP_SET_STATICS, W(2), OP_LINE, W(3), OP_PUSH_STATIC, W(1),
             OP_POP_RETURN, OP_JUMP, W(0), OP_END_PROC};
  EXPECT_EQ(c.code("F"), f);
  Bytes g = {OP_LINE, W(0), OP_SET_STATICS, W(2), OP_LINE, W(6), OP_PUSH_STATIC, W(1),
             OP_POP_STATIC, W(2), OP_LINE, W(7), OP_PUSH_NIL, OP_POP_RETURN, OP_JUMP, W(0),
             OP_END_PROC};
  EXPECT_EQ(c.code("G"), g);
  Bytes s = {OP_LINE, W(0), OP_PUSH_WORD, W(2), OP_ALLOC_STATICS, W(2), OP_SET_STATICS, W(2),
             OP_PUSH_WORD, W(5), OP_POP_STATIC, W(1), OP_END_PROC};
  EXPECT_EQ(c.code("STATICS$"), s);
}

TEST(Pcode, CodeblockUsingAnOuterLocalIsDetached) {
  auto c = compileText(
      "FUNCTION F()\n"
      "   LOCAL x := 1\n"
      "   RETURN {|y| x + y }\n");
  ASSERT_TRUE(c.module) << c.errors();
  Bytes want = {OP_LINE, W(0), OP_FRAME, 0, 1, OP_LINE, W(2), OP_PUSH_ONE, OP_POP_LOCAL, W(1),
                OP_LINE, W(3), OP_PUSH_BLOCK, W(11), OP_FRAME, 1, 0, OP_PUSH_OUTER_LOCAL, W(1),
                OP_PUSH_LOCAL, W(1), OP_PLUS, OP_END_BLOCK, OP_DETACH_LOCALS, OP_POP_RETURN,
                OP_JUMP, W(0), OP_END_PROC};
  EXPECT_EQ(c.code("F"), want);
}

TEST(Pcode, BlockWithoutOuterLocalsIsNotDetachedAndBodiesArePopped) {
  auto c = compileText("FUNCTION F()\nRETURN {|| 1, 2 }\n");
  ASSERT_TRUE(c.module) << c.errors();
  Bytes want = {OP_LINE, W(0), OP_LINE, W(2), OP_PUSH_BLOCK, W(4), OP_PUSH_ONE, OP_POP,
                OP_PUSH_WORD, W(2), OP_END_BLOCK, OP_POP_RETURN, OP_JUMP, W(0), OP_END_PROC};
  // the block body is PUSH_ONE POP PUSH_WORD 2 0 END_BLOCK: 6 bytes
  want[7] = 6;
  EXPECT_EQ(c.code("F"), want);
}

TEST(Pcode, LiteralsFollowTheMacroCompilerRules) {
  auto c = compileText("PROCEDURE P()\n x := {0, 1, 9999, 10000, 40000, 1.5, -3, \"\", \"ab\", NIL, .F.}\n");
  ASSERT_TRUE(c.module) << c.errors();
  int x = c.record("X");
  Bytes want = cat({{OP_LINE, W(0), OP_LINE, W(2), OP_PUSH_ZERO, OP_PUSH_ONE, OP_PUSH_WORD, W(9999),
                     OP_PUSH_INT, W(10000)},
                    dbl(10, 0, 40000),
                    dbl(12, 1, 1.5),
                    {OP_PUSH_INT, W(0xFFFD), OP_PUSH_EMPTY_STRING, OP_PUSH_STRING, 2, 'a', 'b', 0,
                     OP_PUSH_NIL, OP_PUSH_FALSE, OP_ARRAY_BUILD, W(11), OP_POP_MEMVAR, W(x),
                     OP_END_PROC}});
  EXPECT_EQ(c.code("P"), want);
}

TEST(Pcode, LongStringsAreJoinedAndMacroTextIsExpanded) {
  std::string longText(300, 'z');
  auto c = compileText("PROCEDURE P()\n ? \"" + longText + "\", \"a &b c\"\n");
  ASSERT_TRUE(c.module) << c.errors();
  Bytes code = c.code("P");
  Bytes first = {OP_PUSH_STRING, 255};
  auto at = std::search(code.begin(), code.end(), first.begin(), first.end());
  ASSERT_NE(at, code.end());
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
  int eval = c.record("EVAL");
  Bytes want = {OP_LINE, W(0), OP_FRAME, 1, 0, OP_LINE, W(2),
                OP_PUSH_LOCAL, W(1), 173,
                OP_PUSH_LOCAL, W(1), OP_PUSH_WORD, W(2), 189,
                OP_PUSH_LOCAL, W(1), OP_PUSH_WORD, W(2), OP_PUSH_WORD, W(3), 190,
                OP_PUSH_LOCAL, W(1), 186,
                OP_PUSH_LOCAL, W(1), OP_PUSH_WORD, W(5), OP_PUSH_WORD, W(2), 188,
                135,
                OP_PUSH_LOCAL, W(1), 136,
                137,
                OP_PUSH_LOCAL, W(1), 192,
                OP_PUSH_LOCAL, W(1), 192,
                OP_PUSH_PCOUNT,
                OP_PUSH_SELF,
                OP_PUSH_LOCAL, W(1), 167,
                OP_PUSH_SYMBOL, W(eval), OP_PUSH_LOCAL, W(1), OP_PUSH_ONE, OP_EVAL_BLOCK, W(1),
                OP_ARRAY_BUILD, W(14), OP_POP_RETURN, OP_JUMP, W(0), OP_END_PROC};
  EXPECT_EQ(c.code("F"), want);
  EXPECT_EQ(c.record("LEN"), -1);  // in-line functions need no name record
}

TEST(Pcode, CallsSendsAndPropertySetters) {
  auto c = compileText(
      "PROCEDURE P(o)\n"
      " o:Caption := \"x\"\n"
      " o:Show(1)\n"
      " Foo(@o, , 2)\n");
  ASSERT_TRUE(c.module) << c.errors();
  int setCaption = c.record("_CAPTION"), show = c.record("SHOW"), foo = c.record("FOO");
  Bytes want = {OP_LINE, W(0), OP_FRAME, 1, 0,
                OP_LINE, W(2), OP_PUSH_SYMBOL, W(setCaption), OP_PUSH_LOCAL, W(1), OP_PUSH_STRING,
                1, 'x', 0,
                OP_SEND, W(1), OP_POP,
                OP_LINE, W(3), OP_PUSH_SYMBOL, W(show), OP_PUSH_LOCAL, W(1), OP_PUSH_ONE, OP_SEND,
                W(1), OP_POP,
                OP_LINE, W(4), OP_PUSH_FUNCTION, W(foo), OP_PUSH_LOCAL_REF, W(1), OP_PUSH_NIL,
                OP_PUSH_WORD, W(2),
                OP_DO, W(3), OP_END_PROC};
  EXPECT_EQ(c.code("P"), want);
}

TEST(Pcode, LogicalOperatorsShortCircuitAndPrecedenceMatchesTheMacroCompiler) {
  auto c = compileText("FUNCTION F(a, b, c)\n RETURN .NOT. a .AND. b .OR. c\n");
  ASSERT_TRUE(c.module) << c.errors();
  Bytes want = {OP_LINE, W(0), OP_FRAME, 3, 0, OP_LINE, W(2),
                OP_PUSH_LOCAL, W(1), OP_NOT, OP_JUMP_FALSE_KEEP, W(3), OP_PUSH_LOCAL, W(2),
                OP_JUMP_TRUE_KEEP, W(3), OP_PUSH_LOCAL, W(3),
                OP_POP_RETURN, OP_JUMP, W(0), OP_END_PROC};
  EXPECT_EQ(c.code("F"), want);
  auto p = compileText("FUNCTION F(a)\n RETURN 2 ^ 3 ^ a + -a * 2\n");
  ASSERT_TRUE(p.module) << p.errors();
  Bytes pw = {OP_LINE, W(0), OP_FRAME, 1, 0, OP_LINE, W(2), OP_PUSH_WORD, W(2), OP_PUSH_WORD, W(3),
              OP_POWER, OP_PUSH_LOCAL, W(1), OP_POWER, OP_PUSH_LOCAL, W(1), OP_NEGATE, OP_PUSH_WORD,
              W(2), OP_MULT, OP_PLUS, OP_POP_RETURN, OP_JUMP, W(0), OP_END_PROC};
  EXPECT_EQ(p.code("F"), pw);
}

TEST(Pcode, DoWhileAndForLoopsPollEventsAtTheirHead) {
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
  Bytes want = {OP_LINE, W(0), OP_FRAME, 0, 1,
                OP_LINE, W(3), OP_PUSH_ONE, OP_POP_LOCAL, W(1),
                /*head*/ OP_EVENT_POLL, OP_PUSH_LOCAL, W(1), OP_PUSH_WORD, W(3), OP_GREATER,
                OP_JUMP_TRUE, W(19),
                OP_LINE, W(4), OP_JUMP, W(3),
                OP_LINE, W(5), OP_PUSH_LOCAL, W(1), OP_INC, OP_POP_LOCAL, W(1), OP_JUMP, W(0xFFE2),
                OP_LINE, W(6), OP_EVENT_POLL, OP_PUSH_LOCAL, W(1), OP_PUSH_ZERO, OP_GREATER,
                OP_JUMP_FALSE, W(9),
                OP_LINE, W(7), OP_JUMP, W(3), OP_JUMP, W(0xFFEE), OP_END_PROC};
  EXPECT_EQ(c.code("P"), want);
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
  Bytes want = {OP_LINE, W(0), OP_FRAME, 0, 1,
                OP_LINE, W(3), OP_BEGIN_SEQUENCE, W(13),
                OP_LINE, W(4), OP_PUSH_ONE, OP_POP_RETURN, OP_END_SEQUENCE, OP_JUMP, W(15),
                OP_END_SEQUENCE, OP_JUMP, W(11),
                OP_PUSH_RETURN, OP_POP_LOCAL, W(1),
                OP_LINE, W(6), OP_PUSH_LOCAL, W(1), OP_BREAK,
                OP_END_PROC};
  EXPECT_EQ(c.code("F"), want);
}

TEST(Pcode, WithObjectSendsToTheInnermostObject) {
  auto c = compileText(
      "PROCEDURE P(o)\n"
      " WITH OBJECT o\n"
      "    :Icon:Name := \"TEST\"\n"
      " END WITH\n");
  ASSERT_TRUE(c.module) << c.errors();
  int setName = c.record("_NAME"), icon = c.record("ICON");
  Bytes want = {OP_LINE, W(0), OP_FRAME, 1, 0,
                OP_LINE, W(2), OP_PUSH_LOCAL, W(1), OP_WITH_OBJECT, 1, OP_WITH_OBJECT, 2,
                OP_LINE, W(3), OP_PUSH_SYMBOL, W(setName), OP_PUSH_SYMBOL, W(icon),
                OP_PUSH_WITH_OBJECT,
                OP_SEND, W(0), OP_PUSH_STRING, 4, 'T', 'E', 'S', 'T', 0, OP_SEND, W(1), OP_POP,
                OP_WITH_OBJECT, 0, OP_END_PROC};
  EXPECT_EQ(c.code("P"), want);
}

TEST(Pcode, MemvarsFieldsAndAliases) {
  auto c = compileText(
      "PROCEDURE P()\n"
      " MEMVAR m1\n"
      " FIELD f1\n"
      " PRIVATE pv := 1\n"
      " m1 := f1 + pv + M->q + cust->name + und\n");
  ASSERT_TRUE(c.module) << c.errors();
  int m1 = c.record("M1"), f1 = c.record("F1"), pv = c.record("PV"), q = c.record("Q"),
      cust = c.record("CUST"), name = c.record("NAME"), und = c.record("UND");
  Bytes want = {OP_LINE, W(0),
                OP_LINE, W(4), OP_PUSH_SYMBOL, W(pv), OP_PRIVATE, W(1), OP_PUSH_ONE, OP_POP_MEMVAR,
                W(pv),
                OP_LINE, W(5), OP_PUSH_FIELD, W(f1), OP_PUSH_MEMVAR, W(pv), OP_PLUS, OP_PUSH_MEMVAR,
                W(q), OP_PLUS,
                OP_PUSH_ALIAS, W(cust), OP_PUSH_ALIAS_FIELD, W(name), OP_PLUS, OP_PUSH_VARIABLE,
                W(und), OP_PLUS,
                OP_POP_MEMVAR, W(m1), OP_END_PROC};
  EXPECT_EQ(c.code("P"), want);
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
  int def = c.record("__CLASSDEF"), dat = c.record("__CLASSDAT"), met = c.record("__CLASSMET"),
      obj = c.record("__CLASSOBJ"), parent = c.record("TFORM");
  Bytes want = cat({
      {OP_LINE, W(0), OP_SET_STATICS, W(2), OP_LINE, W(1),
       OP_PUSH_STATIC, W(1), OP_PUSH_NIL, OP_EXACT_EQUAL, OP_JUMP_FALSE, W(0),
       OP_PUSH_FUNCTION, W(def), OP_PUSH_STRING, 6, 'T', 'F', 'O', 'R', 'M', '1', 0,
       OP_PUSH_BLOCK, W(7), OP_PUSH_FUNCTION, W(1), OP_CALL, W(0), OP_END_BLOCK,
       OP_PUSH_FUNCTION, W(parent), OP_CALL, W(0), OP_CALL, W(3), OP_POP_STATIC, W(1),
       OP_PUSH_FUNCTION, W(dat), OP_PUSH_STATIC, W(1), OP_PUSH_ZERO, OP_PUSH_ZERO,
       OP_PUSH_STRING, 7, 'B', 'u', 't', 't', 'o', 'n', '1', 0,
       OP_PUSH_STRING, 9, 'C', 'h', 'e', 'c', 'k', 'B', 'o', 'x', '1', 0,
       OP_ARRAY_BUILD, W(2), OP_PUSH_NIL, OP_DO, W(5),
       OP_PUSH_FUNCTION, W(met), OP_PUSH_STATIC, W(1), OP_PUSH_ZERO, OP_PUSH_ZERO,
       OP_PUSH_STRING, 6, 'C', 'r', 'e', 'a', 't', 'e', 0,
       OP_PUSH_BLOCK, W(7), OP_PUSH_FUNCTION, W(3), OP_CALL, W(0), OP_END_BLOCK,
       OP_PUSH_STRING, 13, 'T', 'F', 'O', 'R', 'M', '1', ':', 'C', 'R', 'E', 'A', 'T', 'E', 0,
       OP_DO, W(6),
       OP_PUSH_FUNCTION, W(met), OP_PUSH_STATIC, W(1), OP_PUSH_ONE, OP_PUSH_ZERO,
       OP_PUSH_STRING, 4, 'A', 'r', 'e', 'a', 0,
       OP_PUSH_BLOCK, W(7), OP_PUSH_FUNCTION, W(4), OP_CALL, W(0), OP_END_BLOCK,
       OP_PUSH_STRING, 11, 'T', 'F', 'O', 'R', 'M', '1', ':', 'A', 'R', 'E', 'A', 0,
       OP_DO, W(6),
       OP_PUSH_FUNCTION, W(obj), OP_PUSH_STATIC, W(1), OP_CALL, W(1), OP_POP_RETURN, OP_JUMP, W(0),
       OP_END_PROC}});
  // the first-call part runs from after JUMP_FALSE to the __CLASSOBJ call
  size_t classObj = want.size() - 14;
  want[15] = uint8_t(classObj - 17);
  Bytes got = c.code("TFORM1");
  EXPECT_EQ(got, want);
  int create = c.record("CREATE");
  Bytes m = {OP_LINE, W(0), OP_FRAME, 1, 0, OP_SET_STATICS, W(2),
             OP_LINE, W(7), OP_PUSH_SYMBOL, W(create), OP_PUSH_SUPER, OP_PUSH_LOCAL, W(1), OP_SEND,
             W(1), OP_POP,
             OP_LINE, W(8), OP_PUSH_SELF, OP_POP_RETURN, OP_JUMP, W(0), OP_END_PROC};
  EXPECT_EQ(c.code("TFORM1:CREATE"), m);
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
  int tick = c.record("TICK"), n = c.record("N");
  Bytes want = {OP_LINE, W(0), OP_FRAME, 1, 0, OP_SET_STATICS, W(2),
                OP_LINE, W(3), OP_PUSH_FUNCTION, W(tick), OP_DO, W(0),
                OP_PUSH_SYMBOL, W(n), OP_PUSH_SELF, OP_SEND, W(0), OP_PUSH_LOCAL, W(1), OP_PLUS,
                OP_POP_RETURN, OP_JUMP, W(0), OP_END_PROC};
  EXPECT_EQ(c.code("TBOX:GET"), want);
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
  int n = c.record("N");
  Bytes want = {OP_LINE, W(0), OP_FRAME, 0, 1, OP_SET_STATICS, W(2),
                OP_LINE, W(6), OP_PUSH_SELF, OP_POP_LOCAL, W(1),
                OP_PUSH_BLOCK, W(10), OP_PUSH_SYMBOL, W(n), OP_PUSH_OUTER_LOCAL, W(1), OP_SEND,
                W(0), OP_END_BLOCK,
                OP_DETACH_LOCALS, OP_POP_RETURN, OP_JUMP, W(0), OP_END_PROC};
  EXPECT_EQ(c.code("TBAG:GET"), want);
  Bytes plain = {OP_LINE, W(0), OP_SET_STATICS, W(2), OP_LINE, W(8), OP_PUSH_BLOCK, W(2),
                 OP_PUSH_SELF, OP_END_BLOCK, OP_POP_RETURN, OP_JUMP, W(0), OP_END_PROC};
  EXPECT_EQ(c.code("PLAIN"), plain);
}

TEST(Pcode, DoWithANameKnownAtRunTimeCallsDo) {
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
  EXPECT_EQ(r[1].name, "MY_SCRIPT");
  EXPECT_EQ(r[c.record("START$")].kind, KIND_INIT);
  EXPECT_EQ(r[c.record("STOP$")].kind, KIND_EXIT);
  EXPECT_EQ(r[c.record("HELPER")].kind, KIND_STATIC);
}

}  // namespace
}  // namespace tarn::compiler
