// Function calls: a two-parameter function with a local, called in a loop.
PROCEDURE Main()
  LOCAL r, i, n := 0

  FOR r := 1 TO 3000
    FOR i := 1 TO 1000
      n := Mix(n, i)
    NEXT
  NEXT
  ? LTrim(Str(n, 20, 0))
RETURN

STATIC FUNCTION Mix(n, k)
  LOCAL m := n + k + 1

  IF m >= 65521
    m -= 65521
  ENDIF
RETURN m
