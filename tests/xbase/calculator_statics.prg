// A recursive-descent calculator, checked against the macro compiler
STATIC s_cText, s_nPos

PROCEDURE Main()
   LOCAL aCases := { "1+2*3", "(1+2)*3", "10/4", "2*(3+4)-5", "-3+10", "8-3-2", "2*2*2*2" }
   LOCAL i, cExpr, nMine, nMacro, bBlock, cVar, x
   PRIVATE nRate := 3, cName := "nRate"
   FOR i := 1 TO Len(aCases)
      cExpr := aCases[i]
      nMine := Calc(cExpr)
      nMacro := &cExpr
      ? PadR(cExpr, 10), Str(nMine, 8, 2), Str(nMacro, 8, 2), nMine == nMacro
   NEXT
   ? "Types:", Type("1+1"), Type("'a'"), Type("nRate"), Type("nUndef"), Type("1+"), Type("{1}"), Type("Date()")
   ? "Macro var:", &cName, &(cName) * 2, M->nRate
   cVar := "nRate"
   &cVar := 7
   ? "After assign:", nRate
   bBlock := &("{|x| x * " + LTrim(Str(nRate)) + "}")
   ? "Block from text:", Eval(bBlock, 6), ValType(bBlock)
   x := "Upper"
   ? "Call by macro:", &x.("abc"), &("Len")("hello")
   cExpr := "nRate > 5 .AND. nRate < 10"
   ? "Condition:", &cExpr, IIf(&cExpr, "in", "out")
   ? "Text expand: &cName is here"
   ? "Bad macro:", BadMacro("1 +* 2"), BadMacro("2 + 2")
   RETURN

STATIC FUNCTION BadMacro(c)
   LOCAL xResult, bOld := ErrorBlock({|e| Break(e) })
   BEGIN SEQUENCE
      xResult := &c
   RECOVER
      xResult := "error"
   END SEQUENCE
   ErrorBlock(bOld)
   RETURN xResult

FUNCTION Calc(cText)
   s_cText := StrTran(cText, " ", "")
   s_nPos := 1
   RETURN Expr()

STATIC FUNCTION Expr()
   LOCAL n := Term(), c
   DO WHILE s_nPos <= Len(s_cText)
      c := SubStr(s_cText, s_nPos, 1)
      IF c == "+"
         s_nPos++
         n += Term()
      ELSEIF c == "-"
         s_nPos++
         n -= Term()
      ELSE
         EXIT
      ENDIF
   ENDDO
   RETURN n

STATIC FUNCTION Term()
   LOCAL n := Factor(), c
   DO WHILE s_nPos <= Len(s_cText)
      c := SubStr(s_cText, s_nPos, 1)
      IF c $ "*/"
         s_nPos++
         n := IIf(c == "*", n * Factor(), n / Factor())
      ELSE
         EXIT
      ENDIF
   ENDDO
   RETURN n

STATIC FUNCTION Factor()
   LOCAL c := SubStr(s_cText, s_nPos, 1), n, nStart
   IF c == "("
      s_nPos++
      n := Expr()
      s_nPos++  // ")"
      RETURN n
   ELSEIF c == "-"
      s_nPos++
      RETURN -Factor()
   ENDIF
   nStart := s_nPos
   DO WHILE s_nPos <= Len(s_cText) .AND. IsDigit(SubStr(s_cText, s_nPos, 1))
      s_nPos++
   ENDDO
   RETURN Val(SubStr(s_cText, nStart, s_nPos - nStart))
