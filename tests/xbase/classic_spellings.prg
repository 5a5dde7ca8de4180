// Classic spellings: FUNC/PROC/RETU, = in FOR, NEXT i, WHILE/END, ENDD, STORE, ; separators
* Old style comments
NOTE this is a note
FUNC Main
   LOCAL i, n := 0, a, b
   FOR i = 1 TO 3   && classic assignment in FOR
      n = n + i
   NEXT i
   ? n
   i := 0
   WHILE i < 2
      i++
   END
   ? i
   DO WHIL i < 4
      i++
   ENDD
   ? i
   IF i == 4 ; ? "four" ; ENDIF
   STORE 7 TO a, b
   ? a, b
   IF a > 5
      ? "big"
   ELSE
      ? "small"
   END
   DO CASE
   CASE a == 7 ; ? "seven"
   ENDCASE
   ? Sub1(2)
   TEXT
  Informe:  "sin" ; cambios && al pie de la letra
   ENDTEXT
   RETU NIL
PROC Nothing
RETU
FUNCTION Sub1(x)
RETURN x * ;
   10
