// BEGIN SEQUENCE / BREAK / RECOVER, through calls and out of loops.
PROCEDURE Main()
   LOCAL r, i, e
   BEGIN SEQUENCE
      ? "before"
      Deep(3)
      ? "not reached"
   RECOVER USING r
      ? "recovered", r
   END SEQUENCE
   BEGIN SEQUENCE
      BREAK
   END
   ? "no recover part"
   FOR i := 1 TO 5
      BEGIN SEQUENCE
         IF i == 2
            LOOP
         ENDIF
         IF i == 4
            EXIT
         ENDIF
         ?? i
      END SEQUENCE
   NEXT
   ? "loop left at", i
   ? Guarded()
   BEGIN SEQUENCE
      e := ErrorBlock({|err| Break(err) })
      ? 1 + "x"
   RECOVER USING r
      ? "error caught:", r:Description, r:SubCode
   END SEQUENCE
   ErrorBlock(e)
   ? 10 / 0
   RETURN

STATIC PROCEDURE Deep(n)
   IF n == 0
      Break("from deep")
   ENDIF
   Deep(n - 1)
   RETURN

STATIC FUNCTION Guarded()
   BEGIN SEQUENCE
      RETURN "returned from inside"
   END SEQUENCE
   RETURN "not here"
