// The settings programs change: SET DATE/CENTURY/DECIMALS/EPOCH and SET()
PROCEDURE Main()
   LOCAL d := SToD("20240305")
   ? DToC(d), Set(4)
   SET DATE BRITISH
   ? DToC(d)
   SET CENTURY ON
   ? DToC(d), __SetCentury()
   SET DATE ANSI
   ? DToC(d)
   SET CENTURY OFF
   ? DToC(d)
   SET DATE FORMAT TO "yyyy-mm-dd"
   ? DToC(d), CToD("2023-12-31") - CToD("2023-01-01")
   SET DATE TO "dd.mm.yy"
   ? DToC(d)
   ? Set(1), Set(1, .T.), Set(1, "off"), Set(1), Set(2, "ON"), Set(2, .F.)
   ? 10 / 4, Set(3)
   SET DECIMALS TO 4
   ? 10 / 4, 1 / 3
   SET DECIMALS TO
   ? 10 / 4
   SET EPOCH TO 1950
   SET DATE AMERICAN
   ? DToS(CToD("01/01/49")), DToS(CToD("01/01/50")), Set(5)
   ? Set(99), Set(3, "x"), Set("a")
   RETURN
