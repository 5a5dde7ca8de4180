// IF/ELSEIF, DO CASE, DO WHILE with LOOP/EXIT, FOR with steps, DO ... WITH.
PROCEDURE Main()
   LOCAL i, n := 0, s := ""
   FOR i := 1 TO 3
      IF i == 1
         s += "one "
      ELSEIF i == 2
         s += "two "
      ELSE
         s += "many "
      ENDIF
   NEXT
   ? s
   FOR i := 10 TO 1 STEP -4
      ?? i
   NEXT
   ? "after", i
   FOR i := 1 TO 0
      ? "never"
   NEXT
   n := 2
   FOR i := 1 TO 7 STEP n
      ?? i
   NEXT
   ?
   i := 0
   DO WHILE .T.
      i++
      IF i % 2 == 0
         LOOP
      ENDIF
      IF i > 7
         EXIT
      ENDIF
      ?? i
   ENDDO
   ?
   FOR i := 1 TO 4
      DO CASE
      CASE i == 1
         ?? "a"
      CASE i == 2 .OR. i == 3
         ?? "b"
      OTHERWISE
         ?? "c"
      ENDCASE
   NEXT
   ?
   n := 1
   DO Twice WITH n
   ? n
   ? Fact(10), Fib(15)
   ? Count(1, 2), Count(), Count(1, 2, 3, 4)
   RETURN

PROCEDURE Twice(v)
   v := v * 2
   RETURN

FUNCTION Fact(n)
   IF n <= 1
      RETURN 1
   ENDIF
   RETURN n * Fact(n - 1)

FUNCTION Fib(n)
   RETURN IIF(n < 2, n, Fib(n - 1) + Fib(n - 2))

FUNCTION Count(a, b)
   RETURN PCount()
