// Loop shapes the interpreter runs as one operation, given values they do not
// expect: each must give what the single instructions give, errors included.
PROCEDURE Main()
   LOCAL i, j, n, s, x, a, bOld
   // integers past int32 become doubles; decimals follow each operator's rule
   j := 2147483640
   FOR i := 1 TO 3
      j += 4
      ? j, ValType(j)
   NEXT
   j := -2147483647
   j -= 1
   ? j
   j -= 1
   ? j, ValType(j)
   n := 2147483647
   n++
   ? n, ValType(n)
   x := 1.5
   s := 2.25
   ? x * s, x + s, x - s, x / s
   SET DECIMALS TO 4
   ? x / s, 7 / 2, s / 3
   SET DECIMALS TO 2
   // strings and dates take the handler's path in the same shapes
   s := "ab"
   x := "cd"
   s := s + x
   ? s
   s += "ef"
   ? s, s > "abc", s < x
   x := CToD("01/02/2000")
   x += 30
   ? DToC(x)
   // a comparison of a double with an integer, and a counter that is a double
   n := 0.5
   FOR i := 1 TO 3
      n += 0.25
      IF n >= 1
         ? "at", i, n
      ENDIF
   NEXT
   FOR i := 0.5 TO 2.5
      ?? i
   NEXT
   ?
   // an error inside a fused operation: the error, its arguments and the line
   bOld := ErrorBlock({|e| Report(e) })
   j := "x"
   n := 1
   j += 7
   n := n + j
   FOR i := 1 TO 3
      IF i == 2
         i := "two"
      ENDIF
   NEXT
   ? "after", i
   // ... and in a loop's test, where the line is the body's last statement's
   i := 1
   DO WHILE i <= 3
      IF i == 2
         i := "two"
      ELSE
         i++
      ENDIF
   ENDDO
   ? "after", i
   ErrorBlock(bOld)
   // an array filled and summed by index
   a := Array(5)
   FOR i := 1 TO 5
      a[i] := i * 1.5
   NEXT
   s := 0
   FOR i := 1 TO 5
      s += a[i]
   NEXT
   ? s
RETURN

FUNCTION Report(e)
   ? "error:", e:Description, e:Operation, Len(e:Args), ProcName(2), ProcLine(2)
RETURN IIf(e:CanSubstitute .AND. !(e:Operation == "<="), 99, .F.)
