// Comparisons of character values and the case mappings as a table of cases: each case is run as compiled
// code and as macro text (a block made from the text). Only mismatches are printed, then one count line.
PROCEDURE Main()
   LOCAL aCases, i, nFail := 0, nRun := 0

   aCases := { ;
      { '"a" < "B"', {|| "a" < "B" }, "L:.F." }, ;
      { '"B" < "a"', {|| "B" < "a" }, "L:.T." }, ;
      { '"A" < "B"', {|| "A" < "B" }, "L:.T." }, ;
      { '"Z" < "a"', {|| "Z" < "a" }, "L:.T." }, ;
      { '"a" < "b"', {|| "a" < "b" }, "L:.T." }, ;
      { '"ab" < "aB"', {|| "ab" < "aB" }, "L:.F." }, ;
      { '"aB" < "ab"', {|| "aB" < "ab" }, "L:.T." }, ;
      { '"Ñ" > "N"', {|| "Ñ" > "N" }, "L:.T." }, ;
      { '"Ñ" < "O"', {|| "Ñ" < "O" }, "L:.T." }, ;
      { '"Ñandú" > "Nzzz"', {|| "Ñandú" > "Nzzz" }, "L:.T." }, ;
      { '"Ñzzz" < "Oa"', {|| "Ñzzz" < "Oa" }, "L:.T." }, ;
      { '"ñ" > "n"', {|| "ñ" > "n" }, "L:.T." }, ;
      { '"ñ" < "o"', {|| "ñ" < "o" }, "L:.T." }, ;
      { '"ña" > "nz"', {|| "ña" > "nz" }, "L:.T." }, ;
      { '"ñz" < "oa"', {|| "ñz" < "oa" }, "L:.T." }, ;
      { '"O" < "n"', {|| "O" < "n" }, "L:.T." }, ;
      { '"ñ" > "Ñ"', {|| "ñ" > "Ñ" }, "L:.T." }, ;
      { '"Á" = "A"', {|| "Á" = "A" }, "L:.T." }, ;
      { '"Á" == "A"', {|| "Á" == "A" }, "L:.F." }, ;
      { '"Ábaco" < "B"', {|| "Ábaco" < "B" }, "L:.T." }, ;
      { '"canción" = "cancion"', {|| "canción" = "cancion" }, "L:.T." }, ;
      { '"canción" == "cancion"', {|| "canción" == "cancion" }, "L:.F." }, ;
      { '"é" = "e"', {|| "é" = "e" }, "L:.T." }, ;
      { '"É" < "F"', {|| "É" < "F" }, "L:.T." }, ;
      { '"ü" = "u"', {|| "ü" = "u" }, "L:.T." }, ;
      { '"Ç" > "Z"', {|| "Ç" > "Z" }, "L:.T." }, ;
      { '"ç" > "z"', {|| "ç" > "z" }, "L:.T." }, ;
      { '"Æ" > "Z"', {|| "Æ" > "Z" }, "L:.T." }, ;
      { '"Ø" > "Æ"', {|| "Ø" > "Æ" }, "L:.T." }, ;
      { '"ÿ" = "y"', {|| "ÿ" = "y" }, "L:.T." }, ;
      { '"ð" > "ñ"', {|| "ð" > "ñ" }, "L:.T." }, ;
      { '"1" < "A"', {|| "1" < "A" }, "L:.T." }, ;
      { '" " < "a"', {|| " " < "a" }, "L:.T." }, ;
      { '"B" > "À"', {|| "B" > "À" }, "L:.T." }, ;
      { '"abc" >= "ab"', {|| "abc" >= "ab" }, "L:.T." }, ;
      { '"abc" > "ab"', {|| "abc" > "ab" }, "L:.F." }, ;
      { '"abc" <= "ab"', {|| "abc" <= "ab" }, "L:.T." }, ;
      { '"ab" <= "abc"', {|| "ab" <= "abc" }, "L:.T." }, ;
      { '"ab" >= "abc"', {|| "ab" >= "abc" }, "L:.F." }, ;
      { '"ABC" = "AB"', {|| "ABC" = "AB" }, "L:.T." }, ;
      { '"AB" = "ABC"', {|| "AB" = "ABC" }, "L:.F." }, ;
      { '"AB" < "ABC"', {|| "AB" < "ABC" }, "L:.T." }, ;
      { '"ABC" > "AB"', {|| "ABC" > "AB" }, "L:.F." }, ;
      { '"abc" = ""', {|| "abc" = "" }, "L:.T." }, ;
      { '"" = "abc"', {|| "" = "abc" }, "L:.F." }, ;
      { '"" < "abc"', {|| "" < "abc" }, "L:.T." }, ;
      { '"abc" < ""', {|| "abc" < "" }, "L:.F." }, ;
      { '"" = ""', {|| "" = "" }, "L:.T." }, ;
      { '"" == ""', {|| "" == "" }, "L:.T." }, ;
      { '"abc" <> ""', {|| "abc" <> "" }, "L:.F." }, ;
      { '"" <> "abc"', {|| "" <> "abc" }, "L:.T." }, ;
      { '"abc" == "abc"', {|| "abc" == "abc" }, "L:.T." }, ;
      { '"abc" == "abc "', {|| "abc" == "abc " }, "L:.F." }, ;
      { '"abc" == "ab"', {|| "abc" == "ab" }, "L:.F." }, ;
      { '"a" == "A"', {|| "a" == "A" }, "L:.F." }, ;
      { '"abc" <> "ab"', {|| "abc" <> "ab" }, "L:.F." }, ;
      { '"ab" <> "abc"', {|| "ab" <> "abc" }, "L:.T." }, ;
      { '"abc" != "ab"', {|| "abc" != "ab" }, "L:.F." }, ;
      { '"abc" # "abd"', {|| "abc" # "abd" }, "L:.T." }, ;
      { '"abc" <= "abd"', {|| "abc" <= "abd" }, "L:.T." }, ;
      { '"abd" >= "abc"', {|| "abd" >= "abc" }, "L:.T." }, ;
      { '"abc " = "abc"', {|| "abc " = "abc" }, "L:.T." }, ;
      { '"abc" = "abc "', {|| "abc" = "abc " }, "L:.F." }, ;
      { '"A" $ "BAC"', {|| "A" $ "BAC" }, "L:.T." }, ;
      { "UPPER('ñandú')", {|| UPPER('ñandú') }, "C:ÑANDÚ" }, ;
      { "LOWER('ÑANDÚ')", {|| LOWER('ÑANDÚ') }, "C:ñandú" }, ;
      { "UPPER('àéíóúüç')", {|| UPPER('àéíóúüç') }, "C:ÀÉÍÓÚÜÇ" }, ;
      { "LOWER('ÀÉÍÓÚÜÇ')", {|| LOWER('ÀÉÍÓÚÜÇ') }, "C:àéíóúüç" }, ;
      { "UPPER('ðÿ÷µß')", {|| UPPER('ðÿ÷µß') }, "C:ðÿ÷µß" }, ;
      { "LOWER('Ðß×¤Æ')", {|| LOWER('Ðß×¤Æ') }, "C:Ðß×¤æ" }, ;
      { "LOWER('Ð') == 'Ð'", {|| LOWER('Ð') == 'Ð' }, "L:.T." }, ;
      { "UPPER('þø') == 'ÞØ'", {|| UPPER('þø') == 'ÞØ' }, "L:.T." }, ;
      { 'Joined(ASORT({"o", "ñ", "n", "Ñ", "N", "O"}))', {|| Joined(ASORT({"o", "ñ", "n", "Ñ", "N", "O"})) }, "C:N Ñ O n ñ o" }, ;
      { 'Joined(ASORT({"b", "Á", "a", "B", "Ç", "Z"}))', {|| Joined(ASORT({"b", "Á", "a", "B", "Ç", "Z"})) }, "C:Á B Z a b Ç" }, ;
      { 'Joined(ASORT({"ab", "abc", "a", ""}))', {|| Joined(ASORT({"ab", "abc", "a", ""})) }, "C: a ab abc" } }

   FOR i := 1 TO LEN(aCases)
      nFail += Check(aCases[i], @nRun)
   NEXT
   ? "lib_collation:", LTRIM(STR(nRun)), "checks,", LTRIM(STR(nFail)), "mismatches"
RETURN

FUNCTION Joined(a)
   LOCAL c := "", i
   FOR i := 1 TO LEN(a)
      c += IIF(i > 1, " ", "") + a[i]
   NEXT
RETURN c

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
   // an = comparison is not a macro expression on its own, only inside a block
   cGot := Attempt({|| EVAL(&("{|| " + cText + " }")) })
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
