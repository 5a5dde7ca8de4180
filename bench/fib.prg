// Recursive Fibonacci of 27, five times over.
PROCEDURE Main()
  LOCAL i, n := 0

  FOR i := 1 TO 5
    n += Fib(27)
  NEXT
  ? LTrim(Str(n, 20, 0))
RETURN

FUNCTION Fib(n)
  IF n < 2
    RETURN n
  ENDIF
RETURN Fib(n - 1) + Fib(n - 2)
