// String concatenation and SUBSTR: build a line from pieces, then scan it.
PROCEDURE Main()
  LOCAL alpha := "ABCDEFGHIJKLMNOPQRSTUVWXYZ", r, i, k := 0, s, n := 0

  FOR r := 1 TO 20000
    s := ""
    FOR i := 1 TO 40
      k += 5
      IF k > 24
        k -= 24
      ENDIF
      s += SubStr(alpha, k, 3)
    NEXT
    n += Len(s)
    FOR i := 1 TO Len(s) - 1
      IF SubStr(s, i, 2) == "DE"
        n++
      ENDIF
    NEXT
  NEXT
  ? LTrim(Str(n, 20, 0))
RETURN
