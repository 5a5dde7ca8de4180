// Codeblock evaluation: a block with two parameters and a captured local.
PROCEDURE Main()
  LOCAL step := 3, b := {|n, k| n + k + step}, r, i, n := 0

  FOR r := 1 TO 3000
    FOR i := 1 TO 1000
      n := Eval(b, n, i)
      IF n >= 65521
        n -= 65521
      ENDIF
    NEXT
  NEXT
  ? LTrim(Str(n, 20, 0))
RETURN
