// In-line functions as tables of cases: each row shows the case and its value
// between brackets, so blanks are visible.
PROCEDURE Main()
   LOCAL d := CToD("12/21/2026"), aCases, i

   aCases := { ;
      { "SUBSTR('hello', -3, 2)", SubStr("hello", -3, 2) }, ;
      { "SUBSTR('hello', 0, 2)", SubStr("hello", 0, 2) }, ;
      { "SUBSTR('hello', 9)", SubStr("hello", 9) }, ;
      { "SUBSTR('hello', 2)", SubStr("hello", 2) }, ;
      { "SUBSTR('hello', 2, -1)", SubStr("hello", 2, -1) }, ;
      { "LEFT('hello', 2)", Left("hello", 2) }, ;
      { "LEFT('hello', -1)", Left("hello", -1) }, ;
      { "AT('lo', 'hello')", AT("lo", "hello") }, ;
      { "AT('aab', 'aaab')", AT("aab", "aaab") }, ;
      { "AT('', 'abc')", AT("", "abc") }, ;
      { "AT('abcd', 'abc')", AT("abcd", "abc") }, ;
      { "'' $ 'abc'", "" $ "abc" }, ;
      { "'bc' $ 'abc'", "bc" $ "abc" }, ;
      { "STR(3.14159, 5, 2)", Str(3.14159, 5, 2) }, ;
      { "STR(7, 0)", Str(7, 0) }, ;
      { "STR(-5.5)", Str(-5.5) }, ;
      { "STR(123456, 4)", Str(123456, 4) }, ;
      { "STR(2.5, 3)", Str(2.5, 3) }, ;
      { "STR(1.5, 4, 9)", Str(1.5, 4, 9) }, ;
      { "EMPTY({|| 1})", Empty({|| 1}) }, ;
      { "EMPTY(NIL)", Empty(NIL) }, ;
      { "EMPTY(' ' + CHR(9))", Empty(" " + Chr(9)) }, ;
      { "EMPTY(0.0)", Empty(0.0) }, ;
      { "EMPTY({})", Empty({}) }, ;
      { "EMPTY('x')", Empty("x") }, ;
      { "VAL('  -12.50')", Val("  -12.50") }, ;
      { "VAL('1e5')", Val("1e5") }, ;
      { "VAL('+5')", Val("+5") }, ;
      { "VAL('42')", Val("42") }, ;
      { "ROUND(2.5, 0)", Round(2.5, 0) }, ;
      { "ROUND(-2.5, 0)", Round(-2.5, 0) }, ;
      { "ROUND(1.2345, 2)", Round(1.2345, 2) }, ;
      { "ROUND(1250, -2)", Round(1250, -2) }, ;
      { "INT(7.9)", Int(7.9) }, ;
      { "INT(-7.9)", Int(-7.9) }, ;
      { "MIN(1, 2.5)", Min(1, 2.5) }, ;
      { "MAX(1, 2.5)", Max(1, 2.5) }, ;
      { "MAX(.F., .T.)", Max(.F., .T.) }, ;
      { "DTOS(MIN(d, d + 1))", DToS(Min(d, d + 1)) }, ;
      { "UPPER('abc')", Upper("abc") }, ;
      { "LOWER('ABC')", Lower("ABC") }, ;
      { "TRIM('ab  ')", Trim("ab  ") }, ;
      { "LTRIM('  ab')", LTrim("  ab") }, ;
      { "REPLICATE('ab', 3)", Replicate("ab", 3) }, ;
      { "SPACE(2)", Space(2) }, ;
      { "ASC('A')", Asc("A") }, ;
      { "CHR(66)", Chr(66) }, ;
      { "LEN({1, 2, 3})", Len({1, 2, 3}) }, ;
      { "DOW(d)", DoW(d) }, ;
      { "CDOW(d)", CDoW(d) }, ;
      { "CMONTH(d)", CMonth(d) }, ;
      { "DAY(d)", Day(d) }, ;
      { "MONTH(d)", Month(d) }, ;
      { "YEAR(d)", Year(d) }, ;
      { "DTOC(d)", DToC(d) }, ;
      { "VALTYPE(d)", ValType(d) }, ;
      { "2 ^ 10", 2 ^ 10 }, ;
      { "7 % 3", 7 % 3 }, ;
      { "EOF()", EOF() }, ;
      { "BOF()", BOF() }, ;
      { "FOUND()", Found() }, ;
      { "DELETED()", Deleted() }, ;
      { "RLOCK()", RLock() }, ;
      { "FLOCK()", FLock() }, ;
      { "LASTREC()", LastRec() }, ;
      { "RECNO()", RecNo() } }

   FOR i := 1 TO Len(aCases)
      ? aCases[i, 1] + " [" + Shown(aCases[i, 2]) + "]"
   NEXT
RETURN

STATIC FUNCTION Shown(x)
   DO CASE
   CASE ValType(x) == "N"
      RETURN Str(x)
   CASE ValType(x) == "L"
      RETURN IIF(x, ".T.", ".F.")
   ENDCASE
RETURN x
