// The string functions as a table of cases, then their argument errors.

PROCEDURE Main()
   LOCAL bOld, cMemo

   Show("left", LEFT("hello", 2))
   Show("left 0", LEFT("hello", 0))
   Show("right", RIGHT("hello", 3))
   Show("right long", RIGHT("hello", 9))
   Show("substr -3,2", SUBSTR("hello", -3, 2))
   Show("substr 0,2", SUBSTR("hello", 0, 2))
   Show("substr 9", SUBSTR("hello", 9))
   Show("substr 2", SUBSTR("hello", 2))
   Show("at", AT("l", "hello"))
   Show("at empty", AT("", "hello"))
   Show("rat", RAT("l", "hello"))
   Show("trim", TRIM("  ab  "))
   Show("rtrim", RTRIM("ab " + CHR(9) + " "))
   Show("ltrim", LTRIM(CHR(9) + " ab "))
   Show("alltrim", ALLTRIM("  ab c  "))
   Show("upper", UPPER("abc"))
   Show("lower", LOWER("ABC"))
   Show("space", SPACE(3))
   Show("space -1", SPACE(-1))
   Show("replicate", REPLICATE("ab", 3))
   Show("chr asc", ASC(CHR(65)))
   Show("asc empty", ASC(""))
   Show("len", LEN("hello"))
   Show("padr", PADR("ab", 5))
   Show("padl", PADL("ab", 5, "*"))
   Show("padc", PADC("ab", 6, "-"))
   Show("padl cut", PADL("abcdef", 3))
   Show("padl number", PADL(42, 6))
   Show("padr date", PADR(STOD("20240315"), 10, "."))
   Show("strtran", STRTRAN("a.b.c.d", "."))
   Show("strtran repl", STRTRAN("a.b.c.d", ".", "--"))
   Show("strtran from 2, 1", STRTRAN("a.b.c.d", ".", "+", 2, 1))
   Show("strtran none", STRTRAN("abc", "", "x"))
   Show("stuff", STUFF("ABCDEF", 2, 3, "xyz"))
   Show("stuff insert", STUFF("ABCDEF", 2, 0, "xyz"))
   Show("stuff append", STUFF("ABCDEF", 99, 0, "!"))
   Show("strzero", STRZERO(42, 5))
   Show("strzero neg", STRZERO(-5, 4))
   Show("strzero dec", STRZERO(3.5, 6, 2))
   Show("isalpha", ISALPHA("a1"))
   Show("isalpha digit", ISALPHA("1a"))
   Show("isdigit", ISDIGIT("7x"))
   Show("isupper", ISUPPER("Ab"))
   Show("isupper lower", ISUPPER("ab"))
   Show("islower", ISLOWER("ab"))
   Show("islower empty", ISLOWER(""))

   cMemo := "the quick brown fox jumps over" + CHR(13) + CHR(10) + "the lazy dog"
   Show("mlcount", MLCOUNT(cMemo, 10))
   Show("memoline 1", MEMOLINE(cMemo, 10, 1))
   Show("memoline 2", MEMOLINE(cMemo, 10, 2))
   Show("memoline 4", MEMOLINE(cMemo, 10, 4))
   Show("memoline past", MEMOLINE(cMemo, 10, 9))
   Show("mlcount nowrap", MLCOUNT("abcdefgh", 4, 4, .F.))
   Show("hardcr", HARDCR("a" + CHR(141) + CHR(10) + "b") == "a" + CHR(13) + CHR(10) + "b")
   Show("memotran", MEMOTRAN("a" + CHR(13) + CHR(10) + "b" + CHR(141) + CHR(10) + "c"))
   Show("memotran own", MEMOTRAN("a" + CHR(13) + CHR(10) + "b", "<br>"))

   // the in-line functions called by name
   Show("do left", DO("LEFT", "hello", 2))
   Show("do substr", DO("SUBSTR", "hello", -3, 2))
   Show("do substr 2", DO("substr", "hello", 4))
   Show("do at", DO("AT", "l", "hello"))
   Show("do trim", DO("TRIM", " a "))
   Show("do ltrim", DO("LTRIM", " a "))
   Show("do upper", DO("UPPER", "abc"))
   Show("do lower", DO("LOWER", "ABC"))
   Show("do space", DO("SPACE", 2))
   Show("do replicate", DO("REPLICATE", "x", 3))
   Show("do chr", DO("CHR", 66))
   Show("do asc", DO("ASC", "B"))
   Show("do len", DO("LEN", {1, 2}))

   // argument errors: the error block's value becomes the result
   bOld := ERRORBLOCK({|e| Describe(e)})
   Show("do left(1, 2)", DO("LEFT", 1, 2))
   Show("do len(.t.)", DO("LEN", .T.))
   Show("left(1, 2)", LEFT(1, 2))
   Show("substr('a', 'b')", SUBSTR("a", "b"))
   Show("at(1, 'a')", AT(1, "a"))
   Show("trim(1)", TRIM(1))
   Show("alltrim()", ALLTRIM())
   Show("upper(.t.)", UPPER(.T.))
   Show("space('3')", SPACE("3"))
   Show("replicate('a', 'b')", REPLICATE("a", "b"))
   Show("chr('a')", CHR("a"))
   Show("len(3)", LEN(3))
   Show("right(1, 1)", RIGHT(1, 1))
   Show("padr({}, 3)", PADR({}, 3))
   Show("padc('a')", PADC("a"))
   Show("strtran(1, 'a')", STRTRAN(1, "a"))
   Show("stuff('a', 1, 1)", STUFF("a", 1, 1))
   Show("rat('a')", RAT("a"))
   Show("strzero('1')", STRZERO("1"))
   Show("isalpha(1)", ISALPHA(1))
   Show("memoline(1)", MEMOLINE(1))
   Show("mlcount('a', 'b')", MLCOUNT("a", "b"))
   Show("hardcr()", HARDCR())
   Show("memotran('a', 1)", MEMOTRAN("a", 1))
   ERRORBLOCK(bOld)
RETURN

STATIC FUNCTION Describe(e)
RETURN e:subsystem + "/" + LTRIM(STR(e:gencode)) + "/" + LTRIM(STR(e:subcode)) + " " + e:operation

STATIC PROCEDURE Show(cLabel, x)
   ? cLabel + ": " + AsText(x)
RETURN

STATIC FUNCTION AsText(x)
   LOCAL c, i
   DO CASE
   CASE VALTYPE(x) == "C"
      RETURN "[" + x + "]"
   CASE VALTYPE(x) == "N"
      RETURN LTRIM(STR(x))
   CASE VALTYPE(x) == "L"
      RETURN IIF(x, ".T.", ".F.")
   CASE VALTYPE(x) == "D"
      RETURN "d" + DTOS(x)
   CASE VALTYPE(x) == "A"
      c := "{"
      FOR i := 1 TO LEN(x)
         c += IIF(i > 1, ", ", "") + AsText(x[i])
      NEXT
      RETURN c + "}"
   ENDCASE
RETURN "NIL"
