// The macro compiler: what it accepts, what it refuses, and the code it emits.
#include <gtest/gtest.h>

#include <string>

#include "macro/macro.h"
#include "tests/macro/code_builder.h"

namespace tarn {
namespace {

using testing::Code;

enum : uint8_t {
  PUSH_STRING = 1, JUMP_FALSE = 27, JUMP = 30, PUSH_BLOCK = 35, GET_AT = 36, PUT_AT = 37,
  FRAME = 40, CALL = 41, ARRAY_BUILD = 44, POP_LOCAL = 47, PUSH_INT = 54, PUSH_LOCAL = 55,
  PUSH_LOCAL_REF = 56, PUSH_WORD = 59, SEND = 60, EVAL_BLOCK = 61, POP_FIELD = 74,
  POP_MEMVAR = 75, POP_ALIAS_FIELD = 76, PUSH_ALIAS = 77, PUSH_FIELD = 78, PUSH_MEMVAR = 79,
  PUSH_MEMVAR_REF = 80, PUSH_ALIAS_FIELD = 82, PUSH_VARIABLE = 83, PUSH_SYMBOL = 84,
  PUSH_FUNCTION = 85, AND = 87, ARRAY_GET = 88, ARRAY_PUT = 89, DUP = 93, EXACT_EQUAL = 94,
  END_BLOCK = 95, PUSH_FALSE = 100, MINUS = 106, MULT = 107, NEGATE = 110, NOT = 112,
  EMPTY_STRING = 113, ONE = 114, OR = 115, PLUS = 117, POP = 118, PUSH_TRUE = 122,
  PUSH_NIL = 123, ZERO = 124, ALIAS_SELECT = 126, ALIAS_RESTORE = 127, MACRO_PUSH = 145,
  MACRO_ALIAS = 146, MACRO_TEXT = 148, MACRO_POP = 150, MACRO_POP_ALIASED = 152,
  MACRO_PUSH_ALIASED = 153, MACRO_SYMBOL = 154, POWER = 169, F_SELECT = 135,
  F_SELECT_ALIAS = 136, F_REPLICATE = 181, F_SUBSTR2 = 189, F_SUBSTR3 = 190, F_STR3 = 188,
};

struct Case {
  std::string text;
  Code code;  // empty: the text must fail
};

void expectCases(const std::vector<Case>& cases, bool assignMode = false) {
  for (const Case& c : cases) {
    std::vector<uint8_t> got = MacroCompile(c.text, assignMode);
    if (c.code.bytes.empty()) {
      EXPECT_TRUE(got.empty()) << "accepted: " << c.text;
    } else {
      EXPECT_EQ(got, Code(c.code).end().bytes) << "text: " << c.text;
    }
  }
}

Code x() { return Code().sym(PUSH_VARIABLE, "X"); }
const Code kFail;

TEST(MacroCompile, InlineFunctionsNeedTheirExactArgumentCounts) {
  expectCases({
      {"SUBS(x, 2)", x().opU16(PUSH_WORD, 2).op({F_SUBSTR2})},
      {"substr(x,1,2)", x().op({ONE}).opU16(PUSH_WORD, 2).op({F_SUBSTR3})},
      {"SUBS(x)", kFail},
      {"LEFT(x)", kFail},
      {"MYFUNC(x)", Code().sym(PUSH_FUNCTION, "MYFUNC").sym(PUSH_VARIABLE, "X").opU16(CALL, 1)},
      {"REPLI('a',3)", Code().str("a").opU16(PUSH_WORD, 3).op({F_REPLICATE})},
      {"REP('a')", Code().sym(PUSH_FUNCTION, "REP").str("a").opU16(CALL, 1)},
      {"STR(1,2,3)", Code().op({ONE}).opU16(PUSH_WORD, 2).opU16(PUSH_WORD, 3).op({F_STR3})},
      {"STR(1,2,3,4)", kFail},
      {"SELE()", Code().op({F_SELECT})},
      {"SELECT('A')", Code().str("A").op({F_SELECT_ALIAS})},
      {"EVAL(x, 1)", Code().sym(PUSH_SYMBOL, "EVAL").sym(PUSH_VARIABLE, "X").op({ONE})
                         .opU16(EVAL_BLOCK, 1)},
      {"EVAL()", kFail},
      // the macro operator in front of a function name skips the in-line table
      {"&SUBS(x)", Code().sym(PUSH_FUNCTION, "SUBS").sym(PUSH_VARIABLE, "X").opU16(CALL, 1)},
      {"_GET_(x)", Code().sym(PUSH_FUNCTION, "__GET").sym(PUSH_VARIABLE, "X").opU16(CALL, 1)},
  });
}

TEST(MacroCompile, TopLevelRefusalsAreAcceptedInsideABlock) {
  expectCases({
      {"a := 1", kFail},
      {"a += 1", kFail},
      {"x = 1", kFail},
      {"@x", kFail},
      {"o:name", kFail},
      {"++x", kFail},
      {"x == 1", x().op({ONE, EXACT_EQUAL})},
      {"(x = 1)", x().op({ONE, 98})},
      {"{|| a := 1}", Code().opU16(PUSH_BLOCK, 12).op({ONE, DUP}).sym(POP_MEMVAR, "A")
                          .op({END_BLOCK})},
      {"{|| @x}", Code().opU16(PUSH_BLOCK, 10).sym(PUSH_MEMVAR_REF, "X").op({END_BLOCK})},
      {"{|| o:name}", Code().opU16(PUSH_BLOCK, 22).sym(PUSH_SYMBOL, "NAME")
                          .sym(PUSH_VARIABLE, "O").opU16(SEND, 0).op({END_BLOCK})},
      {"{|| ++x}", kFail},  // accepted by the grammar, but never generated
  });
}

TEST(MacroCompile, IifCompilesToJumps) {
  expectCases({
      {"IIF(x, 1)", kFail},
      {"IIF(x, 1, 2, 3)", kFail},
      {"IIF(x, 1, 2)", x().opU16(JUMP_FALSE, 4).op({ONE}).opU16(JUMP, 3).opU16(PUSH_WORD, 2)},
      {"if(x,,'ab')", x().opU16(JUMP_FALSE, 4).op({PUSH_NIL}).opU16(JUMP, 5).str("ab")},
      {"IF", kFail},
  });
}

TEST(MacroCompile, EmptyArgumentsAndElementsAreNil) {
  expectCases({
      {"{1,2,}", Code().op({ONE}).opU16(PUSH_WORD, 2).op({PUSH_NIL}).opU16(ARRAY_BUILD, 3)},
      {"{}", Code().opU16(ARRAY_BUILD, 0)},
      {"{,}", Code().op({PUSH_NIL, PUSH_NIL}).opU16(ARRAY_BUILD, 2)},
      {"f(1,,3)", Code().sym(PUSH_FUNCTION, "F").op({ONE, PUSH_NIL}).opU16(PUSH_WORD, 3)
                      .opU16(CALL, 3)},
      {"f()", Code().sym(PUSH_FUNCTION, "F").opU16(CALL, 0)},
      {"f(@x)", Code().sym(PUSH_FUNCTION, "F").sym(PUSH_MEMVAR_REF, "X").opU16(CALL, 1)},
  });
}

TEST(MacroCompile, TokenLimitIs255) {
  std::string ok = "{", tooMany = "{";
  for (int i = 0; i < 126; ++i) ok += "1,";
  ok += "1}";  // 255 tokens
  for (int i = 0; i < 127; ++i) tooMany += "1,";
  tooMany += "}";  // 256 tokens
  std::vector<uint8_t> code = MacroCompile(ok);
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(code[code.size() - 4], ARRAY_BUILD);
  EXPECT_EQ(code[code.size() - 3], 127);
  EXPECT_TRUE(MacroCompile(tooMany).empty());
}

TEST(MacroCompile, PrecedenceAndAssociativity) {
  Code a = Code().sym(PUSH_VARIABLE, "A");
  auto ab = [&](std::initializer_list<uint8_t> tail) {
    return Code(a).sym(PUSH_VARIABLE, "B").op(tail);
  };
  expectCases({
      {".NOT. a .AND. b", Code(a).op({NOT}).sym(PUSH_VARIABLE, "B").op({AND})},
      {"!a .AND. b", Code(a).op({NOT}).sym(PUSH_VARIABLE, "B").op({AND})},
      {"a .OR. b .AND. c", ab({}).sym(PUSH_VARIABLE, "C").op({AND, OR})},
      {"a .AND. b .OR. c", ab({AND}).sym(PUSH_VARIABLE, "C").op({OR})},
      {".NOT. a == b", ab({EXACT_EQUAL, NOT})},
      {"a .AND. .NOT. b", ab({NOT, AND})},
      {"a == .NOT. b", kFail},
      {"a + !b", kFail},
      {"1 + 2 * 3", Code().op({ONE}).opU16(PUSH_WORD, 2).opU16(PUSH_WORD, 3).op({MULT, PLUS})},
      {"10 - 4 - 3", Code().opU16(PUSH_WORD, 10).opU16(PUSH_WORD, 4).op({MINUS})
                         .opU16(PUSH_WORD, 3).op({MINUS})},
      {"2 ^ 3 ** 2", Code().opU16(PUSH_WORD, 2).opU16(PUSH_WORD, 3).op({POWER})
                         .opU16(PUSH_WORD, 2).op({POWER})},
      {"-a ^ 2", Code(a).op({NEGATE}).opU16(PUSH_WORD, 2).op({POWER})},
      {"+a", a},
      {"-.NOT. a", kFail},
      {"(a + b) * 2", ab({PLUS}).opU16(PUSH_WORD, 2).op({MULT})},
      {"(a, b)", Code(a).op({POP}).sym(PUSH_VARIABLE, "B")},
      {"{|| a := b := 1}", Code().opU16(PUSH_BLOCK, 22).op({ONE, DUP}).sym(POP_MEMVAR, "B")
                               .op({DUP}).sym(POP_MEMVAR, "A").op({END_BLOCK})},
  });
}

TEST(MacroCompile, AliasedExpressions) {
  expectCases({
      {"M->x", Code().sym(PUSH_MEMVAR, "X")},
      {"memvar->x", Code().sym(PUSH_MEMVAR, "X")},
      {"FIELD->x", Code().sym(PUSH_FIELD, "X")},
      {"_FIE->x", Code().sym(PUSH_FIELD, "X")},
      {"cust->name", Code().sym(PUSH_ALIAS, "CUST").sym(PUSH_ALIAS_FIELD, "NAME")},
      {"(nArea)->name", Code().sym(PUSH_VARIABLE, "NAREA").str("NAME").op({MACRO_PUSH_ALIASED})},
      {"2->name", Code().opU16(PUSH_WORD, 2).str("NAME").op({MACRO_PUSH_ALIASED})},
      {"cust->(a, b)", Code().sym(PUSH_ALIAS, "CUST").op({ALIAS_SELECT}).sym(PUSH_VARIABLE, "A")
                           .op({POP}).sym(PUSH_VARIABLE, "B").op({ALIAS_RESTORE})},
      {"M->(a)", Code().sym(PUSH_ALIAS, "M").op({ALIAS_SELECT}).sym(PUSH_VARIABLE, "A")
                     .op({ALIAS_RESTORE})},
      {"c&x->name", Code().str("C&X").op({MACRO_TEXT, MACRO_ALIAS}).str("NAME")
                        .op({MACRO_PUSH_ALIASED})},
      {"cust->&(f)", Code().sym(PUSH_ALIAS, "CUST").sym(PUSH_VARIABLE, "F")
                         .op({MACRO_PUSH_ALIASED})},
      {"cust->f()", kFail},
      {"'a'->x", kFail},
      {"10000->x", kFail},
      {"f()->x", kFail},
      {"NIL->x", kFail},
  });
}

TEST(MacroCompile, AssignModeStoresTheValueOnTheStack) {
  expectCases(
      {
          {"cust->name", Code().sym(PUSH_ALIAS, "CUST").sym(POP_ALIAS_FIELD, "NAME")},
          {"M->x", Code().sym(POP_MEMVAR, "X")},
          {"MEMVAR->x", Code().sym(PUSH_ALIAS, "MEMVAR").sym(POP_ALIAS_FIELD, "X")},
          {"FIELD->x", Code().sym(POP_FIELD, "X")},
          {"a->b->x", Code().sym(PUSH_ALIAS, "B").sym(POP_ALIAS_FIELD, "X")},
          {"(n)->x", Code().sym(PUSH_VARIABLE, "N").str("X").op({MACRO_POP_ALIASED})},
          {"a[1]", Code().sym(PUSH_VARIABLE, "A").opU16(PUT_AT, 1)},
          {"a[i, j]", Code().sym(PUSH_VARIABLE, "A").sym(PUSH_VARIABLE, "I").op({ARRAY_GET})
                          .sym(PUSH_VARIABLE, "J").op({ARRAY_PUT})},
          {"f()", kFail},
          {"1", kFail},
      },
      true);
}

TEST(MacroCompile, AssignmentTargets) {
  Code idx = Code().opU16(PUSH_WORD, 2).op({DUP}).sym(PUSH_VARIABLE, "A").opU16(PUT_AT, 1);
  Code compound = Code()
                      .sym(PUSH_VARIABLE, "A").sym(PUSH_VARIABLE, "I").op({ARRAY_GET})
                      .op({ONE, PLUS, DUP})
                      .sym(PUSH_VARIABLE, "A").sym(PUSH_VARIABLE, "I").op({ARRAY_PUT});
  Code setter = Code().sym(PUSH_SYMBOL, "_P").sym(PUSH_VARIABLE, "O").op({ONE}).opU16(SEND, 1);
  auto wrap = [](Code body, bool oneParam = false) {
    Code c;
    uint16_t len = uint16_t(body.bytes.size() + 1 + (oneParam ? 3 : 0));
    c.opU16(PUSH_BLOCK, len);
    if (oneParam) c.op({FRAME, 1, 0});
    c.bytes.insert(c.bytes.end(), body.bytes.begin(), body.bytes.end());
    return c.op({END_BLOCK});
  };
  expectCases({
      {"{|| a[1] := 2}", wrap(idx)},
      {"{|| a[i] += 1}", wrap(compound)},
      {"{|| o:p := 1}", wrap(setter)},
      {"{|x| x := 1}", wrap(Code().op({ONE, DUP}).opU16(POP_LOCAL, 1), true)},
      {"{|x| @x}", wrap(Code().opU16(PUSH_LOCAL_REF, 1), true)},
      {"{|| a&b := 1}", wrap(Code().op({ONE, DUP}).str("A&B").op({MACRO_TEXT, MACRO_POP}))},
      {"{|| f() := 1}", kFail},
      {"{|| 1 := 1}", kFail},
  });
}

TEST(MacroCompile, Codeblocks) {
  expectCases({
      {"{|a,b| a+b}", Code().opU16(PUSH_BLOCK, 11).op({FRAME, 2, 0}).opU16(PUSH_LOCAL, 1)
                          .opU16(PUSH_LOCAL, 2).op({PLUS, END_BLOCK})},
      {"{|| 1, 2}", Code().opU16(PUSH_BLOCK, 6).op({ONE, POP}).opU16(PUSH_WORD, 2)
                        .op({END_BLOCK})},
      // an inner block's parameters hide the outer ones; the outer names are memvars there
      {"{|a| {|b| a}}", Code().opU16(PUSH_BLOCK, 20).op({FRAME, 1, 0}).opU16(PUSH_BLOCK, 13)
                            .op({FRAME, 1, 0}).sym(PUSH_VARIABLE, "A").op({END_BLOCK, END_BLOCK})},
      {"{|a,a| 1}", kFail},
      {"{|| }", kFail},
      {"{|a| }", kFail},
      {"{|a,| 1}", kFail},
  });
}

TEST(MacroCompile, LiteralsAndNames) {
  std::string longText(300, 'z');
  expectCases({
      {"nil", Code().op({PUSH_NIL})},
      {".t.", Code().op({PUSH_TRUE})},
      {".N.", Code().op({PUSH_FALSE})},
      {"0", Code().op({ZERO})},
      {"9999", Code().opU16(PUSH_WORD, 9999)},
      {"10000", Code().opU16(PUSH_INT, 10000)},
      {"40000", Code().dbl(10, 0, 40000)},
      {"1.5", Code().dbl(12, 1, 1.5)},
      {".25", Code().dbl(13, 2, 0.25)},
      {"123456789012.5", Code().dbl(14, 1, 123456789012.5)},
      {"1.2.3", kFail},
      {"1.AND.2", Code().op({ONE}).opU16(PUSH_WORD, 2).op({AND})},
      {"a.b", kFail},
      {"''", Code().op({EMPTY_STRING})},
      {"'it''s'", kFail},
      {"\"a'b\"", Code().str("a'b")},
      {"[a b]", Code().str("a b")},
      {"'a&b'", Code().str("a&b").op({MACRO_TEXT})},
      {"'" + std::string(longText) + "'", Code().str(longText.substr(0, 255))
                                               .str(longText.substr(255)).op({PLUS})},
      {"'abc", kFail},
      {"[abc", kFail},
      {"abc&var.suffix", Code().str("ABC&VAR.SUFFIX").op({MACRO_TEXT, MACRO_PUSH})},
      {"&x", x()},
      {"&x.", x()},
      {"&(x)", x().op({MACRO_PUSH})},
      {"f&x()", Code().str("F&X").op({MACRO_TEXT, MACRO_SYMBOL, PUSH_NIL}).opU16(CALL, 0)},
      {"arr[1][2]", Code().sym(PUSH_VARIABLE, "ARR").opU16(GET_AT, 1).opU16(GET_AT, 2)},
      {"arr[1,2]", Code().sym(PUSH_VARIABLE, "ARR").opU16(GET_AT, 1).opU16(GET_AT, 2)},
      {"arr[i]", Code().sym(PUSH_VARIABLE, "ARR").sym(PUSH_VARIABLE, "I").op({ARRAY_GET})},
      {"{1}[1]", Code().op({ONE}).opU16(ARRAY_BUILD, 1).opU16(GET_AT, 1)},
      {"o:name(1)", kFail},
      {"  x  ", x()},
      {"", kFail},
      {"a b", kFail},
      {"?", kFail},
      {"1 +", kFail},
      {"(", kFail},
      {"f(1", kFail},
  });
}

}  // namespace
}  // namespace tarn
