// LOOP/EXIT/RETURN out of sequences, BREAK without a value, nested sequences
PROCEDURE Main()
   LOCAL i, n := 0, x
   FOR i := 1 TO 5
      BEGIN SEQUENCE
         IF i == 2
            LOOP
         ENDIF
         IF i == 4
            EXIT
         ENDIF
         n += i
      END SEQUENCE
   NEXT
   ? i, n
   BEGIN SEQUENCE
      BREAK
   RECOVER USING x
      ? "nil break:", x
   END
   ? Inner()
   BEGIN SEQUENCE
      BEGIN SEQUENCE
         BREAK "inner"
      END SEQUENCE
      ? "after inner seq"
      BREAK "outer"
   RECOVER USING x
      ? "got", x
   END SEQUENCE
   i := 0
   DO WHILE .T.
      i++
      BEGIN SEQUENCE
         IF i > 3
            BREAK i
         ENDIF
      RECOVER USING x
         ? "exit with", x
         EXIT
      END SEQUENCE
   ENDDO
   ? "done", i
   RETURN

STATIC FUNCTION Inner()
   LOCAL i
   FOR i := 1 TO 10
      BEGIN SEQUENCE
         BEGIN SEQUENCE
            IF i == 3
               RETURN "returned at " + Str(i, 1)
            ENDIF
         END SEQUENCE
      END SEQUENCE
   NEXT
   RETURN "no"
