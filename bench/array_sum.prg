// Array fill and sum: fill a 1000-element array by index, then add it up.
PROCEDURE Main()
  LOCAL a, r, i, s, t := 0

  FOR r := 1 TO 3000
    a := Array(1000)
    FOR i := 1 TO 1000
      a[i] := i + r
    NEXT
    s := 0
    FOR i := 1 TO 1000
      s += a[i]
    NEXT
    t += s
  NEXT
  ? LTrim(Str(t, 20, 0))
RETURN
