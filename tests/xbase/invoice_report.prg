// An invoice report: TRANSFORM, PADR/PADL/PADC, STR, DTOC, date arithmetic
#define LINE_WIDTH 40

PROCEDURE Main()
   LOCAL aItems, dIssued, dDue, i, nTotal := 0, nQty := 0, cLine, aRow
   dIssued := SToD("20240226")
   dDue := dIssued + 30
   aItems := { { "Tornillos", 120, 0.15 }, ;
               { "Tuercas", 80, 0.1 }, ;
               { "Arandelas de acero", 1500, 0.025 }, ;
               { "Llave", 1, 12.5 } }
   ? Replicate("=", LINE_WIDTH)
   ? PadC("FACTURA 0042", LINE_WIDTH)
   ? Replicate("=", LINE_WIDTH)
   ? "Fecha:       " + DToC(dIssued) + " " + CDoW(dIssued)
   ? "Vencimiento: " + DToC(dDue) + " (" + LTrim(Str(dDue - dIssued)) + " dias)"
   ? "Mes:", CMonth(dDue), Str(Year(dDue), 4), "dia", Str(Day(dDue), 2), Month(dDue) == 3
   ? Replicate("-", LINE_WIDTH)
   FOR i := 1 TO Len(aItems)
      aRow := aItems[i]
      cLine := PadR(aRow[1], 14) + PadL(LTrim(Str(aRow[2])), 6) + ;
               Transform(aRow[3], "@E 999.999") + Transform(aRow[2] * aRow[3], " 999,999.99")
      ? cLine
      nTotal += aRow[2] * aRow[3]
      nQty += aRow[2]
   NEXT
   ? Replicate("-", LINE_WIDTH)
   ? PadR("Unidades", 20) + Str(nQty, 8)
   ? PadR("Subtotal", 20) + Str(nTotal, 12, 2)
   ? PadR("IVA 21%", 20) + Str(Round(nTotal * 0.21, 2), 12, 2)
   ? PadR("TOTAL", 20) + Transform(Round(nTotal * 1.21, 2), "@Z 9,999,999.99")
   ? PadR("En cero", 20) + "[" + Transform(0, "@Z 9,999.99") + "]"
   ? "Codigo: " + StrZero(42, 6) + " / " + Transform("abc123", "@!") + " / " + Transform("5551234", "@R 999-9999")
   ? "Negativo: [" + Transform(-12.5, "9999.99") + "]", "[" + Str(-3.14159, 8, 3) + "]"
   ? "Logico:", Transform(.T., "Y"), Transform(.F., "L")
   ? "Plazos:"
   FOR i := 1 TO 3
      ?? " " + DToC(AddMonths(dIssued, i))
   NEXT
   ? "Dias habiles hasta vencimiento:", WorkDays(dIssued, dDue)
   ? "Bisiesto 2024:", DToC(SToD("20240228") + 1), "2023:", DToC(SToD("20230228") + 1)
   ? "Vacia: [" + DToC(CToD("")) + "]", Empty(CToD("02/31/24")), DToS(CToD("03/01/24"))
   ? DToC(dDue)
   RETURN

// the same day of a later month, or the last day of that month
STATIC FUNCTION AddMonths(d, n)
   LOCAL nM := Month(d) + n, nY := Year(d), dNew
   DO WHILE nM > 12
      nM -= 12
      nY++
   ENDDO
   dNew := SToD(StrZero(nY, 4) + StrZero(nM, 2) + StrZero(Day(d), 2))
   DO WHILE Empty(dNew)
      d--
      dNew := SToD(StrZero(nY, 4) + StrZero(nM, 2) + StrZero(Day(d), 2))
   ENDDO
   RETURN dNew

STATIC FUNCTION WorkDays(dFrom, dTo)
   LOCAL n := 0, d
   FOR d := dFrom TO dTo - 1
      IF DoW(d) != 1 .AND. DoW(d) != 7
         n++
      ENDIF
   NEXT
   RETURN n
