// Word frequency over a text built in memory
#define MAXWORDS 50

PROCEDURE Main()
   LOCAL cText, aWords := {}, cWord, nPos, i, n, aTop
   cText := "the quick brown fox jumps over the lazy dog. " + ;
            "The dog barks; the fox runs, quick as the wind!"
   cText := Lower(cText)
   cText := StrTran(cText, ".", " ")
   cText := StrTran(cText, ";", " ")
   cText := StrTran(cText, ",", " ")
   cText := StrTran(cText, "!", " ")
   ? "Length:", Len(cText)
   cText := AllTrim(cText) + " "
   DO WHILE Len(cText) > 0
      nPos := At(" ", cText)
      IF nPos == 0
         EXIT
      ENDIF
      cWord := SubStr(cText, 1, nPos - 1)
      cText := SubStr(cText, nPos + 1)
      IF Empty(cWord)
         LOOP
      ENDIF
      n := AScan(aWords, {|e| e[1] == cWord })
      IF n == 0
         IF Len(aWords) < MAXWORDS
            AAdd(aWords, { cWord, 1 })
         ENDIF
      ELSE
         aWords[n][2]++
      ENDIF
   ENDDO
   ? "Distinct:", Len(aWords)
   ASort(aWords,,, {|x, y| IIf(x[2] == y[2], x[1] < y[1], x[2] > y[2]) })
   FOR i := 1 TO Len(aWords)
      ? PadR(aWords[i][1], 8) + Str(aWords[i][2], 3)
   NEXT
   aTop := ACopy(aWords, Array(3))
   ? "Top:", aTop[1][1], aTop[2][1], aTop[3][1]
   n := 0
   AEval(aWords, {|e| n += e[2] })
   ? "Total words:", n
   ? "Longest:", Longest(aWords)
   ? "Has 'cat':", AScan(aWords, {|e| e[1] == "cat" }) > 0
   ? "RAt of the:", RAt("the", "the cat and the hat")
   ? Upper(Left(aWords[1][1], 1)) + SubStr(aWords[1][1], 2)
   RETURN

STATIC FUNCTION Longest(a)
   LOCAL cBest := ""
   AEval(a, {|e| IIf(Len(e[1]) > Len(cBest), cBest := e[1], NIL) })
   RETURN cBest
