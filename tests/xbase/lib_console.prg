// ?, ??, QOUT, QQOUT and OUTSTD: the output is the point, so the values are printed.
// Brackets around a value show its blanks.
PROCEDURE Main()
   LOCAL d := STOD("20261225"), nRow, nCol1, nCol2, nCol3

   ? "plain"
   ? 1, 2.5, -3, 1234567890
   ? .T., .F., NIL
   ? d, CTOD(""), d + 7
   ? 10 / 4, -10 / 4, 7 - 1, 2000000000 + 2000000000
   ? "a", "", "b"
   ? "[", {}, {|| 1 }, "]"
   ?? "tail", 5
   ??
   ?? "[", .T., "]"
   ?
   ? "after an empty line"
   QOUT("qout", 1, .T., NIL, d)
   QQOUT("qqout", NIL, .F.)
   QOUT()
   QQOUT()
   QQOUT("joined")
   OUTSTD("outstd", 2, .F., NIL, d)
   OUTSTD()
   OUTSTD(" more")
   ? "widths [" + STR(5, 3) + "]", "[", VAL("  -12.50"), "]", "[", YEAR(d), "]", "[", DOW(d), "]"
   ? "[", ROUND(-2.5, 0), "]", "[", LEN("x"), "]", "[", 1 / 3, "]", "[", -1 / 3, "]", "[", 3.14159, "]"
   ? "Miércoles", CDOW(STOD("20261223")), "ñandú", UPPER("ñandú"), CMONTH(STOD("20260815"))
   &("QOUT('macro', 1, .T.)")
   DO("QQOUT", " do", 2)

   // The console cursor follows ? and ??.
   ? "abc"
   nRow := ROW()
   nCol1 := COL()
   ?? "de"
   nCol2 := COL()
   QQOUT("fgh", 1)
   nCol3 := COL()
   ? nCol1, nCol2, nCol3, ROW() - nRow, COL()
   ? "end"
RETURN
