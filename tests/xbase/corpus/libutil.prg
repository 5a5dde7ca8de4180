* LIBUTIL.PRG - utilidades del libro de caja
FUNCTION Importe(n AS NUMERIC) AS CHARACTER
   RETURN Transform(n, "@E 999,999.99")

FUNCTION Titular(c)
   IF ISCHARACTER(c)
      RETURN "== " + Upper(c) + " =="
   ENDIF
   RETURN ""
