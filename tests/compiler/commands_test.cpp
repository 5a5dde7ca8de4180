// The built-in commands compile exactly as the calls they stand for.
#include <gtest/gtest.h>

#include <algorithm>

#include "compile_fixture.h"
#include "lib/stdlib/set_specifiers.h"

namespace tarn::compiler {
namespace {

using testing::compileText;

// Compiles small source texts and checks the outcome. Commands are compared with the function
// calls they stand for, by p-code and by recorded names, and malformed commands are checked for
// their message and source position. Further tests cover the constants in set.ch, the search order
// for include files and the joining of procedure files. The command tables feed expectSameCode,
// which wraps both texts in the same procedure so that any difference comes from the command
// itself.
struct Equivalent {
  const char* command;
  const char* calls;  // the same, written as function calls on one line
};

// Compiles both texts as the body of P and expects the same p-code and names.
void expectSameCode(const Equivalent& e) {
  // Adds the command to each failure message, as all cases of a table share the same checks.
  SCOPED_TRACE(e.command);
  auto a = compileText(std::string("PROCEDURE P()\n") + e.command + "\n");
  auto b = compileText(std::string("PROCEDURE P()\n") + e.calls + "\n");
  // A failed ASSERT leaves only this helper, so the loop in the calling test goes on with its next
  // case. It also keeps a missing module from being dereferenced below.
  ASSERT_TRUE(a.module) << a.errors();
  ASSERT_TRUE(b.module) << b.errors();
  EXPECT_EQ(a.code("P"), b.code("P"));
  // The sizes must agree before the loop, which uses one index for both lists. The names are
  // compared in order, in addition to the code bytes.
  ASSERT_EQ(a.module->records.size(), b.module->records.size());
  for (size_t i = 0; i < a.module->records.size(); ++i)
    EXPECT_EQ(a.module->records[i].name, b.module->records[i].name);
}

TEST(Commands, DatabaseCommandsAreTheirConventionalCalls) {
  // Several rules show in these pairs. A bare word such as orders becomes a string, while a name
  // in parentheses stays an expression. Conditions become code blocks, and DBSETFILTER and
  // DBSETRELATION also get the source text. Clauses left out are passed as NIL, except REST, which
  // is .F. unless written, and a missing FIELDS list, which is {}.
  const Equivalent cases[] = {
      {"SET FILTER TO age > 30", "DBSETFILTER({|| age > 30}, \"age > 30\")"},
      {"SET FILTER TO", "DBCLEARFILTER()"},
      {"SET FILTER TO &cond",
       "Iif(EMPTY(cond), DBCLEARFILTER(), DBSETFILTER({|| &cond}, cond))"},
      {"SET RELATION TO id INTO orders", "DBCLEARRELATION(); DBSETRELATION(\"orders\", {|| id}, \"id\")"},
      {"SET RELATION TO id INTO o, Upper(k) INTO (cAlias) ADDITIVE",
       "DBSETRELATION(\"o\", {|| id}, \"id\"); DBSETRELATION(cAlias, {|| Upper(k)}, \"Upper(k)\")"},
      {"SET RELATION TO", "DBCLEARRELATION()"},
      {"SET INDEX TO a, b", "DBCLEARINDEX(); DBSETINDEX(\"a\"); DBSETINDEX(\"b\")"},
      {"SET INDEX TO c ADDITIVE", "DBSETINDEX(\"c\")"},
      {"SET INDEX TO", "DBCLEARINDEX()"},
      {"SET ORDER TO 2", "DBSETORDER(2)"},
      {"SET ORDER TO", "DBSETORDER(0)"},
      {"SET ORDER TO TAG byname", "ORDSETFOCUS(\"byname\")"},
      {"SORT TO out ON name /D, age /AC FOR age > 1 NEXT 10",
       "__DBSORT(\"out\", {\"name/D\", \"age/A/C\"}, {|| age > 1}, NIL, 10, NIL, .F.)"},
      {"SORT ON name TO out REST", "__DBSORT(\"out\", {\"name\"}, NIL, NIL, NIL, NIL, .T.)"},
      {"COPY STRUCTURE TO empty FIELDS name, age",
       "__DBCOPYSTRUCT(\"empty\", {\"name\", \"age\"})"},
      {"COPY STRUCTURE TO (cFile)", "__DBCOPYSTRUCT(cFile, {})"},
      {"COPY STRUCTURE EXTENDED TO struct", "__DBCOPYXSTRUCT(\"struct\")"},
      {"COPY TO other FIELDS name WHILE age < 9 RECORD 4 VIA \"DBFNTX\"",
       "__DBCOPY(\"other\", {\"name\"}, NIL, {|| age < 9}, NIL, 4, .F., \"DBFNTX\")"},
      {"COPY TO other", "__DBCOPY(\"other\", {}, NIL, NIL, NIL, NIL, .F., NIL)"},
      {"APPEND FROM DATA\\OLD.DBF FOR !Deleted() REST",
       "__DBAPP(\"DATA\\OLD.DBF\", {}, {|| !Deleted()}, NIL, NIL, NIL, .T., NIL)"},
      {"DELETE ALL", "DBEVAL({|| DBDELETE()}, NIL, NIL, NIL, NIL, .F.)"},
      {"DELETE FOR age > 3", "DBEVAL({|| DBDELETE()}, {|| age > 3}, NIL, NIL, NIL, .F.)"},
      {"DELETE", "DBDELETE()"},
      {"RECALL NEXT 5", "DBEVAL({|| DBRECALL()}, NIL, NIL, 5, NIL, .F.)"},
      {"RECALL WHILE x REST", "DBEVAL({|| DBRECALL()}, NIL, {|| x}, NIL, NIL, .T.)"},
      {"REPLACE name WITH \"x\", c->age WITH 3",
       "_FIELD->name := \"x\"; c->age := 3"},
      {"REPLACE ALL age WITH age + 1, name WITH \"\"",
       "DBEVAL({|| _FIELD->age := age + 1, _FIELD->name := \"\"}, NIL, NIL, NIL, NIL, .F.)"},
      {"REPLACE age WITH 0 FOR age < 0",
       "DBEVAL({|| _FIELD->age := 0}, {|| age < 0}, NIL, NIL, NIL, .F.)"},
      {"COUNT TO n FOR age > 1", "n := 0; DBEVAL({|| n := n + 1}, {|| age > 1}, NIL, NIL, NIL, .F.)"},
      {"SUM age, 1 TO a, b WHILE .T.",
       "a := 0; b := 0; DBEVAL({|| a := a + age, b := b + 1}, NIL, {|| .T.}, NIL, NIL, .F.)"},
      {"CREATE newt FROM struct NEW ALIAS nt",
       "__DBCREATE(\"newt\", \"struct\", NIL, .T., \"nt\")"},
      {"CREATE .\\NEW\\X", "__DBCREATE(\".\\NEW\\X\", NIL, NIL, .F., NIL)"},
      {"LOCATE FOR age == 3 NEXT 4", "__DBLOCATE({|| age == 3}, NIL, 4, NIL, .F.)"},
      {"USE DBF\\CLIENTES", "DBUSEAREA(.F., NIL, \"DBF\\CLIENTES\", NIL, NIL, NIL)"},
      {"DELETE FILE old.txt", "FERASE(\"old.txt\")"},
      {"RENAME a.txt TO b.txt", "FRENAME(\"a.txt\", \"b.txt\")"},
  };
  for (const Equivalent& e : cases) expectSameCode(e);
}

// Both texts place their statements on the third source line: the command after an empty line, the
// calls after LOCAL n. The Iif gives 0 when no record was visited, so nothing is divided by zero.
TEST(Commands, AverageDividesByTheRecordsItVisited) {
  // the command's counter is a local of its own, like n here
  expectSameCode({"\nAVERAGE age TO a FOR age > 0",
                  "LOCAL n\nn := 0; a := 0; DBEVAL({|| n := n + 1, a := a + age}, {|| age > 0}, NIL, NIL, "
                  "NIL, .F.); a := Iif(n == 0, 0, a / n)"});
}

TEST(Commands, SetFormsAreSetCalls) {
  // The setting numbers are written out, so a change to one of them shows up here. SET DATE
  // BRITISH chooses between two and four year digits when the program runs, not when it is
  // compiled. SET MESSAGE with CENTER becomes two calls, the centring first. An empty right side
  // means the command is accepted but produces no code.
  const Equivalent cases[] = {
      {"SET EXACT ON", "SET(1, .T.)"},
      {"SET DELETED (lHide)", "SET(11, lHide)"},
      {"SET DECIMALS TO", "SET(3, 0)"},
      {"SET EPOCH TO 1950", "SET(5, 1950)"},
      {"SET WRAP ON", "SET(35, .T.)"},
      {"SET SCOREBOARD OFF", "SET(32, .F.)"},
      {"SET COLOR TO W+/B, N/W", "SET(15, \"W+/B, N/W\")"},
      {"SET COLOR TO (cColors)", "SET(15, cColors)"},
      {"SET COLOR TO", "SET(15, \"\")"},
      {"SET PATH TO C:\\DATA,..\\X", "SET(6, \"C:\\DATA,..\\X\")"},
      {"SET ALTERNATE TO log.txt ADDITIVE", "SET(19, \"log.txt\", .T.)"},
      {"SET ALTERNATE ON", "SET(18, .T.)"},
      {"SET MESSAGE TO 24 CENTER", "SET(37, .T.); SET(36, 24)"},
      {"SET CURSOR OFF", "SET(16, Iif(.F., 1, 0))"},
      {"SET DATE BRITISH", "SET(4, Iif(__SETCENTURY(), \"DD/MM/YYYY\", \"DD/MM/YY\"))"},
      {"SET DATE TO \"YYYY-MM-DD\"", "SET(4, \"YYYY-MM-DD\")"},
      {"SET CENTURY ON", "__SETCENTURY(.T.)"},
      {"SET KEY 28 TO Help", "SETKEY(28, {|p, l, v| Help(p, l, v)})"},
      {"SET KEY 28 TO", "SETKEY(28, NIL)"},
      {"SET TALK OFF", ""},
      {"SET FORMAT TO screen1", ""},
  };
  for (const Equivalent& e : cases) expectSameCode(e);
}

TEST(Commands, MalformedCommandsSayWhatIsWrong) {
  // The message may be just a part of the full text, since it is searched for and not compared as
  // a whole.
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"SORT ON name", "SORT needs TO and a file name"},
      {"SORT TO x", "SORT needs ON and the key fields"},
      {"SORT TO x ON name /Q", "unknown SORT flag /Q"},
      {"SET RELATION TO id orders", "expected INTO in SET RELATION"},
      {"COUNT FOR x", "expected TO after COUNT"},
      {"COUNT TO 3", "COUNT needs a variable after TO"},
      {"SUM a, b TO x", "SUM needs one variable for each value"},
      {"COPY TO x SDF", "unexpected 'SDF' in COPY TO"},
      {"DELETE NOW", "unexpected 'NOW'"},
      {"REPLACE 3 WITH 4", "REPLACE needs a field name"},
      {"SET NONSENSE ON", "unknown SET command"},
      {"SET FILTER age > 1", "expected TO after SET FILTER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto r = compileText(std::string("PROCEDURE P()\n") + c.line + "\n");
    // A mistake in a command must prevent the module, not merely add a message.
    EXPECT_FALSE(r.module);
    EXPECT_NE(r.errors().find(c.message), std::string::npos) << r.errors();
    EXPECT_NE(r.errors().find("t.prg:2:"), std::string::npos) << r.errors();
  }
}

}  // namespace
}  // namespace tarn::compiler

namespace tarn::compiler {
namespace {

// set.ch gives programs the numbers the SET commands compile to.
TEST(StandardHeaders, SetChAgreesWithTheSetCommands) {
  struct Case {
    const char* name;
    int value;
  } cases[] = {{"_SET_EXACT", SET_EXACT},         {"_SET_DATEFORMAT", SET_DATEFORMAT},
               {"_SET_DELETED", SET_DELETED},     {"_SET_COLOR", SET_COLOR},
               {"_SET_ALTFILE", SET_ALTFILE},     {"_SET_SCOREBOARD", SET_SCOREBOARD},
               {"_SET_WRAP", SET_WRAP},           {"_SET_MCENTER", SET_MCENTER},
               {"_SET_COUNT", SET_COUNT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompileOptions o;
    Diagnostics diag;
    // Only the preprocessor runs. The macro after the question mark must come out as its number,
    // so a constant of 1 has to give "? 1" and a line end.
    std::string text = preprocessToText("t.prg", std::string("#include \"set.ch\"\n? ") + c.name + "\n",
                                        o, diag);
    // The whole output is compared, so the header must not leave any text or blank lines of its
    // own.
    EXPECT_EQ(text, "? " + std::to_string(c.value) + "\n") << diag.format();
  }
}

TEST(StandardHeaders, AFileBesideTheSourceComesFirst) {
  // The second argument supplies files by name. This inkey.ch defines K_ESC as the text "mine", so
  // finding those letters in the code of P shows that it was used in place of the standard header.
  auto c = compileText("#include \"inkey.ch\"\nPROCEDURE P()\n ? K_ESC\n",
                       {{"inkey.ch", "#define K_ESC \"mine\"\n"}});
  ASSERT_TRUE(c.module) << c.errors();
  std::vector<uint8_t> code = c.code("P");
  EXPECT_NE(std::search(code.begin(), code.end(), std::begin("mine"), std::end("mine") - 1),
            code.end());
}

}  // namespace
}  // namespace tarn::compiler

namespace tarn::compiler {
namespace {

TEST(SetProcedure, TheFileJoinsTheModuleOnce) {
  // The same file is named twice on purpose, and Main calls the function that it brings in.
  auto c = compileText(
      "PROCEDURE Main()\n SET PROCEDURE TO util\n SET PROCEDURE TO util\n ? Helper()\n",
      {{"util.prg", "FUNCTION Helper()\n RETURN 1\n"}});
  ASSERT_TRUE(c.module) << c.errors();
  // Looked up in upper case although the source writes Helper, since names are stored that way.
  EXPECT_NE(c.proc("HELPER"), nullptr);
  // Main and Helper make two; a second copy of util.prg would make it three.
  EXPECT_EQ(c.module->procedures.size(), 2u);

  // The file is not supplied this time, so the compilation has to fail instead of leaving the name
  // unresolved.
  auto missing = compileText("PROCEDURE Main()\n SET PROCEDURE TO nowhere\n");
  EXPECT_FALSE(missing.module);
  EXPECT_NE(missing.errors().find("t.prg:2:19: cannot open procedure file \"nowhere\""),
            std::string::npos)
      << missing.errors();
}

}  // namespace
}  // namespace tarn::compiler
