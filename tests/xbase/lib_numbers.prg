// Numbers and their text as tables of cases: each case is run as compiled code, as
// macro text and, when it is a call, through DO() (the library's function of that
// name). Only mismatches are printed, then the display widths, then one count line.
PROCEDURE Main()
   LOCAL aCases, i, n, nFail := 0, nRun := 0

   aCases := { ;
      { "STR(5)", {|| STR(5) }, "C:         5" }, ;
      { "STR(-5)", {|| STR(-5) }, "C:        -5" }, ;
      { "STR(123456789)", {|| STR(123456789) }, "C: 123456789" }, ;
      { "STR(1234567890)", {|| STR(1234567890) }, "C: 1234567890" }, ;
      { "STR(3.14159)", {|| STR(3.14159) }, "C:         3.14159" }, ;
      { "STR(10 / 4)", {|| STR(10 / 4) }, "C:         2.50" }, ;
      { "STR(-10 / 4)", {|| STR(-10 / 4) }, "C:           -2.50" }, ;
      { "STR(LEN('abc'))", {|| STR(LEN('abc')) }, "C:         3" }, ;
      { "STR(YEAR(STOD('20261221')))", {|| STR(YEAR(STOD('20261221'))) }, "C: 2026" }, ;
      { "STR(1000000000 * 3)", {|| STR(1000000000 * 3) }, "C:          3000000000" }, ;
      { "STR(7, 0)", {|| STR(7, 0) }, "C:         7" }, ;
      { "STR(7, -1)", {|| STR(7, -1) }, "C:         7" }, ;
      { "STR(7, 3)", {|| STR(7, 3) }, "C:  7" }, ;
      { "STR(123456, 4)", {|| STR(123456, 4) }, "C:****" }, ;
      { "STR(1000000000000, 10)", {|| STR(1000000000000, 10) }, "C:**********" }, ;
      { "STR(1000000000000, 20)", {|| STR(1000000000000, 20) }, "C:       1000000000000" }, ;
      { "STR(1234567890123, 14)", {|| STR(1234567890123, 14) }, "C: 1234567890123" }, ;
      { "STR(2.5, 3)", {|| STR(2.5, 3) }, "C:  3" }, ;
      { "STR(-2.5, 3)", {|| STR(-2.5, 3) }, "C: -3" }, ;
      { "STR(-0.5, 3)", {|| STR(-0.5, 3) }, "C: -1" }, ;
      { "STR(0.4, 3)", {|| STR(0.4, 3) }, "C:  0" }, ;
      { "STR(3.14159, 8, 2)", {|| STR(3.14159, 8, 2) }, "C:    3.14" }, ;
      { "STR(3.14159, 5, 2)", {|| STR(3.14159, 5, 2) }, "C: 3.14" }, ;
      { "STR(-0.5, 5, 1)", {|| STR(-0.5, 5, 1) }, "C: -0.5" }, ;
      { "STR(-0.004, 6, 2)", {|| STR(-0.004, 6, 2) }, "C: -0.00" }, ;
      { "STR(0.125, 5, 2)", {|| STR(0.125, 5, 2) }, "C: 0.13" }, ;
      { "STR(9.875, 5, 2)", {|| STR(9.875, 5, 2) }, "C: 9.88" }, ;
      { "STR(9.996, 6, 2)", {|| STR(9.996, 6, 2) }, "C: 10.00" }, ;
      { "STR(-1.25, 6, 1)", {|| STR(-1.25, 6, 1) }, "C:  -1.3" }, ;
      { "STR(12.5, 4, 2)", {|| STR(12.5, 4, 2) }, "C:****" }, ;
      { "STR(1.5, 4, 9)", {|| STR(1.5, 4, 9) }, "C:****" }, ;
      { "STR(1.5, 6, 9)", {|| STR(1.5, 6, 9) }, "C:******" }, ;
      { "STR(2, 5, -1)", {|| STR(2, 5, -1) }, "C:    2" }, ;
      { "STR(7, 0, 2)", {|| STR(7, 0, 2) }, "C:      7.00" }, ;
      { "STR('a')", {|| STR('a') }, "E:BASE/1099" }, ;
      { "STR(1, 'a')", {|| STR(1, 'a') }, "E:BASE/1099" }, ;
      { "VAL('12.5')", {|| VAL('12.5') }, "N:12.5" }, ;
      { "VAL('  -12.50')", {|| VAL('  -12.50') }, "N:  -12.50" }, ;
      { "VAL('1e5')", {|| VAL('1e5') }, "N:         1" }, ;
      { "VAL('+5')", {|| VAL('+5') }, "N:         0" }, ;
      { "VAL('42')", {|| VAL('42') }, "N:        42" }, ;
      { "VAL('')", {|| VAL('') }, "N:         0" }, ;
      { "VAL('abc')", {|| VAL('abc') }, "N:         0" }, ;
      { "VAL('12.')", {|| VAL('12.') }, "N:        12" }, ;
      { "VAL('1234567890')", {|| VAL('1234567890') }, "N:1234567890" }, ;
      { "VAL(' 3.25xyz')", {|| VAL(' 3.25xyz') }, "N: 3.25000" }, ;
      { "VAL('1.5.3')", {|| VAL('1.5.3') }, "N:1.500" }, ;
      { "VAL(CHR(9) + '7')", {|| VAL(CHR(9) + '7') }, "N:         7" }, ;
      { "VAL('- 7')", {|| VAL('- 7') }, "N:         0" }, ;
      { "LTRIM(STR(VAL(REPLICATE('1', 64))))", ;
        {|| LTRIM(STR(VAL(REPLICATE('1', 64)))) }, "C:0" }, ;
      { "VAL(REPLICATE('1', 63)) > 0", {|| VAL(REPLICATE('1', 63)) > 0 }, "L:.T." }, ;
      { "VAL(1)", {|| VAL(1) }, "E:BASE/1098" }, ;
      { "ROUND(2.5, 0)", {|| ROUND(2.5, 0) }, "N:         3" }, ;
      { "ROUND(-2.5, 0)", {|| ROUND(-2.5, 0) }, "N:         -3" }, ;
      { "ROUND(1.2345, 2)", {|| ROUND(1.2345, 2) }, "N:         1.23" }, ;
      { "ROUND(-1.0625, 3)", {|| ROUND(-1.0625, 3) }, "N:            -1.063" }, ;
      { "ROUND(1250, -2)", {|| ROUND(1250, -2) }, "N:      1300" }, ;
      { "ROUND(-1250, -2)", {|| ROUND(-1250, -2) }, "N:      -1300" }, ;
      { "ROUND(1.5, -1)", {|| ROUND(1.5, -1) }, "N:         0" }, ;
      { "ROUND(0, 2)", {|| ROUND(0, 2) }, "N:         0.00" }, ;
      { "ROUND(7, 1)", {|| ROUND(7, 1) }, "N:         7.0" }, ;
      { "ROUND(10 / 3, 1)", {|| ROUND(10 / 3, 1) }, "N:         3.3" }, ;
      { "ROUND('a', 1)", {|| ROUND('a', 1) }, "E:BASE/1094" }, ;
      { "ROUND(1, 'a')", {|| ROUND(1, 'a') }, "E:BASE/1094" }, ;
      { "INT(7.9)", {|| INT(7.9) }, "N:         7" }, ;
      { "INT(-7.9) == -7", {|| INT(-7.9) == -7 }, "L:.T." }, ;
      { "INT(0.29 * 100)", {|| INT(0.29 * 100) }, "N:        29" }, ;
      { "INT(7)", {|| INT(7) }, "N:         7" }, ;
      { "INT(10 / 4)", {|| INT(10 / 4) }, "N:         2" }, ;
      { "INT('a')", {|| INT('a') }, "E:BASE/1090" }, ;
      { "7 - 1", {|| 7 - 1 }, "N:         6" }, ;
      { "1 + 0.5", {|| 1 + 0.5 }, "N:         1.5" }, ;
      { "2 * 3.25", {|| 2 * 3.25 }, "N:         6.50" }, ;
      { "1.5 * 1.25", {|| 1.5 * 1.25 }, "N:         1.875" }, ;
      { "1 / 3", {|| 1 / 3 }, "N:         0.33" }, ;
      { "-1 / 3", {|| -1 / 3 }, "N:           -0.33" }, ;
      { "2 ^ 10", {|| 2 ^ 10 }, "N:      1024.00" }, ;
      { "7 % 3", {|| 7 % 3 }, "N:         1.00" }, ;
      { "SQRT(16)", {|| SQRT(16) }, "N:         4.00" }, ;
      { "0.1 + 0.2", {|| 0.1 + 0.2 }, "N:         0.3" }, ;
      { "1.25 - 0.5", {|| 1.25 - 0.5 }, "N:         0.75" }, ;
      { "1000000000 * 3", {|| 1000000000 * 3 }, "N:          3000000000" }, ;
      { "-5", {|| -5 }, "N:        -5" }, ;
      { "32768", {|| 32768 }, "N:     32768" }, ;
      { "1234567890", {|| 1234567890 }, "N: 1234567890" }, ;
      { "1.5", {|| 1.5 }, "N:         1.5" }, ;
      { "12345678901.5", {|| 12345678901.5 }, "N:12345678901.5" }, ;
      { "-(0.5 + 0)", {|| -(0.5 + 0) }, "N:          -0.5" } }

   FOR i := 1 TO LEN(aCases)
      nFail += Check(aCases[i], @nRun)
   NEXT

   // Integer sums that leave the 32-bit range become doubles with the decimals setting.
   n := 30000
   FOR i := 1 TO 17
      n := n + n
   NEXT
   ? "[", n, "]"
   n := -30000
   FOR i := 1 TO 17
      n := n + n
   NEXT
   ? "[", n, "]"

   // Display widths of computed values.
   ? "[", 7 - 1, "]", "[", 1 / 3, "]", "[", -1 / 3, "]", "[", ROUND(-2.5, 0), "]"
   ? "[", 2 * 3.25, "]", "[", LEN("abc"), "]", "[", VAL("  -12.50"), "]", "[", YEAR(DATE()) > 2000, "]"
   ? "[", STR(3.14159, 5, 2), "]", "[", DAY(STOD("20261221")), "]", "[", DOW(STOD("20261221")), "]"
   ? "lib_numbers:", LTRIM(STR(nRun)), "checks,", LTRIM(STR(nFail)), "mismatches"
RETURN

// Runs one case every way it can be run; answers the number of mismatches.
STATIC FUNCTION Check(aCase, nRun)
   LOCAL cText := aCase[1], cWant := aCase[3], cGot, cCall, nFail := 0

   nRun++
   cGot := Attempt(aCase[2])
   IF !(cGot == cWant)
      ? "compiled", cText, "got [" + cGot + "] want [" + cWant + "]"
      nFail++
   ENDIF
   nRun++
   cGot := Attempt({|| &(cText) })
   IF !(cGot == cWant)
      ? "macro", cText, "got [" + cGot + "] want [" + cWant + "]"
      nFail++
   ENDIF
   cCall := ViaDo(cText)
   IF cCall != NIL
      nRun++
      cGot := Attempt({|| &(cCall) })
      IF !(cGot == cWant)
         ? "native", cCall, "got [" + cGot + "] want [" + cWant + "]"
         nFail++
      ENDIF
   ENDIF
RETURN nFail

// NAME(args) as DO('NAME', args); NIL when the text is not one call.
STATIC FUNCTION ViaDo(cText)
   LOCAL n := AT("(", cText), cName, i, nDepth := 0, c, cQuote := ""
   IF n < 2 .OR. !(RIGHT(cText, 1) == ")")
      RETURN NIL
   ENDIF
   cName := LEFT(cText, n - 1)
   IF ASC(cName) < 65 .OR. ASC(cName) > 90 .OR. !(UPPER(cName) == cName) .OR. " " $ cName
      RETURN NIL
   ENDIF
   FOR i := n TO LEN(cText)
      c := SUBSTR(cText, i, 1)
      IF !(cQuote == "")
         IF c == cQuote
            cQuote := ""
         ENDIF
      ELSEIF c == "'" .OR. c == '"'
         cQuote := c
      ELSEIF c == "("
         nDepth++
      ELSEIF c == ")"
         nDepth--
         IF nDepth == 0 .AND. i < LEN(cText)
            RETURN NIL
         ENDIF
      ENDIF
   NEXT
   IF SUBSTR(cText, n + 1) == ")"
      RETURN "DO('" + cName + "')"
   ENDIF
RETURN "DO('" + cName + "', " + SUBSTR(cText, n + 1)

// The value of the block as type letter and text; an error as E:subsystem/subcode.
STATIC FUNCTION Attempt(bCase)
   LOCAL bOld := ERRORBLOCK({|e| BREAK(e) }), x, r
   BEGIN SEQUENCE
      x := Shown(EVAL(bCase))
   RECOVER USING r
      x := "E:" + r:SubSystem + "/" + LTRIM(STR(r:SubCode))
   END SEQUENCE
   ERRORBLOCK(bOld)
RETURN x

STATIC FUNCTION Shown(x)
   DO CASE
   CASE VALTYPE(x) == "N"
      RETURN "N:" + STR(x)
   CASE VALTYPE(x) == "C"
      RETURN "C:" + x
   CASE VALTYPE(x) == "D"
      RETURN "D:" + DTOS(x)
   CASE VALTYPE(x) == "L"
      RETURN "L:" + IIF(x, ".T.", ".F.")
   ENDCASE
RETURN VALTYPE(x) + ":"
