// Values at the edges: FOPEN refuses what is no open mode, ERRORLEVEL clamps
// numbers too large for any integer.
PROCEDURE Main()
   LOCAL e, m, h
   ErrorBlock({|x| Break(x)})
   MemoWrit("probe.txt", "x")
   FOR EACH m IN {0, 2, 66, 3, 255, -1, 128, 80}
      BEGIN SEQUENCE
         h := FOpen("probe.txt", m)
         ?? "", m, h >= 0
         FClose(h)
      RECOVER USING e
         ?? "", m, e:subCode
      END
   NEXT
   ? ErrorLevel(10^300), ErrorLevel(-10^300), ErrorLevel(3), ErrorLevel(0)
   FErase("probe.txt")
   RETURN
