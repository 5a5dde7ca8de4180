// Floating-point arithmetic: pi by the midpoint rule for 4 / (1 + x^2).
PROCEDURE Main()
  LOCAL i, x, n := 4000000, h, s := 0.0

  h := 1 / n
  FOR i := 1 TO n
    x := (i - 0.5) * h
    s += 4 / (1 + x * x)
  NEXT
  ? LTrim(Str(s * h, 20, 10))
RETURN
