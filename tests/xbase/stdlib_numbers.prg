// The numeric, date, value and process functions, then their argument errors.

PROCEDURE Main()
   LOCAL d, n, bOld

   Show("mod", MOD(7, 3))
   Show("mod negative", MOD(-1, 3))
   Show("mod negative divisor", MOD(1, -3))
   Show("mod fraction", MOD(5.5, 2))
   Show("abs", ABS(-4))
   Show("int", INT(-3.7))
   Show("round", ROUND(2.345, 2))
   Show("round tens", ROUND(1250, -2))
   Show("max", MAX(1, 2.5))
   Show("min dates", MIN(STOD("20240102"), STOD("20240101")))
   Show("sqrt", SQRT(16))
   Show("sqrt negative", SQRT(-4))
   Show("exp log", ROUND(LOG(EXP(2)), 4))
   Show("val", VAL("12.5"))
   Show("str", STR(3.14159, 5, 2))
   Show("str width", STR(7, 0))
   d := STOD("20240315")
   Show("stod", d)
   Show("stod invalid", EMPTY(STOD("20241301")))
   Show("stod none", EMPTY(STOD()))
   Show("dtos", DTOS(d))
   Show("dtoc", DTOC(d))
   Show("ctod", DTOS(CTOD("03/15/24")))
   Show("year month day", STR(YEAR(d), 4) + STR(MONTH(d), 3) + STR(DAY(d), 3))
   Show("dow", DOW(d))
   Show("cdow", CDOW(d))
   Show("cmonth", CMONTH(d))
   Show("dtos empty", DTOS(STOD("")))
   Show("time length", LEN(TIME()))
   Show("seconds", SECONDS() >= 0)
   Show("date", VALTYPE(DATE()))
   Show("do mod", DO("MOD", 10, 4))
   Show("do round", DO("ROUND", 1.5, 0))
   Show("do year", DO("YEAR", d))

   Show("empty blank", EMPTY("  " + CHR(9)))
   Show("empty block", EMPTY({|| NIL}))
   Show("empty array", EMPTY({}))
   Show("valtype", VALTYPE(1) + VALTYPE("a") + VALTYPE(.T.) + VALTYPE(d) + VALTYPE({}) + ;
        VALTYPE({|| 1}) + VALTYPE(NIL))
   Show("transform", TRANSFORM(1234.5, "9,999.99"))
   Show("do block", DO({|x, y| x * y}, 6, 7))
   n := 1
   DO("BUMP", @n)
   Show("do by reference", n)
   Show("eval", EVAL({|x| x + 1}, 1))
   Show("procname", ProcnameHere())
   Show("procname in block", EVAL({|| PROCNAME(0)}))
   Show("procname caller", Caller())
   Show("procline", PROCLINE() > 0)
   Show("getenv", GETENV("TARN_SURELY_UNSET_VARIABLE"))
   Show("version", VERSION())
   Show("os", LEN(OS()) > 0)

   bOld := ERRORBLOCK({|e| Describe(e)})
   Show("mod('a', 1)", MOD("a", 1))
   Show("mod(1, 0)", MOD(1, 0))
   Show("abs('a')", ABS("a"))
   Show("round(1)", DO("ROUND", 1))
   Show("max(1, 'a')", MAX(1, "a"))
   Show("stod(1)", STOD(1))
   Show("dtos('a')", DTOS("a"))
   Show("year(1)", YEAR(1))
   Show("cdow(1)", CDOW(1))
   Show("str('a')", STR("a"))
   Show("val(1)", VAL(1))
   Show("transform({})", TRANSFORM({}, "X"))
   Show("do(1)", DO(1))
   Show("do('NO_SUCH_FUNCTION')", DO("NO_SUCH_FUNCTION"))
   Show("getenv(1)", GETENV(1))
   Show("procname('a')", PROCNAME("a"))
   Show("procline('a')", PROCLINE("a"))
   Show("do mod(1, 0)", DO("MOD", 1, 0))
   ERRORBLOCK(bOld)
RETURN

FUNCTION Bump(n)
   n += 10
RETURN NIL

STATIC FUNCTION ProcnameHere()
RETURN PROCNAME()

STATIC FUNCTION Caller()
RETURN PROCNAME(1)

STATIC FUNCTION Describe(e)
RETURN e:subsystem + "/" + LTRIM(STR(e:gencode)) + "/" + LTRIM(STR(e:subcode)) + " " + e:operation

STATIC PROCEDURE Show(cLabel, x)
   ? cLabel + ": " + AsText(x)
RETURN

STATIC FUNCTION AsText(x)
   DO CASE
   CASE VALTYPE(x) == "C"
      RETURN "[" + x + "]"
   CASE VALTYPE(x) == "N"
      RETURN LTRIM(STR(x))
   CASE VALTYPE(x) == "L"
      RETURN IIF(x, ".T.", ".F.")
   CASE VALTYPE(x) == "D"
      RETURN "d" + DTOS(x)
   ENDCASE
RETURN "NIL"
