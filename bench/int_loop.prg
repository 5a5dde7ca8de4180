// Integer loop: additions, subtractions and two comparisons per turn.
PROCEDURE Main()
  LOCAL r, i, j := 0, n := 0

  FOR r := 1 TO 100
    FOR i := 1 TO 60000
      j += 7
      IF j >= 1000
        j -= 1000
      ENDIF
      n += j
      IF n >= 65521
        n -= 65521
      ENDIF
    NEXT
  NEXT
  ? LTrim(Str(n, 20, 0))
RETURN
