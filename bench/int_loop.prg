// Integer loop: additions, subtractions and two comparisons per turn.
PROCEDURE Main()
  LOCAL i, j := 0, n := 0

  FOR i := 1 TO 6000000
    j += 7
    IF j >= 1000
      j -= 1000
    ENDIF
    n += j
    IF n >= 1000003
      n -= 1000003
    ENDIF
  NEXT
  ? LTrim(Str(n, 20, 0))
RETURN
