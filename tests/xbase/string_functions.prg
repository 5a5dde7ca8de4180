// String functions in daily use, and a text wrapper
PROCEDURE Main()
   LOCAL cText := "Hola mundo, esto es una prueba de texto largo para envolver.", i, n
   ? "[" + PadC("x", 5, "*") + "]", "[" + PadL(42, 6, "0") + "]", "[" + PadR("abc", 2) + "]"
   ? Stuff("Hello World", 7, 5, "There"), Stuff("abc", 2, 0, "XY"), Stuff("abc", 10, 1, "!")
   ? StrTran("a-b-c-d", "-", "+", 2, 2), StrTran("aaaa", "aa", "b"), StrTran("abc", "")
   ? At("lo", "hello lo"), RAt("lo", "hello lo"), At("", "abc"), "b" $ "abc", "B" $ "abc"
   ? Right("abcdef", 3), Left("abc", 10), SubStr("abcdef", -2), SubStr("abcdef", 2, 0), SubStr("abc", 5)
   ? Len(Space(0)), Replicate("ab", 3), Replicate("x", -1) == "", Upper("ñandú"), Lower("ÁRBOL")
   ? AllTrim("  x  ") + "|", LTrim("  x ") + "|", RTrim("  x  ") + "|", Trim(" ") == ""
   ? Asc("A"), Chr(66), Asc(""), IsAlpha("z1"), IsDigit("7a"), IsUpper("a"), IsLower("a")
   ? Str(3.14159), Str(3.14159, 6, 2), Str(-7, 4), Str(123456, 3), Str(Val("12.50abc"), 6, 2), Val("  -3") + 1
   ? StrZero(5, 4), StrZero(-5, 4), StrZero(3.5, 6, 1), Transform(1234.5, "9,999.99")
   n := MLCount(cText, 20)
   ? "wrapped in", LTrim(Str(n)), "lines:"
   FOR i := 1 TO n
      ? "|" + MemoLine(cText, 20, i) + "|"
   NEXT
   ? "count of a:", CountChar(cText, "a"), "words:", WordCount(cText)
   ? "reverse:", Reverse("abcdef"), "palindrome:", IsPalin("Dabale arroz a la zorra el abad")
   ? "caesar:", Caesar("xyz ABC", 3), Caesar(Caesar("Secreto", 5), -5)
   ? "compare:", "abc" < "abd", "abc" == "abc ", "abc" = "abc ", "" = "x", "x" = ""
   ? "concat:", "a" + "b" - "c ", "x  " - "y"
   ? "empty:", Empty(""), Empty("  "), Empty(Chr(9)), Empty("a"), Empty(0), Empty(.F.), Empty({})
   RETURN

STATIC FUNCTION CountChar(c, cChar)
   RETURN Len(c) - Len(StrTran(c, cChar))

STATIC FUNCTION WordCount(c)
   LOCAL n := 0, lIn := .F., i
   FOR i := 1 TO Len(c)
      IF SubStr(c, i, 1) == " "
         lIn := .F.
      ELSEIF !lIn
         lIn := .T.
         n++
      ENDIF
   NEXT
   RETURN n

STATIC FUNCTION Reverse(c)
   LOCAL r := "", i
   FOR i := Len(c) TO 1 STEP -1
      r += SubStr(c, i, 1)
   NEXT
   RETURN r

STATIC FUNCTION IsPalin(c)
   c := Lower(StrTran(c, " "))
   RETURN c == Reverse(c)

STATIC FUNCTION Caesar(c, nShift)
   LOCAL r := "", i, ch, nBase
   FOR i := 1 TO Len(c)
      ch := SubStr(c, i, 1)
      IF IsAlpha(ch)
         nBase := IIf(IsUpper(ch), Asc("A"), Asc("a"))
         ch := Chr(nBase + (Asc(ch) - nBase + nShift + 26) % 26)
      ENDIF
      r += ch
   NEXT
   RETURN r
