// The macro compiler: what it accepts, what it refuses, and the code it emits.
#include <gtest/gtest.h>

#include <string>

#include "macro/macro.h"
#include "tests/macro/code_builder.h"
#include "vm/opcode.h"

namespace tarn {
namespace {

using testing::Code;

// Pairs a macro text with the whole code expected for it, apart from the closing opcode, which
// expectCases appends.
struct Case {
  std::string text;
  Code code;  // empty: the text must fail
};

// An empty result from MacroCompile means refusal, so a Case without code passes only when nothing
// was emitted. With assignMode the text is compiled as the target of a store instead of as a
// value.
void expectCases(const std::vector<Case>& cases, bool assignMode = false) {
  for (const Case& c : cases) {
    std::vector<uint8_t> got = MacroCompile(c.text, assignMode);
    if (c.code.bytes.empty()) {
      EXPECT_TRUE(got.empty()) << "accepted: " << c.text;
    } else {
      // end() changes the object it is called on, so it works on a copy of the const Case.
      EXPECT_EQ(got, Code(c.code).end().bytes) << "text: " << c.text;
    }
  }
}

// Returns a fresh builder on each call, so a case can append to it without affecting the others.
Code x() { return Code().sym(OP_PUSH_VARIABLE_PTR, "X"); }
const Code kFail;

// Names in the in-line table may be shortened, as SUBS and SELE show, but REP is too short and
// becomes an ordinary call. Once a name matches, a wrong argument count refuses the text instead
// of falling back to a call. The count after OP_EVAL_BLOCK leaves out the block itself, so EVAL(x,
// 1) carries 1.
TEST(MacroCompile, InlineFunctionsNeedTheirExactArgumentCounts) {
  expectCases({
      {"SUBS(x, 2)", x().opU16(OP_PUSH_WORD, 2).op({OP_F_SUBSTR2})},
      {"substr(x,1,2)", x().op({OP_PUSH_ONE}).opU16(OP_PUSH_WORD, 2).op({OP_F_SUBSTR3})},
      {"SUBS(x)", kFail},
      {"LEFT(x)", kFail},
      {"MYFUNC(x)", Code().sym(OP_PUSH_FUNCTION_PTR, "MYFUNC").sym(OP_PUSH_VARIABLE_PTR, "X")
                        .opU16(OP_CALL, 1)},
      {"REPLI('a',3)", Code().str("a").opU16(OP_PUSH_WORD, 3).op({OP_F_REPLICATE})},
      {"REP('a')", Code().sym(OP_PUSH_FUNCTION_PTR, "REP").str("a").opU16(OP_CALL, 1)},
      {"STR(1,2,3)", Code().op({OP_PUSH_ONE}).opU16(OP_PUSH_WORD, 2).opU16(OP_PUSH_WORD, 3)
                         .op({OP_F_STR3})},
      {"STR(1,2,3,4)", kFail},
      {"SELE()", Code().op({OP_F_SELECT})},
      {"SELECT('A')", Code().str("A").op({OP_F_SELECT_ALIAS})},
      {"EVAL(x, 1)", Code().sym(OP_PUSH_SYMBOL_PTR, "EVAL").sym(OP_PUSH_VARIABLE_PTR, "X")
                         .op({OP_PUSH_ONE}).opU16(OP_EVAL_BLOCK, 1)},
      {"EVAL()", kFail},
      // the macro operator in front of a function name skips the in-line table
      {"&SUBS(x)", Code().sym(OP_PUSH_FUNCTION_PTR, "SUBS").sym(OP_PUSH_VARIABLE_PTR, "X")
                       .opU16(OP_CALL, 1)},
      {"_GET_(x)", Code().sym(OP_PUSH_FUNCTION_PTR, "__GET").sym(OP_PUSH_VARIABLE_PTR, "X")
                       .opU16(OP_CALL, 1)},
  });
}

// At the top level "x = 1" is refused, while in parentheses it compiles to an operator on two
// values. The operand of OP_PUSH_BLOCK is the length of the body including OP_END_BLOCK: for "a :=
// 1" that is 2 bytes, 9 for an opcode with its Symbol pointer, and 1, together 12. These literal
// lengths assume pointers of 8 bytes.
TEST(MacroCompile, TopLevelRefusalsAreAcceptedInsideABlock) {
  expectCases({
      {"a := 1", kFail},
      {"a += 1", kFail},
      {"x = 1", kFail},
      {"@x", kFail},
      {"o:name", kFail},
      {"++x", kFail},
      {"x == 1", x().op({OP_PUSH_ONE, OP_EXACT_EQUAL})},
      {"(x = 1)", x().op({OP_PUSH_ONE, 98})},
      {"{|| a := 1}", Code().opU16(OP_PUSH_BLOCK, 12).op({OP_PUSH_ONE, OP_DUP})
                          .sym(OP_POP_MEMVAR_PTR, "A").op({OP_END_BLOCK})},
      {"{|| @x}", Code().opU16(OP_PUSH_BLOCK, 10).sym(OP_PUSH_MEMVAR_REF_PTR, "X")
                      .op({OP_END_BLOCK})},
      {"{|| o:name}", Code().opU16(OP_PUSH_BLOCK, 22).sym(OP_PUSH_SYMBOL_PTR, "NAME")
                          .sym(OP_PUSH_VARIABLE_PTR, "O").opU16(OP_SEND, 0).op({OP_END_BLOCK})},
      {"{|| ++x}", kFail},  // accepted by the grammar, but never generated
  });
}

// Jump distances count from the end of the jump instruction. OP_JUMP_FALSE skips the one-byte
// OP_PUSH_ONE and the three-byte OP_JUMP, hence 4; OP_JUMP then skips the other branch, 3 bytes
// for a word or 5 for the string "ab".
TEST(MacroCompile, IifCompilesToJumps) {
  expectCases({
      {"IIF(x, 1)", kFail},
      {"IIF(x, 1, 2, 3)", kFail},
      {"IIF(x, 1, 2)", x().opU16(OP_JUMP_FALSE, 4).op({OP_PUSH_ONE}).opU16(OP_JUMP, 3)
                           .opU16(OP_PUSH_WORD, 2)},
      {"if(x,,'ab')", x().opU16(OP_JUMP_FALSE, 4).op({OP_PUSH_NIL}).opU16(OP_JUMP, 5).str("ab")},
      {"IF", kFail},
  });
}

// A comma always separates two positions, so "{,}" has two elements and "{1,2,}" three. Empty
// braces or parentheses hold none, rather than a single NIL.
TEST(MacroCompile, EmptyArgumentsAndElementsAreNil) {
  expectCases({
      {"{1,2,}", Code().op({OP_PUSH_ONE}).opU16(OP_PUSH_WORD, 2).op({OP_PUSH_NIL})
                     .opU16(OP_ARRAY_BUILD, 3)},
      {"{}", Code().opU16(OP_ARRAY_BUILD, 0)},
      {"{,}", Code().op({OP_PUSH_NIL, OP_PUSH_NIL}).opU16(OP_ARRAY_BUILD, 2)},
      {"f(1,,3)", Code().sym(OP_PUSH_FUNCTION_PTR, "F").op({OP_PUSH_ONE, OP_PUSH_NIL})
                      .opU16(OP_PUSH_WORD, 3).opU16(OP_CALL, 3)},
      {"f()", Code().sym(OP_PUSH_FUNCTION_PTR, "F").opU16(OP_CALL, 0)},
      {"f(@x)", Code().sym(OP_PUSH_FUNCTION_PTR, "F").sym(OP_PUSH_MEMVAR_REF_PTR, "X")
                    .opU16(OP_CALL, 1)},
  });
}

// Braces, commas and numbers each count as one token. The accepted text has 1 + 126 * 2 + 2 = 255
// tokens and the refused one 1 + 127 * 2 + 1 = 256.
TEST(MacroCompile, TokenLimitIs255) {
  std::string ok = "{", tooMany = "{";
  for (int i = 0; i < 126; ++i) ok += "1,";
  ok += "1}";  // 255 tokens
  for (int i = 0; i < 127; ++i) tooMany += "1,";
  tooMany += "}";  // 256 tokens
  std::vector<uint8_t> code = MacroCompile(ok);
  // Has to stop the test here, because the next lines index from the end of the code.
  ASSERT_FALSE(code.empty());
  // The code ends with the opcode, the element count with its low byte first, and the closing
  // opcode, so the count of 126 + 1 = 127 stands three bytes from the end.
  EXPECT_EQ(code[code.size() - 4], OP_ARRAY_BUILD);
  EXPECT_EQ(code[code.size() - 3], 127);
  EXPECT_TRUE(MacroCompile(tooMany).empty());
}

// Operators on the same level group to the left, powers included: 2 ^ 3 ** 2 is (2 ^ 3) ** 2 = 64,
// not 512. A minus sign binds tighter than a power, and .NOT. looser than a comparison, so it
// can't start the right side of one. A list in parentheses drops each value but the last.
// Assignments group to the right, and OP_DUP keeps the value for the next target.
TEST(MacroCompile, PrecedenceAndAssociativity) {
  Code a = Code().sym(OP_PUSH_VARIABLE_PTR, "A");
  // Builds the code for a and then b on a copy of a, followed by the given operators.
  auto ab = [&](std::initializer_list<uint8_t> tail) {
    return Code(a).sym(OP_PUSH_VARIABLE_PTR, "B").op(tail);
  };
  expectCases({
      {".NOT. a .AND. b", Code(a).op({OP_NOT}).sym(OP_PUSH_VARIABLE_PTR, "B").op({OP_AND})},
      {"!a .AND. b", Code(a).op({OP_NOT}).sym(OP_PUSH_VARIABLE_PTR, "B").op({OP_AND})},
      {"a .OR. b .AND. c", ab({}).sym(OP_PUSH_VARIABLE_PTR, "C").op({OP_AND, OP_OR})},
      {"a .AND. b .OR. c", ab({OP_AND}).sym(OP_PUSH_VARIABLE_PTR, "C").op({OP_OR})},
      {".NOT. a == b", ab({OP_EXACT_EQUAL, OP_NOT})},
      {"a .AND. .NOT. b", ab({OP_NOT, OP_AND})},
      {"a == .NOT. b", kFail},
      {"a + !b", kFail},
      {"1 + 2 * 3", Code().op({OP_PUSH_ONE}).opU16(OP_PUSH_WORD, 2).opU16(OP_PUSH_WORD, 3)
                        .op({OP_MULT, OP_PLUS})},
      {"10 - 4 - 3", Code().opU16(OP_PUSH_WORD, 10).opU16(OP_PUSH_WORD, 4).op({OP_MINUS})
                         .opU16(OP_PUSH_WORD, 3).op({OP_MINUS})},
      {"2 ^ 3 ** 2", Code().opU16(OP_PUSH_WORD, 2).opU16(OP_PUSH_WORD, 3).op({OP_POWER})
                         .opU16(OP_PUSH_WORD, 2).op({OP_POWER})},
      {"-a ^ 2", Code(a).op({OP_NEGATE}).opU16(OP_PUSH_WORD, 2).op({OP_POWER})},
      {"+a", a},
      {"-.NOT. a", kFail},
      {"(a + b) * 2", ab({OP_PLUS}).opU16(OP_PUSH_WORD, 2).op({OP_MULT})},
      {"(a, b)", Code(a).op({OP_POP}).sym(OP_PUSH_VARIABLE_PTR, "B")},
      {"{|| a := b := 1}", Code().opU16(OP_PUSH_BLOCK, 22).op({OP_PUSH_ONE, OP_DUP})
                               .sym(OP_POP_MEMVAR_PTR, "B").op({OP_DUP}).sym(OP_POP_MEMVAR_PTR, "A")
                               .op({OP_END_BLOCK})},
  });
}

// A fixed alias and name compile to Symbols, while a computed or numeric alias leaves the name as
// a string for OP_MACRO_PUSH_ALIASED to resolve when the code runs. Parentheses after the arrow
// evaluate the whole list between OP_ALIAS_SELECT and OP_ALIAS_RESTORE. There M is an ordinary
// alias, although M->x alone means a memory variable.
TEST(MacroCompile, AliasedExpressions) {
  expectCases({
      {"M->x", Code().sym(OP_PUSH_MEMVAR_PTR, "X")},
      {"memvar->x", Code().sym(OP_PUSH_MEMVAR_PTR, "X")},
      {"FIELD->x", Code().sym(OP_PUSH_FIELD_PTR, "X")},
      {"_FIE->x", Code().sym(OP_PUSH_FIELD_PTR, "X")},
      {"cust->name", Code().sym(OP_PUSH_ALIAS_PTR, "CUST").sym(OP_PUSH_ALIAS_FIELD_PTR, "NAME")},
      {"(nArea)->name", Code().sym(OP_PUSH_VARIABLE_PTR, "NAREA").str("NAME")
                            .op({OP_MACRO_PUSH_ALIASED})},
      {"2->name", Code().opU16(OP_PUSH_WORD, 2).str("NAME").op({OP_MACRO_PUSH_ALIASED})},
      {"cust->(a, b)", Code().sym(OP_PUSH_ALIAS_PTR, "CUST").op({OP_ALIAS_SELECT})
                           .sym(OP_PUSH_VARIABLE_PTR, "A").op({OP_POP})
                           .sym(OP_PUSH_VARIABLE_PTR, "B").op({OP_ALIAS_RESTORE})},
      {"M->(a)", Code().sym(OP_PUSH_ALIAS_PTR, "M").op({OP_ALIAS_SELECT})
                     .sym(OP_PUSH_VARIABLE_PTR, "A").op({OP_ALIAS_RESTORE})},
      {"c&x->name", Code().str("C&X").op({OP_MACRO_TEXT, OP_MACRO_ALIAS}).str("NAME")
                        .op({OP_MACRO_PUSH_ALIASED})},
      {"cust->&(f)", Code().sym(OP_PUSH_ALIAS_PTR, "CUST").sym(OP_PUSH_VARIABLE_PTR, "F")
                         .op({OP_MACRO_PUSH_ALIASED})},
      {"cust->f()", kFail},
      {"'a'->x", kFail},
      {"10000->x", kFail},
      {"f()->x", kFail},
      {"NIL->x", kFail},
  });
}

// The value is already on the stack, so the code pushes the parts of the target and ends with a
// store. For a[i, j] the first index is read to reach the inner array, and only the last one is
// written. M->x and MEMVAR->x, which read alike, store through different opcodes. In a->b->x only
// the last alias remains.
TEST(MacroCompile, AssignModeStoresTheValueOnTheStack) {
  expectCases(
      {
          {"cust->name", Code().sym(OP_PUSH_ALIAS_PTR, "CUST").sym(OP_POP_ALIAS_FIELD_PTR, "NAME")},
          {"M->x", Code().sym(OP_POP_MEMVAR_PTR, "X")},
          {"MEMVAR->x", Code().sym(OP_PUSH_ALIAS_PTR, "MEMVAR").sym(OP_POP_ALIAS_FIELD_PTR, "X")},
          {"FIELD->x", Code().sym(OP_POP_FIELD_PTR, "X")},
          {"a->b->x", Code().sym(OP_PUSH_ALIAS_PTR, "B").sym(OP_POP_ALIAS_FIELD_PTR, "X")},
          {"(n)->x", Code().sym(OP_PUSH_VARIABLE_PTR, "N").str("X").op({OP_MACRO_POP_ALIASED})},
          {"a[1]", Code().sym(OP_PUSH_VARIABLE_PTR, "A").opU16(OP_ARRAY_PUT_AT, 1)},
          {"a[i, j]", Code().sym(OP_PUSH_VARIABLE_PTR, "A").sym(OP_PUSH_VARIABLE_PTR, "I")
                          .op({OP_ARRAY_GET}).sym(OP_PUSH_VARIABLE_PTR, "J").op({OP_ARRAY_PUT})},
          {"f()", kFail},
          {"1", kFail},
      },
      true);
}

TEST(MacroCompile, AssignmentTargets) {
  // The value comes first and is duplicated: the store takes one copy and the other remains as the
  // result of the expression.
  Code idx = Code().opU16(OP_PUSH_WORD, 2).op({OP_DUP}).sym(OP_PUSH_VARIABLE_PTR, "A")
                 .opU16(OP_ARRAY_PUT_AT, 1);
  // The array and index are pushed once to read the old value and again to store the new one, so a
  // compound assignment evaluates its target twice.
  Code compound = Code()
                      .sym(OP_PUSH_VARIABLE_PTR, "A").sym(OP_PUSH_VARIABLE_PTR, "I")
                      .op({OP_ARRAY_GET})
                      .op({OP_PUSH_ONE, OP_PLUS, OP_DUP})
                      .sym(OP_PUSH_VARIABLE_PTR, "A").sym(OP_PUSH_VARIABLE_PTR, "I")
                      .op({OP_ARRAY_PUT});
  // Assigning to a property sends a message whose name has an underscore in front, with the new
  // value as its one argument.
  Code setter = Code().sym(OP_PUSH_SYMBOL_PTR, "_P").sym(OP_PUSH_VARIABLE_PTR, "O")
                    .op({OP_PUSH_ONE}).opU16(OP_SEND, 1);
  // Puts a body into a codeblock. The length counts the body, 1 byte for OP_END_BLOCK and 3 more
  // for OP_FRAME when there is a parameter, so the 16 bytes of idx give 17.
  auto wrap = [](Code body, bool oneParam = false) {
    Code c;
    uint16_t len = uint16_t(body.bytes.size() + 1 + (oneParam ? 3 : 0));
    c.opU16(OP_PUSH_BLOCK, len);
    if (oneParam) c.op({OP_FRAME, 1, 0});
    c.bytes.insert(c.bytes.end(), body.bytes.begin(), body.bytes.end());
    return c.op({OP_END_BLOCK});
  };
  expectCases({
      {"{|| a[1] := 2}", wrap(idx)},
      {"{|| a[i] += 1}", wrap(compound)},
      {"{|| o:p := 1}", wrap(setter)},
      {"{|x| x := 1}", wrap(Code().op({OP_PUSH_ONE, OP_DUP}).opU16(OP_POP_LOCAL, 1), true)},
      {"{|x| @x}", wrap(Code().opU16(OP_PUSH_LOCAL_REF, 1), true)},
      {"{|| a&b := 1}", wrap(Code().op({OP_PUSH_ONE, OP_DUP}).str("A&B")
                                 .op({OP_MACRO_TEXT, OP_MACRO_POP}))},
      {"{|| f() := 1}", kFail},
      {"{|| 1 := 1}", kFail},
  });
}

// Parameters are numbered from 1 and read as locals. The nested case shows how the lengths add up:
// the inner body is 3 + 9 + 1 = 13 bytes, and the outer one is 3 for its frame, 3 for
// OP_PUSH_BLOCK, those 13 and 1, together 20. A repeated parameter name or an empty body is
// refused.
TEST(MacroCompile, Codeblocks) {
  expectCases({
      {"{|a,b| a+b}", Code().opU16(OP_PUSH_BLOCK, 11).op({OP_FRAME, 2, 0}).opU16(OP_PUSH_LOCAL, 1)
                          .opU16(OP_PUSH_LOCAL, 2).op({OP_PLUS, OP_END_BLOCK})},
      {"{|| 1, 2}", Code().opU16(OP_PUSH_BLOCK, 6).op({OP_PUSH_ONE, OP_POP}).opU16(OP_PUSH_WORD, 2)
                        .op({OP_END_BLOCK})},
      // an inner block's parameters hide the outer ones; the outer names are memvars there
      {"{|a| {|b| a}}", Code().opU16(OP_PUSH_BLOCK, 20).op({OP_FRAME, 1, 0})
                            .opU16(OP_PUSH_BLOCK, 13).op({OP_FRAME, 1, 0})
                            .sym(OP_PUSH_VARIABLE_PTR, "A").op({OP_END_BLOCK, OP_END_BLOCK})},
      {"{|a,a| 1}", kFail},
      {"{|| }", kFail},
      {"{|a| }", kFail},
      {"{|a,| 1}", kFail},
  });
}

// Whole numbers take a larger form as they grow: 9999 is a word, 10000 uses OP_PUSH_INT and 40000
// is a double. In "1.AND.2" the point belongs to the operator, not to the number. A doubled quote
// is no escape, so a text holding one kind of quote needs another delimiter. &x compiles like
// plain x, whereas &(x) leaves the value to be compiled when the code runs.
TEST(MacroCompile, LiteralsAndNames) {
  // A string's length is a single byte, so 300 characters are emitted as pieces of 255 and 45,
  // joined by OP_PLUS.
  std::string longText(300, 'z');
  expectCases({
      {"nil", Code().op({OP_PUSH_NIL})},
      {".t.", Code().op({OP_PUSH_TRUE})},
      {".N.", Code().op({OP_PUSH_FALSE})},
      {"0", Code().op({OP_PUSH_ZERO})},
      {"9999", Code().opU16(OP_PUSH_WORD, 9999)},
      {"10000", Code().opU16(OP_PUSH_INT, 10000)},
      {"40000", Code().dbl(10, 0, 40000)},
      {"1.5", Code().dbl(12, 1, 1.5)},
      {".25", Code().dbl(13, 2, 0.25)},
      {"123456789012.5", Code().dbl(14, 1, 123456789012.5)},
      {"1.2.3", kFail},
      {"1.AND.2", Code().op({OP_PUSH_ONE}).opU16(OP_PUSH_WORD, 2).op({OP_AND})},
      {"a.b", kFail},
      {"''", Code().op({OP_PUSH_EMPTY_STRING})},
      {"'it''s'", kFail},
      {"\"a'b\"", Code().str("a'b")},
      {"[a b]", Code().str("a b")},
      {"'a&b'", Code().str("a&b").op({OP_MACRO_TEXT})},
      {"'" + std::string(longText) + "'", Code().str(longText.substr(0, 255))
                                               .str(longText.substr(255)).op({OP_PLUS})},
      {"'abc", kFail},
      {"[abc", kFail},
      {"abc&var.suffix", Code().str("ABC&VAR.SUFFIX").op({OP_MACRO_TEXT, OP_MACRO_PUSH})},
      {"&x", x()},
      {"&x.", x()},
      {"&(x)", x().op({OP_MACRO_PUSH})},
      {"f&x()", Code().str("F&X").op({OP_MACRO_TEXT, OP_MACRO_SYMBOL, OP_PUSH_NIL})
                    .opU16(OP_CALL, 0)},
      {"arr[1][2]", Code().sym(OP_PUSH_VARIABLE_PTR, "ARR").opU16(OP_ARRAY_GET_AT, 1)
                        .opU16(OP_ARRAY_GET_AT, 2)},
      {"arr[1,2]", Code().sym(OP_PUSH_VARIABLE_PTR, "ARR").opU16(OP_ARRAY_GET_AT, 1)
                       .opU16(OP_ARRAY_GET_AT, 2)},
      {"arr[i]", Code().sym(OP_PUSH_VARIABLE_PTR, "ARR").sym(OP_PUSH_VARIABLE_PTR, "I")
                     .op({OP_ARRAY_GET})},
      {"{1}[1]", Code().op({OP_PUSH_ONE}).opU16(OP_ARRAY_BUILD, 1).opU16(OP_ARRAY_GET_AT, 1)},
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
