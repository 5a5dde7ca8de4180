// TRANSFORM as a table of cases: each case is run as compiled code, as macro text and,
// when it is a call, through DO() (the library's function of that name). Only
// mismatches are printed, then one count line.
PROCEDURE Main()
   LOCAL aCases, i, nFail := 0, nRun := 0

   aCases := { ;
      { "TRANSFORM(1234.5, '999,999.99')", {|| TRANSFORM(1234.5, '999,999.99') }, "C:  1,234.50" }, ;
      { "TRANSFORM(-12.5, '999,999.99')", {|| TRANSFORM(-12.5, '999,999.99') }, "C:    -12.50" }, ;
      { "TRANSFORM(-123.45, '9,999.99')", {|| TRANSFORM(-123.45, '9,999.99') }, "C: -123.45" }, ;
      { "TRANSFORM(12, '**99')", {|| TRANSFORM(12, '**99') }, "C:**12" }, ;
      { "TRANSFORM(5551234, '@R 999-9999')", {|| TRANSFORM(5551234, '@R 999-9999') }, "C:555-1234" }, ;
      { "TRANSFORM(5551234, '@r 999-9999')", {|| TRANSFORM(5551234, '@r 999-9999') }, "C:555-1234" }, ;
      { "TRANSFORM(1234567, '9,999,999')", {|| TRANSFORM(1234567, '9,999,999') }, "C:1,234,567" }, ;
      { "TRANSFORM(123, '9,999')", {|| TRANSFORM(123, '9,999') }, "C:  123" }, ;
      { "TRANSFORM(123, '*,***')", {|| TRANSFORM(123, '*,***') }, "C:**123" }, ;
      { "TRANSFORM(123, '$,$$$')", {|| TRANSFORM(123, '$,$$$') }, "C:$ 123" }, ;
      { "TRANSFORM(1234, '$$$$$$')", {|| TRANSFORM(1234, '$$$$$$') }, "C:$$1234" }, ;
      { "TRANSFORM(-1234, '99,999')", {|| TRANSFORM(-1234, '99,999') }, "C:-1,234" }, ;
      { "TRANSFORM(-123, '$,999')", {|| TRANSFORM(-123, '$,999') }, "C: -123" }, ;
      { "TRANSFORM(-12, '99,999')", {|| TRANSFORM(-12, '99,999') }, "C:   -12" }, ;
      { "TRANSFORM(12345, '999')", {|| TRANSFORM(12345, '999') }, "C:***" }, ;
      { "TRANSFORM(-5, '999')", {|| TRANSFORM(-5, '999') }, "C: -5" }, ;
      { "TRANSFORM(5, '999.99')", {|| TRANSFORM(5, '999.99') }, "C:  5.00" }, ;
      { "TRANSFORM(3.14159, '9.9')", {|| TRANSFORM(3.14159, '9.9') }, "C:3.1" }, ;
      { "TRANSFORM(0.5, '.99')", {|| TRANSFORM(0.5, '.99') }, "C:.50" }, ;
      { "TRANSFORM(0, '.99')", {|| TRANSFORM(0, '.99') }, "C:.00" }, ;
      { "TRANSFORM(1.5, '.99')", {|| TRANSFORM(1.5, '.99') }, "C:.**" }, ;
      { "TRANSFORM(5, '99 kg')", {|| TRANSFORM(5, '99 kg') }, "C: 5 kg" }, ;
      { "TRANSFORM(1234.5, '')", {|| TRANSFORM(1234.5, '') }, "C:      1234.5" }, ;
      { "TRANSFORM(1234.5, NIL)", {|| TRANSFORM(1234.5, NIL) }, "C:      1234.5" }, ;
      { "TRANSFORM(10 / 4, '')", {|| TRANSFORM(10 / 4, '') }, "C:         2.50" }, ;
      { "TRANSFORM(7, '')", {|| TRANSFORM(7, '') }, "C:         7" }, ;
      { "TRANSFORM(7, '@!')", {|| TRANSFORM(7, '@!') }, "C:         7" }, ;
      { "TRANSFORM(0, '@Z 999')", {|| TRANSFORM(0, '@Z 999') }, "C:   " }, ;
      { "TRANSFORM(0, '@Z 9.99')", {|| TRANSFORM(0, '@Z 9.99') }, "C:    " }, ;
      { "TRANSFORM(0, '@C 999')", {|| TRANSFORM(0, '@C 999') }, "C:  0" }, ;
      { "TRANSFORM(5, '@C 999')", {|| TRANSFORM(5, '@C 999') }, "C:  5 CR" }, ;
      { "TRANSFORM(-5, '@C 999')", {|| TRANSFORM(-5, '@C 999') }, "C: -5" }, ;
      { "TRANSFORM(-5, '@X 999')", {|| TRANSFORM(-5, '@X 999') }, "C:  5 DB" }, ;
      { "TRANSFORM(5, '@X 999')", {|| TRANSFORM(5, '@X 999') }, "C:  5" }, ;
      { "TRANSFORM(5, '@CX 999')", {|| TRANSFORM(5, '@CX 999') }, "C:  5 CR" }, ;
      { "TRANSFORM(-5, '@CX 999')", {|| TRANSFORM(-5, '@CX 999') }, "C:  5 DB" }, ;
      { "TRANSFORM(-5, '@( 999')", {|| TRANSFORM(-5, '@( 999') }, "C:( 5)" }, ;
      { "TRANSFORM(-5, '@( 9999')", {|| TRANSFORM(-5, '@( 9999') }, "C:(  5)" }, ;
      { "TRANSFORM(-5, '@) 999')", {|| TRANSFORM(-5, '@) 999') }, "C: (5)" }, ;
      { "TRANSFORM(-5, '@) 9999')", {|| TRANSFORM(-5, '@) 9999') }, "C:  (5)" }, ;
      { "TRANSFORM(5, '@( 999')", {|| TRANSFORM(5, '@( 999') }, "C:  5" }, ;
      { "TRANSFORM(5, '@B 999')", {|| TRANSFORM(5, '@B 999') }, "C:5  " }, ;
      { "TRANSFORM(-5, '@B 999')", {|| TRANSFORM(-5, '@B 999') }, "C:-5 " }, ;
      { "TRANSFORM(1234.5, '@E 999,999.99')", {|| TRANSFORM(1234.5, '@E 999,999.99') }, "C:  1.234,50" }, ;
      { "TRANSFORM(1.5, '@E 9.99')", {|| TRANSFORM(1.5, '@E 9.99') }, "C:1,50" }, ;
      { "TRANSFORM(1.5, '@E')", {|| TRANSFORM(1.5, '@E') }, "C:         1,5" }, ;
      { "TRANSFORM(1234, '@R 9,999')", {|| TRANSFORM(1234, '@R 9,999') }, "C:1,234" }, ;
      { "TRANSFORM(1234, '@R 99-99')", {|| TRANSFORM(1234, '@R 99-99') }, "C:12-34" }, ;
      { "TRANSFORM(-123, '@( 9,999')", {|| TRANSFORM(-123, '@( 9,999') }, "C:( 123)" }, ;
      { "TRANSFORM(-123, '@) 9,999')", {|| TRANSFORM(-123, '@) 9,999') }, "C: (123)" }, ;
      { "TRANSFORM(-1234.5, '@X 9,999.99')", {|| TRANSFORM(-1234.5, '@X 9,999.99') }, "C:1,234.50 DB" }, ;
      { "TRANSFORM(1234.5, '@C $$,$$$.99')", {|| TRANSFORM(1234.5, '@C $$,$$$.99') }, "C:$1,234.50 CR" }, ;
      { "TRANSFORM(12.5, '@E $$,$$$.99')", {|| TRANSFORM(12.5, '@E $$,$$$.99') }, "C:$$ $12,50" }, ;
      { "TRANSFORM(0.25, '@Z .99')", {|| TRANSFORM(0.25, '@Z .99') }, "C:.25" }, ;
      { "TRANSFORM(-0.5, '@( 9.99')", {|| TRANSFORM(-0.5, '@( 9.99') }, "C:(.50)" }, ;
      { "LEN(TRANSFORM(12, '@S5 999'))", {|| LEN(TRANSFORM(12, '@S5 999')) }, "N:         5" }, ;
      { "ASC(RIGHT(TRANSFORM(12, '@S5 999'), 1))", {|| ASC(RIGHT(TRANSFORM(12, '@S5 999'), 1)) }, "N:         0" }, ;
      { "LEFT(TRANSFORM(12, '@S5 999'), 3)", {|| LEFT(TRANSFORM(12, '@S5 999'), 3) }, "C: 12" }, ;
      { "TRANSFORM(12, '@S2 999')", {|| TRANSFORM(12, '@S2 999') }, "C: 12" }, ;
      { "TRANSFORM(12, '@AK 999')", {|| TRANSFORM(12, '@AK 999') }, "C: 12" }, ;
      { "LEN(TRANSFORM(123, REPLICATE('9', 70)))", {|| LEN(TRANSFORM(123, REPLICATE('9', 70))) }, "N:        70" }, ;
      { "TRANSFORM(.T., 'Y')", {|| TRANSFORM(.T., 'Y') }, "C:Y" }, ;
      { "TRANSFORM(.F., 'Y')", {|| TRANSFORM(.F., 'Y') }, "C:N" }, ;
      { "TRANSFORM(.T., 'L')", {|| TRANSFORM(.T., 'L') }, "C:T" }, ;
      { "TRANSFORM(.F., 'L')", {|| TRANSFORM(.F., 'L') }, "C:F" }, ;
      { "TRANSFORM(.T., '#')", {|| TRANSFORM(.T., '#') }, "C:T" }, ;
      { "TRANSFORM(.T., '')", {|| TRANSFORM(.T., '') }, "C:T" }, ;
      { "TRANSFORM(.F., NIL)", {|| TRANSFORM(.F., NIL) }, "C:F" }, ;
      { "TRANSFORM(.T., 'X')", {|| TRANSFORM(.T., 'X') }, "C:X" }, ;
      { "TRANSFORM(.T., '@R [L]')", {|| TRANSFORM(.T., '@R [L]') }, "C:[T]" }, ;
      { "TRANSFORM(.F., '@R LL')", {|| TRANSFORM(.F., '@R LL') }, "C:F " }, ;
      { "TRANSFORM(STOD('20261225'), '')", {|| TRANSFORM(STOD('20261225'), '') }, "C:12/25/26" }, ;
      { "TRANSFORM(STOD('20261225'), '99.99.99')", {|| TRANSFORM(STOD('20261225'), '99.99.99') }, "C:12/25/26" }, ;
      { "TRANSFORM(STOD('20261225'), '@E')", {|| TRANSFORM(STOD('20261225'), '@E') }, "C:25/12/26" }, ;
      { "TRANSFORM(STOD('20261225'), '@D')", {|| TRANSFORM(STOD('20261225'), '@D') }, "C:12/25/26" }, ;
      { "TRANSFORM(STOD('20261225'), '@D 9999')", {|| TRANSFORM(STOD('20261225'), '@D 9999') }, "C:12/25/26" }, ;
      { "TRANSFORM(STOD('20261225'), '@B')", {|| TRANSFORM(STOD('20261225'), '@B') }, "C:12/25/26" }, ;
      { "TRANSFORM(CTOD(''), '')", {|| TRANSFORM(CTOD(''), '') }, "C:  /  /  " }, ;
      { "TRANSFORM(CTOD(''), '@E')", {|| TRANSFORM(CTOD(''), '@E') }, "C:  /  /  " }, ;
      { "TRANSFORM('abc', '@!')", {|| TRANSFORM('abc', '@!') }, "C:ABC" }, ;
      { "TRANSFORM('abc', '')", {|| TRANSFORM('abc', '') }, "C:abc" }, ;
      { "TRANSFORM('abc', NIL)", {|| TRANSFORM('abc', NIL) }, "C:abc" }, ;
      { "TRANSFORM('abc', '!!!')", {|| TRANSFORM('abc', '!!!') }, "C:ABC" }, ;
      { "TRANSFORM('abc', '!XX')", {|| TRANSFORM('abc', '!XX') }, "C:Abc" }, ;
      { "TRANSFORM('abc', '@! XX')", {|| TRANSFORM('abc', '@! XX') }, "C:AB" }, ;
      { "TRANSFORM('abcdef', 'XXX')", {|| TRANSFORM('abcdef', 'XXX') }, "C:abc" }, ;
      { "TRANSFORM('abc', 'XXXXX')", {|| TRANSFORM('abc', 'XXXXX') }, "C:abc" }, ;
      { "TRANSFORM('abc', 'X-X')", {|| TRANSFORM('abc', 'X-X') }, "C:a-c" }, ;
      { "TRANSFORM('abc', '@R X-X-X')", {|| TRANSFORM('abc', '@R X-X-X') }, "C:a-b-c" }, ;
      { "TRANSFORM('abc', '@R XX-XX')", {|| TRANSFORM('abc', '@R XX-XX') }, "C:ab-c " }, ;
      { "TRANSFORM('abcdef', '@R XX-XX')", {|| TRANSFORM('abcdef', '@R XX-XX') }, "C:ab-cd" }, ;
      { "TRANSFORM('5551234', '@R 999-9999')", {|| TRANSFORM('5551234', '@R 999-9999') }, "C:555-1234" }, ;
      { "TRANSFORM('a1b2', '9#AN')", {|| TRANSFORM('a1b2', '9#AN') }, "C:a1b2" }, ;
      { "TRANSFORM('yes', 'Y')", {|| TRANSFORM('yes', 'Y') }, "C:Y" }, ;
      { "TRANSFORM('no', 'Y')", {|| TRANSFORM('no', 'Y') }, "C:N" }, ;
      { "TRANSFORM('s', 'Y')", {|| TRANSFORM('s', 'Y') }, "C:Y" }, ;
      { "TRANSFORM('ñandú', '@!')", {|| TRANSFORM('ñandú', '@!') }, "C:ÑANDÚ" }, ;
      { "TRANSFORM('hello', '@S3')", {|| TRANSFORM('hello', '@S3') }, "C:hello" }, ;
      { "LEN(TRANSFORM('ab', '@S4'))", {|| LEN(TRANSFORM('ab', '@S4')) }, "N:         4" }, ;
      { "TRANSFORM('12252026', '@D')", {|| TRANSFORM('12252026', '@D') }, "C:12/52/26" }, ;
      { "TRANSFORM('abc', '@E')", {|| TRANSFORM('abc', '@E') }, "C:ab/" }, ;
      { "TRANSFORM('122526', '@E')", {|| TRANSFORM('122526', '@E') }, "C:52/12/" }, ;
      { "TRANSFORM('12252026', '@R 99/99/9999')", {|| TRANSFORM('12252026', '@R 99/99/9999') }, "C:12/25/2026" }, ;
      { "LEN(TRANSFORM(REPLICATE('a', 100), '@!'))", {|| LEN(TRANSFORM(REPLICATE('a', 100), '@!')) }, "N:       100" }, ;
      { "RIGHT(TRANSFORM(REPLICATE('a', 100), '@!'), 2)", {|| RIGHT(TRANSFORM(REPLICATE('a', 100), '@!'), 2) }, "C:AA" }, ;
      { "TRANSFORM(NIL, 'X')", {|| TRANSFORM(NIL, 'X') }, "E:BASE/1122" }, ;
      { "TRANSFORM({}, 'X')", {|| TRANSFORM({}, 'X') }, "E:BASE/1122" }, ;
      { "TRANSFORM(1, 1)", {|| TRANSFORM(1, 1) }, "E:BASE/1122" }, ;
      { "TRANSFORM({|| 1}, '')", {|| TRANSFORM({|| 1}, '') }, "E:BASE/1122" } }

   FOR i := 1 TO LEN(aCases)
      nFail += Check(aCases[i], @nRun)
   NEXT
   ? "lib_transform:", LTRIM(STR(nRun)), "checks,", LTRIM(STR(nFail)), "mismatches"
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
