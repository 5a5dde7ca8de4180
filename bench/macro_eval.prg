// Macro evaluation: expression texts compiled and run at run time, in a loop.
PROCEDURE Main()
  LOCAL aTexts := { "nA + nB * 2", "(nA * 7 + nB) % 1000", ;
                    "IIF(nA > nB, nA - nB, nB - nA)", "LEN(cText) + AT('q', cText)", ;
                    "{|x| x * nB}" }
  LOCAL r, j, x, n := 0
  PUBLIC nA := 0, nB := 7, cText := "the quick brown fox"

  FOR r := 1 TO 50000
    nA := r
    FOR j := 1 TO Len(aTexts)
      x := &(aTexts[j])
      IF ValType(x) == "B"
        x := Eval(x, 2)
      ENDIF
      n += x
    NEXT
    IF n >= 1000003
      n -= 1000003
    ENDIF
  NEXT
  ? LTrim(Str(n, 20, 0))
RETURN
