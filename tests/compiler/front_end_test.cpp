// Lexer, preprocessor, diagnostics and the module writer.
#include <gtest/gtest.h>

#include "compiler/cpp_writer.h"
#include "compile_fixture.h"
#include "vm/opcode.h"

namespace tarn::compiler {
namespace {

using testing::compileText;

// Each source is compiled on its own. An empty message marks a source that must compile, and an
// empty position means that the place of the error is not checked.
TEST(Diagnostics, BadSourceGivesFileLineColumnAndAPlainMessage) {
  struct Case {
    const char* source;
    const char* where;    // "line:col"
    const char* message;  // part of the message
  } cases[] = {
      {"PROCEDURE P()\n ? \"abc\n", "2:4", "unterminated string"},
      {"PROCEDURE P()\n ? \"\xCE\xA9\"\n", "2:5", "U+03A9 cannot be stored in code page 1252"},
      {"PROCEDURE P()\n x := 1 \xC3\n", "2:9", "unexpected character U+00C3"},  // read as 1252
      {"PROCEDURE P()\n ENDIF\n", "2:2", "ENDIF without IF"},
      {"PROCEDURE P()\n IF .T.\n", "2:5", "IF is never closed"},
      {"PROCEDURE P()\n ? Left(\"a\")\n", "2:4", "wrong number of arguments for LEFT()"},
      {"PROCEDURE P()\n ? IIF(.T., 1)\n", "2:4", "IIF() needs exactly three arguments"},
      {"PROCEDURE P()\n LOCAL a, a\n", "2:11", "local A is declared twice"},
      {"PROCEDURE P()\n x := (1 + \n", "2:10", "expected an expression"},
      {"PROCEDURE P()\n 1 := 2\n", "2:2", "cannot assign"},
      {"PROCEDURE P()\n EXIT\n", "2:2", "EXIT outside a loop"},
      {"PROCEDURE P()\n x := {|a, a| a}\n", "2:12", "duplicate codeblock parameter A"},
      {"PROCEDURE P()\n x := {|a| {|| a } }\n", "2:16", "nested codeblock cannot use parameter A"},
      {"STATIC s := x\nPROCEDURE P(x)\n", "", ""},  // file statics see no locals: fine
      {"PROCEDURE P()\n LOCAL v\n STATIC s := v\n", "3:14", "static initialiser cannot use local V"},
      {"CLASS T\n METHOD M()\nENDCLASS\n", "2:9", "T:M is declared but never implemented"},
      {"PROCEDURE P()\nPROCEDURE P()\n", "2:11", "procedure P is defined twice"},
      {"PROCEDURE P()\n ? 1 2\n", "2:6", "unexpected '2'"},
      {"#include \"nowhere.ch\"\n", "1:10", "cannot open include file \"nowhere.ch\""},
      {"#foo\n", "1:2", "unknown preprocessor directive #foo"},
      {"#ifdef X\n", "2:1", "#ifdef without #endif"},
      {"PROCEDURE P()\n ? ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
       "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
       "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1\n",
       "", "nested too deeply"},
  };
  for (const Case& k : cases) {
    auto c = compileText(k.source);
    // The accepted source skips the checks below, which all expect a failure.
    if (!*k.message) {
      EXPECT_TRUE(c.module) << k.source << "\n" << c.errors();
      continue;
    }
    EXPECT_FALSE(c.module) << k.source;
    std::string errs = c.errors();
    EXPECT_NE(errs.find(k.message), std::string::npos) << k.source << "\n" << errs;
    if (*k.where) {
      // Searching backwards from index 0 is a prefix test, so the first diagnostic must be the one
      // at this position, while the message above may stand anywhere in the report. The closing
      // colon stops "2:4" from matching column 41.
      EXPECT_EQ(errs.rfind(std::string("t.prg:") + k.where + ":", 0), 0u) << k.source << "\n" << errs;
    }
  }
}

TEST(Diagnostics, AJumpBeyond16BitsIsAnErrorNotWrongCode) {
  std::string src = "PROCEDURE P()\n IF .T.\n";
  // Pushing the string alone takes 13 bytes: opcode, length, ten characters and a zero. 5,000 of
  // them make 65,000 bytes, and the stores to x carry the IF body past 65,535, so the jump over it
  // no longer fits its operand.
  for (int i = 0; i < 5000; ++i) src += "  x := \"0123456789\"\n";
  src += " ENDIF\n";
  auto c = compileText(src);
  EXPECT_FALSE(c.module);
  EXPECT_NE(c.errors().find("procedure too long"), std::string::npos);
}

// A semicolon at the end of a line joins it to the next, even with a comment after it, while one
// inside a line separates statements. The block comment spans a line end without ending the
// assignment to x.
TEST(Lexer, CommentsContinuationsAndSeparators) {
  auto c = compileText(
      "* a comment line\n"
      "NOTE another\n"
      "PROCEDURE P() // trailing\n"
      " x := 1 + ;   && continued\n"
      "      2 /* block\n"
      " comment */ ; y := [br] ; z := 'q'\n"
      " IF x # 3 .and. .t.\n"
      " ENDIF\n");
  ASSERT_TRUE(c.module) << c.errors();
  std::vector<uint8_t> code = c.code("P");
  // After := a bracket opens a string, not an index, so [br] must come out as a string push:
  // opcode, length, characters and a closing zero.
  std::vector<uint8_t> br = {OP_PUSH_STRING, 2, 'b', 'r', 0};
  EXPECT_NE(std::search(code.begin(), code.end(), br.begin(), br.end()), code.end());
  // z is assigned after the last semicolon on its line, so a record for it shows that the
  // separators were honoured.
  EXPECT_GE(c.record("Z"), 0);
}

TEST(Lexer, TextBlockLinesAreShownAsTheyStand) {
  auto c = compileText(
      "PROCEDURE P()\n"
      " TEXT\n"
      "  a \"b\" ; c\n"
      " endtext\n"
      " ? 1\n");
  ASSERT_TRUE(c.module) << c.errors();
  std::vector<uint8_t> code = c.code("P");
  // If QOUT had no record this would be -1 and the bytes below would be 0xFF 0xFF, which makes the
  // search fail rather than pass by accident.
  int qout = c.record("QOUT");
  // The length of 11 covers both leading blanks, the quotes and the semicolon: inside the block
  // none of them has its usual meaning.
  std::vector<uint8_t> line = {OP_PUSH_FUNCTION, uint8_t(qout), uint8_t(qout >> 8),
                               OP_PUSH_STRING, 11, ' ', ' ', 'a', ' ', '"', 'b', '"', ' ', ';',
                               ' ', 'c', 0};
  EXPECT_NE(std::search(code.begin(), code.end(), line.begin(), line.end()), code.end());
  // A TEXT block that reaches the end of the source unclosed must be refused.
  EXPECT_FALSE(compileText("PROCEDURE P()\n TEXT\n no end\n").module);
}

// Four letters are enough for each shortened word here, including the closing ones such as endd
// for ENDDO and endc for ENDCASE.
TEST(Lexer, KeywordsAreCaseInsensitiveAndMayBeAbbreviated) {
  auto c = compileText(
      "func F(n)\n"
      " loca i := 0\n"
      " do whil i < n\n"
      "    i++\n"
      " endd\n"
      " do case\n"
      " case i == 1\n"
      " othe\n"
      " endc\n"
      " retu i\n");
  EXPECT_TRUE(c.module) << c.errors();
}

TEST(Lexer, StringsAreStoredInCodePage1252) {
  auto c = compileText("PROCEDURE P()\n ? \"Divisi\xC3\xB3n \xE2\x82\xAC\"\n");
  ASSERT_TRUE(c.module) << c.errors();
  std::vector<uint8_t> code = c.code("P");
  // The length counts stored bytes, not source bytes. The accented letter takes two bytes in UTF-8
  // and the euro sign three, yet each is one byte in 1252, so 13 source bytes become 10.
  std::vector<uint8_t> want = {OP_PUSH_STRING, 10, 'D', 'i', 'v', 'i', 's', 'i', 0xF3, 'n', ' ',
                               0x80, 0};
  EXPECT_NE(std::search(code.begin(), code.end(), want.begin(), want.end()), code.end());
}

TEST(Preprocessor, DefinesConditionalsAndIncludes) {
  std::map<std::string, std::string> files = {
      {"inc/consts.ch", "#define LIMIT 7\n#define TWICE(v) ((v) * 2)\n"},
  };
  auto c = compileText(
      "#include \"consts.ch\"\n"
      "#define DEBUG\n"
      "FUNCTION F()\n"
      "#ifdef DEBUG\n"
      "   RETURN TWICE(LIMIT)\n"
      "#else\n"
      "   RETURN nothere()\n"
      "#endif\n",
      files);
  ASSERT_TRUE(c.module) << c.errors();
  std::vector<uint8_t> want = {OP_LINE, W(0), OP_LINE, W(5), OP_PUSH_WORD, W(7),
                               OP_PUSH_WORD, W(2), OP_MULT, OP_POP_RETURN, OP_END_PROC};
  EXPECT_EQ(c.code("F"), want);
  // The #else branch must be dropped before parsing, or its call would have left a name record
  // behind.
  EXPECT_EQ(c.record("NOTHERE"), -1);
}

TEST(Preprocessor, UndefIfndefAndSelfReference) {
  auto c = compileText(
      "#define A A + 1\n"
      "#ifndef B\n"
      "FUNCTION F(A)\n"
      "RETURN A\n"
      "#endif\n"
      "#undef A\n");
  // A expands once (no recursion): the parameter list becomes "A + 1" -> a parse error
  EXPECT_FALSE(c.module);
  // Arguments replace the parameters by position, so F1(5, 2) becomes 5 - 2 and the pushes below
  // must come in that order.
  auto d = compileText("#define F1(x, y) x - y\nFUNCTION F()\nRETURN F1(5, 2)\n");
  ASSERT_TRUE(d.module) << d.errors();
  std::vector<uint8_t> want = {OP_LINE, W(0), OP_LINE, W(3), OP_PUSH_WORD, W(5),
                               OP_PUSH_WORD, W(2), OP_MINUS, OP_POP_RETURN, OP_END_PROC};
  EXPECT_EQ(d.code("F"), want);
}

TEST(ModuleWriter, EmitsRecordsFunctionsAndPcode) {
  auto c = compileText("STATIC FUNCTION Hidden()\nRETURN 1\nFUNCTION Shown()\nRETURN Hidden()\n");
  ASSERT_TRUE(c.module) << c.errors();
  // The id is worked out from a path other than the compiled t.prg, because the writer takes it as
  // a separate argument.
  std::string id = moduleIdFor("app/x-y.prg");
  // The hyphen becomes an underscore, since the id is used inside C++ identifiers.
  EXPECT_EQ(id.rfind("x_y_", 0), 0u);
  // The part after the base name has to depend on the directory, otherwise two files called x.prg
  // would get the same symbol.
  EXPECT_NE(moduleIdFor("a/x.prg"), moduleIdFor("b/x.prg"));
  std::string cpp = writeModuleCpp(*c.module, id);
  // Functions are numbered in source order, so Hidden is 0 and Shown is 1, but the records put
  // Shown first because a static function cannot be the entry. An empty record takes the slot
  // before them.
  EXPECT_NE(cpp.find("TARN_MODULE(" + id + ") = {\n    {},\n"
                     "    ::tarn::makeNameRecord(\"SHOWN\", &kFunction1, 0),\n"  // the entry first
                     "    ::tarn::makeNameRecord(\"HIDDEN\", &kFunction0, 1),\n"),
            std::string::npos)
      << cpp;
  // The length is taken with sizeof from the array itself, so it cannot drift from the bytes that
  // were written.
  EXPECT_NE(cpp.find("const ::tarn::Function kFunction1{nullptr, kPcode1, &tarn_module_" + id +
                     "[0], sizeof kPcode1};"),
            std::string::npos);
  EXPECT_NE(cpp.find("0x2A, 0x00, 0x00, 0x2A, 0x02, 0x00, 0x72,"), std::string::npos) << cpp;
}

}  // namespace
}  // namespace tarn::compiler

namespace tarn::compiler {
namespace {

// Looks for part as one unbroken run. The code is not decoded, so a match may also begin inside an
// operand; longer patterns make that unlikely.
bool hasBytes(const std::vector<uint8_t>& code, const std::vector<uint8_t>& part) {
  return std::search(code.begin(), code.end(), part.begin(), part.end()) != code.end();
}

// Builds the expected push of a string: pushString("c") gives the opcode, 1, 'c' and 0. The length
// is a single byte, so s must not be longer than 255.
std::vector<uint8_t> pushString(const std::string& s) {
  std::vector<uint8_t> b = {OP_PUSH_STRING, uint8_t(s.size())};
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
  return b;
}

TEST(SourceCharsets, EightBitSourcesKeepTheirTextAs1252) {
  // Some literals are split after an escape, as in "\xD1" "and", because a C++ hex escape runs on
  // through all hex digits that follow and would swallow the a.
  struct Case {
    const char* name;
    SourceCharset charset;
    std::string source;  // the line after PROCEDURE P()
    std::string literal;  // the 1252 bytes of its string, or ""
    const char* error;    // part of the message, when it fails
  } cases[] = {
      {"1252 read as 1252", SourceCharset::Auto, "x := \"\xD1" "and\xFA\"", "\xD1" "and\xFA", nullptr},
      {"UTF-8 read as UTF-8", SourceCharset::Auto, "x := \"\xC3\x91" "and\xC3\xBA\"", "\xD1" "and\xFA",
       nullptr},
      {"unassigned 1252 bytes kept", SourceCharset::Auto, "x := \"\x81\x9D\"", "\x81\x9D", nullptr},
      {"850 converted", SourceCharset::Cp850, "x := \"\xA5" "and\xA3 \x80\"", "\xD1" "and\xFA \xC7",
       nullptr},
      {"850 box drawing in a comment", SourceCharset::Cp850, "x := 1  // \xDA\xC4\xBF", "", nullptr},
      {"850 box drawing in a string", SourceCharset::Cp850, "x := \"\xB3\"", "",
       "t.prg:2:7: character U+2502 cannot be stored in code page 1252"},
      {"1252 bytes as UTF-8", SourceCharset::Utf8, "x := \"\xD1\"", "", "t.prg:2:7: invalid UTF-8"},
      {"1252 forced on UTF-8", SourceCharset::Cp1252, "x := \"\xC3\x91\"", "\xC3\x91", nullptr},
      {"CHR(26) ends the file", SourceCharset::Auto, "x := \"a\"\n\x1A\x01garbage \"", "a", nullptr},
      // columns count the characters the source's editor shows, not UTF-8 bytes
      {"1252 column after accents", SourceCharset::Auto, "x := \"\xD1\xFA\" + `", "", "t.prg:2:13: "},
      {"UTF-8 column after accents", SourceCharset::Auto, "x := \"\xC3\x91\xC3\xBA\" + `", "",
       "t.prg:2:13: "},
      {"850 column after accents", SourceCharset::Cp850, "x := \"\xA5\xA3\" + `", "", "t.prg:2:13: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompileOptions o;
    o.preprocess.charset = c.charset;
    Diagnostics diag;
    auto m = compileModule("t.prg", "PROCEDURE P()\n" + c.source + "\n", o, diag);
    if (c.error) {
      EXPECT_FALSE(m);
      // The expected text may hold the position as well as the message, so one search checks both.
      EXPECT_NE(diag.format().find(c.error), std::string::npos) << diag.format();
      continue;
    }
    ASSERT_TRUE(m) << diag.format();
    // An empty literal means there is no string to look for. Searching for it anyway would demand
    // a push of an empty string, which a source such as x := 1 does not contain.
    if (!c.literal.empty()) EXPECT_TRUE(hasBytes(m->procedures[0].pcode, pushString(c.literal)));
  }
}

// Case does not matter in the names. Each expected value differs from the one before it, so a call
// that returned true without storing its result would be noticed.
TEST(SourceCharsets, NamesOnTheCommandLine) {
  SourceCharset cs = SourceCharset::Auto;
  EXPECT_TRUE(parseSourceCharset("UTF-8", &cs));
  EXPECT_EQ(cs, SourceCharset::Utf8);
  EXPECT_TRUE(parseSourceCharset("cp850", &cs));
  EXPECT_EQ(cs, SourceCharset::Cp850);
  EXPECT_TRUE(parseSourceCharset("CP1252", &cs));
  EXPECT_EQ(cs, SourceCharset::Cp1252);
  EXPECT_FALSE(parseSourceCharset("latin1", &cs));
}

TEST(DatabaseCommands, CompileToCallsOfTheirFunctions) {
  auto c = testing::compileText(
      "PROCEDURE P()\n"
      " USE cust.dbf ALIAS c SHARED NEW INDEX i1, i2\n"
      " SELECT 2\n"
      " SELECT c\n"
      " GO TOP\n"
      " GOTO 5\n"
      " SKIP\n"
      " SKIP -1\n"
      " SEEK \"k\" SOFTSEEK\n"
      " REPLACE name WITH \"x\", c->age WITH 3\n"
      " APPEND BLANK\n"
      " DELETE\n"
      " RECALL\n"
      " PACK\n"
      " ZAP\n"
      " COMMIT\n"
      " UNLOCK ALL\n"
      " INDEX ON Upper(name) TO byname FOR age > 1 UNIQUE\n"
      " SET INDEX TO byname\n"
      " SET ORDER TO 1\n"
      " REINDEX\n"
      " LOCATE FOR age == 3\n"
      " CONTINUE\n"
      " COPY TO other FOR .T.\n"
      " APPEND FROM other\n"
      " CLOSE c\n"
      " CLOSE ALL\n"
      " USE\n");
  ASSERT_TRUE(c.module) << c.errors();
  // This loop asks only that each function is named somewhere in the module. The order of
  // arguments is checked further down for USE, and the stores for REPLACE.
  for (const char* f : {"DBUSEAREA", "DBSETINDEX", "DBSELECTAREA", "DBGOTOP", "DBGOTO", "DBSKIP",
                        "DBSEEK", "DBAPPEND", "DBDELETE", "DBRECALL", "__DBPACK", "__DBZAP",
                        "DBCOMMITALL", "DBUNLOCKALL", "ORDCONDSET", "ORDCREATE", "DBCLEARINDEX",
                        "DBSETORDER", "DBREINDEX", "__DBLOCATE", "__DBCONTINUE", "__DBCOPY",
                        "__DBAPP", "DBCLOSEAREA", "DBCLOSEALL"})
    EXPECT_GE(c.record(f), 0) << f;
  std::vector<uint8_t> code = c.code("P");
  int use = c.record("DBUSEAREA");
  // The call has six arguments whatever clauses were written: new area, driver, file, alias,
  // shared and read-only. NEW and SHARED give the two trues, and the missing driver and read-only
  // clauses give nil. The INDEX list is not among them.
  std::vector<uint8_t> useCall = {OP_PUSH_FUNCTION, W(use), OP_PUSH_TRUE, OP_PUSH_NIL};
  // The file name and the alias are bare words in the source, yet must be pushed as strings and
  // not read as variables.
  auto file = pushString("cust.dbf");
  useCall.insert(useCall.end(), file.begin(), file.end());
  auto alias = pushString("c");
  useCall.insert(useCall.end(), alias.begin(), alias.end());
  useCall.insert(useCall.end(), {OP_PUSH_TRUE, OP_PUSH_NIL, OP_DO, W(6)});
  EXPECT_TRUE(hasBytes(code, useCall));
  // The key of INDEX ON is also kept as text, with the case it was written in, unlike the names in
  // the records.
  EXPECT_TRUE(hasBytes(code, pushString("Upper(name)")));
  // REPLACE pushes the value first and then stores it. A name without an alias must go to the
  // field store, not to a variable.
  EXPECT_TRUE(hasBytes(code, {OP_PUSH_STRING, 1, 'x', 0, OP_POP_FIELD, W(c.record("NAME"))}));
  // With an alias, the alias is pushed after the value, so the store finds it on top of the stack.
  EXPECT_TRUE(hasBytes(code, {OP_PUSH_WORD, W(3), OP_PUSH_ALIAS, W(c.record("C")),
                              OP_POP_ALIAS_FIELD, W(c.record("AGE"))}));
}

}  // namespace
}  // namespace tarn::compiler

namespace tarn::compiler {
namespace {

// Gives the expanded text, or "ERROR " and the whole report when preprocessing failed, so that a
// table can hold either result as one string. Warnings alone do not show.
std::string preprocessed(const std::string& text) {
  CompileOptions o;
  Diagnostics diag;
  std::string out = preprocessToText("t.prg", text, o, diag);
  return diag.failed() ? "ERROR " + diag.format() : out;
}

// No define here refers to itself, so the guard against recursion does not help and the size has
// to be limited. Each level holds two copies of the one below, so A29 would come to 2^29, or
// 536,870,912, ones.
TEST(Preprocessor, DefinesThatDoubleAtEveryLevelEndWithAnError) {
  std::string src = "#define A0 1\n";
  for (int i = 1; i < 30; ++i)
    src += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + "+A" +
           std::to_string(i - 1) + "\n";
  src += "? A29\n";
  EXPECT_EQ(preprocessed(src), "ERROR t.prg:31:3: #define expansion too large\n");
}

TEST(Preprocessor, UserRulesRewriteStatements) {
  // The expected text is exact, blanks included: a blank before a matched argument is carried into
  // the result, hence "QOut( a". An optional clause that is absent leaves its marker empty but
  // keeps the text around it, as in "QOut( a,)". A semicolon in the result starts a new line.
  struct Case {
    const char* rules;
    const char* line;
    const char* want;
  } cases[] = {
      {"#command SAY <x> [COLOR <c>] => QOut(<x>, <c>)", "SAY a COLOR \"red\"",
       "QOut( a, \"red\")\n"},
      {"#command SAY <x> [COLOR <c>] => QOut(<x>, <c>)", "say a", "QOut( a,)\n"},
      {"#translate TWICE(<x>) => (<x> * 2)", "? TWICE(a) + TWICE(b)", "? (a * 2) + (b * 2)\n"},
      {"#xcommand SHOW <l,...> => QOut(<\"l\">) ; QOut(<l>)", "SHOW a, b",
       "QOut( \"a\" , \"b\")\nQOut( a, b)\n"},
      {"#command LOG <x> [<on: ON, OFF>] => F(#<x>, <.on.>, <{x}>)", "LOG a + 1 ON",
       "F( \"a + 1\", .T., {|| a + 1})\n"},
      {"#command OPEN <(f)> [<new: NEW>] [ALIAS <a>] => U(<(f)>, <(a)>, <.new.>)",
       "OPEN data ALIAS d NEW", "U( \"data\", \"d\", .T.)\n"},
      {"#command OPEN <(f)> => U(<(f)>)", "OPEN (cFile)", "U( (cFile))\n"},
      {"#command DEFAULT <v> TO <d> => IF <v> == NIL ; <v> := <d> ; END", "DEFAULT x TO 1",
       "IF x == NIL\nx := 1\nEND\n"},
      {"#command INC <v> [BY <n>] => <v> += IIf(<.n.>, <n>, 1)", "INC i",
       "i += IIf( .F.,, 1)\n"},  // a logify marker named like the logical .N.
      {"#xcommand GET <v> IN <a> => <v> := <a>\\[1\\]", "GET x IN a", "x := a[1]\n"},
      {"#xcommand STOP => QUIT", "stop", "QUIT\n"},
      {"#xcommand STOP => QUIT", "STOP NOW", "STOP NOW\n"},  // a command must match the whole line
      {"#translate LOOPY => LOOPY", "LOOPY", "ERROR t.prg:2:1: #command/#translate expansion nested too deeply\n"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(preprocessed(std::string(k.rules) + "\n" + k.line + "\n"), k.want) << k.rules;
}

TEST(Preprocessor, MalformedRulesAreReported) {
  EXPECT_NE(preprocessed("#command => x\n").find("a rule needs a pattern"), std::string::npos);
  // The optional clause is opened but not closed before the arrow.
  EXPECT_NE(preprocessed("#command X [Y => Z\n").find("malformed rule pattern"), std::string::npos);
  // rules that grow or multiply their own input end with one error, not a hang
  EXPECT_EQ(preprocessed("#command X <a> => X <a> <a>\nX 1\n"),
            "ERROR t.prg:2:1: #command/#translate expansion too large\n");
  // Each pass leaves another X to rewrite, so the nesting limit is met first. In the rule above,
  // the argument doubles on each pass, 1, 2, 4 and so on, so there the size limit comes first.
  // Comparing the whole report also proves that there is just one error.
  EXPECT_EQ(preprocessed("#command X => X ; X\nX\n"),
            "ERROR t.prg:2:1: #command/#translate expansion nested too deeply\n");
}

}  // namespace
}  // namespace tarn::compiler

namespace tarn::compiler {
namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Hostile sources: long chains compile without deep recursion; what the image
// format cannot hold is refused, naming the limit, at its own line.
TEST(HostileSources, LongChainsCompileAndLimitsAreNamed) {
  // twice what used to overflow the stack under the sanitizers
  auto chain = testing::compileText("PROCEDURE P()\n x := 1" + repeat("+1", 20000) + "\n y := .T." +
                                    repeat(" .AND. .T.", 20000) + "\n ? o" +
                                    repeat(":a", 20000) + "\n ? a" + repeat("[1]", 20000) + "\n");
  // The four statements chain 20,000 additions, .AND. terms, sends and indexes, so a return to
  // recursion in any one of these kinds would be caught.
  EXPECT_TRUE(chain.module) << chain.errors();

  // v0 and v1 to v255 make 256 locals, one more than allowed. The parameters below are built to
  // the same count.
  std::string locals = "PROCEDURE P()\n LOCAL v0";
  for (int i = 1; i < 256; ++i) locals += ", v" + std::to_string(i);
  std::string params = "PROCEDURE P(a0";
  for (int i = 1; i < 256; ++i) params += ", a" + std::to_string(i);
  std::string statics;
  for (int i = 0; i < 65536; ++i) statics += "STATIC s" + std::to_string(i) + "\n";
  // Locals and parameters appear twice because the line and the message are checked by separate
  // searches, which leaves the column open. For the long statement, column 262,148 is where the
  // 87,382nd [1] begins: 4 characters and 87,381 times 3 come before it. The error is thus placed
  // where the limit is met, not at the end of the line.
  struct Case {
    std::string source;
    const char* error;
  } cases[] = {
      {locals + "\n", "t.prg:2:"},
      {locals + "\n", "more than 255 locals"},
      {params + ")\n", "t.prg:1:"},
      {params + ")\n", "more than 255 parameters"},
      {statics + "PROCEDURE P()\n", "t.prg:65536:8: more than 65,535 statics in one module"},
      {"PROCEDURE P()\n ? a" + repeat("[1]", 100000) + "\n", "t.prg:2:262148: statement too long"},
      {"CLASS " + std::string(60000, 'A') + "\nENDCLASS\n", "t.prg:1:7: name longer than 255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    auto r = testing::compileText(c.source);
    EXPECT_FALSE(r.module);
    // The report is cut to 300 characters so that a failure does not flood the test output.
    EXPECT_NE(r.errors().find(c.error), std::string::npos) << r.errors().substr(0, 300);
  }
}

TEST(HostileSources, MoreNamesThanTheImageHoldsAreRefused) {
  std::string src = "PROCEDURE P()\n";
  for (int i = 0; i < 65536; ++i) src += " F" + std::to_string(i) + "()\n";
  auto r = testing::compileText(src);
  EXPECT_FALSE(r.module);
  EXPECT_NE(r.errors().find("more than 65,535 names in one module"), std::string::npos);
  // and the line numbers past 65,535 are warned about, once
  EXPECT_NE(r.errors().find("t.prg:65536:2: warning: lines after 65,535"), std::string::npos);
}

TEST(HostileSources, ErrorsComeInSourceOrder) {
  auto r = testing::compileText("PROCEDURE P()\n#include \"missing.ch\"\n #include \"bad.ch\"\n ? \"oops\n",
                                {{"bad.ch", "\n ? \"unterminated\n"}});
  std::string e = r.errors();
  size_t missing = e.find("t.prg:2:10: cannot open include file"), inBad = e.find("bad.ch:2:4"),
         later = e.find("t.prg:4:4");
  // These checks must come before the comparisons, because a text that was not found gives npos,
  // the largest value, and could pass as being later.
  ASSERT_NE(missing, std::string::npos) << e;
  ASSERT_NE(inBad, std::string::npos) << e;
  ASSERT_NE(later, std::string::npos) << e;
  EXPECT_LT(missing, inBad);
  EXPECT_LT(inBad, later);
}

// The paths assume a Unix-like system. /dev/zero has no end, so it must be turned away by its type
// before reading, and a directory gets the same reason. A path that does not exist gets a
// different one.
TEST(HostileSources, OnlyRegularFilesOfBoundedSizeAreRead) {
  std::string bytes, why;
  EXPECT_FALSE(readSourceFile("/dev/zero", bytes, &why));
  EXPECT_EQ(why, "not a regular file");
  EXPECT_FALSE(readSourceFile("/", bytes, &why));
  EXPECT_EQ(why, "not a regular file");
  EXPECT_FALSE(readSourceFile("/nonexistent/x.prg", bytes, &why));
  EXPECT_EQ(why, "cannot read the file");
}

}  // namespace
}  // namespace tarn::compiler
