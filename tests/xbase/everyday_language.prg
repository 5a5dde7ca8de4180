// Everyday language: DECLARE/dimensioned arrays, recursion, compound operators, PCOUNT, PROCNAME
PROCEDURE Main()
   LOCAL aM[2, 3], a := {3, 1, 2}, x, i, cRes := ""
   PRIVATE aP[3]
   DECLARE aD[2]
   aM[1, 2] := "m"
   aP[2] := "p"
   ? Len(aM), Len(aM[2]), aM[1, 2], aP[2], ValType(aD), Len(aD)
   ? Fact(10), Fib(20), Hanoi(5, "A", "C", "B")
   x := IIf(Len(a) > 2, "big", "small")
   ? x, IF(.F., 1, 2)
   i := 0
   DO WHILE ++i <= 3
      cRes += Str(i, 1)
   ENDDO
   ? cRes, i
   x := 5
   x += 3 ; x -= 1 ; x *= 2 ; x /= 7 ; x ^= 3
   ? x, 2 ** 10, 7 / 2, 17 % 5 == 2
   ? 1 < 2 .AND. 2 < 3, .NOT. .T., !(1 == 1) .OR. .T., 1 != 2, 1 <> 1, 1 # 2
   ? Date() - Date(), ValType(Date()), ValType(Time()), Len(Time())
   ? "x" + Str(1) + "y", NIL == NIL, ValType(NIL), {1,2} == {1,2}
   a := { {|| "blk" }, "s" }
   ? Eval(a[1]), a[2]
   ? Inc(), Inc(), Inc()
   ? PCountTest(), PCountTest(1), PCountTest(1, 2, 3), PCountTest(, 2)
   ? ProcName(), ProcLine() > 0, Test2()
   RETURN

FUNCTION Test2()
   RETURN ProcName(1) + "/" + ProcName(0)

FUNCTION PCountTest(a, b)
   RETURN PCount()

FUNCTION Inc()
   STATIC n := 0
   RETURN ++n

FUNCTION Fact(n)
   RETURN IIf(n <= 1, 1, n * Fact(n - 1))

FUNCTION Fib(n)
   IF n < 2
      RETURN n
   ENDIF
   RETURN Fib(n - 1) + Fib(n - 2)

FUNCTION Hanoi(n, cFrom, cTo, cVia)
   IF n == 0
      RETURN 0
   ENDIF
   RETURN Hanoi(n - 1, cFrom, cVia, cTo) + 1 + Hanoi(n - 1, cVia, cTo, cFrom)
