// Tables of cases, each run every way it can be: as compiled code, as macro text
// and, when the case is one call, through DO() (the library's function of that
// name). Only mismatches are printed, then one count line per table, so the in-line
// opcodes, the macro compiler and the functions called by name cannot drift apart.
// Runs one case every way it can be run; answers the number of mismatches.
FUNCTION CaseCheck(aCase, nRun)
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
