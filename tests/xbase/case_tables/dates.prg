// Dates as a table of cases (see checker.prg).
FUNCTION DateCases()
   LOCAL aCases, aNames, i, d, nFail := 0, nRun := 0

   aCases := { ;
      { "DTOC(STOD('20261225'))", {|| DTOC(STOD('20261225')) }, "C:12/25/26" }, ;
      { "DTOC(STOD('20260105'))", {|| DTOC(STOD('20260105')) }, "C:01/05/26" }, ;
      { "DTOC(STOD('01001225'))", {|| DTOC(STOD('01001225')) }, "C:12/25/00" }, ;
      { "DTOC(CTOD(''))", {|| DTOC(CTOD('')) }, "C:  /  /  " }, ;
      { "DTOC(STOD(''))", {|| DTOC(STOD('')) }, "C:  /  /  " }, ;
      { "CTOD('12/25/26')", {|| CTOD('12/25/26') }, "D:19261225" }, ;
      { "CTOD('12/25/99')", {|| CTOD('12/25/99') }, "D:19991225" }, ;
      { "CTOD('01/01/00')", {|| CTOD('01/01/00') }, "D:19000101" }, ;
      { "CTOD('12-25-2026')", {|| CTOD('12-25-2026') }, "D:20261225" }, ;
      { "CTOD('12.25.2026')", {|| CTOD('12.25.2026') }, "D:20261225" }, ;
      { "CTOD('1 2/25/26')", {|| CTOD('1 2/25/26') }, "D:19261225" }, ;
      { "CTOD('  12/25/26')", {|| CTOD('  12/25/26') }, "D:19261225" }, ;
      { "CTOD('12//25/26')", {|| CTOD('12//25/26') }, "D:19261225" }, ;
      { "CTOD('12/25/0026')", {|| CTOD('12/25/0026') }, "D:19261225" }, ;
      { "CTOD('12/25/100')", {|| CTOD('12/25/100') }, "D:01001225" }, ;
      { "CTOD('2/30/26')", {|| CTOD('2/30/26') }, "D:        " }, ;
      { "CTOD('02/29/00')", {|| CTOD('02/29/00') }, "D:        " }, ;
      { "CTOD('02/29/2000')", {|| CTOD('02/29/2000') }, "D:20000229" }, ;
      { "CTOD('02/29/1900')", {|| CTOD('02/29/1900') }, "D:        " }, ;
      { "CTOD('02/29/2024')", {|| CTOD('02/29/2024') }, "D:20240229" }, ;
      { "CTOD('04/31/2026')", {|| CTOD('04/31/2026') }, "D:        " }, ;
      { "CTOD('13/01/26')", {|| CTOD('13/01/26') }, "D:        " }, ;
      { "CTOD('00/10/26')", {|| CTOD('00/10/26') }, "D:        " }, ;
      { "CTOD('10/00/26')", {|| CTOD('10/00/26') }, "D:        " }, ;
      { "CTOD('12/25/3000')", {|| CTOD('12/25/3000') }, "D:        " }, ;
      { "CTOD('12/31/2999')", {|| CTOD('12/31/2999') }, "D:29991231" }, ;
      { "CTOD('abc')", {|| CTOD('abc') }, "D:        " }, ;
      { "CTOD('')", {|| CTOD('') }, "D:        " }, ;
      { "EMPTY(CTOD(''))", {|| EMPTY(CTOD('')) }, "L:.T." }, ;
      { "DTOS(STOD('20261221'))", {|| DTOS(STOD('20261221')) }, "C:20261221" }, ;
      { "DTOS(CTOD(''))", {|| DTOS(CTOD('')) }, "C:        " }, ;
      { "STOD('20240229')", {|| STOD('20240229') }, "D:20240229" }, ;
      { "STOD('20230229')", {|| STOD('20230229') }, "D:        " }, ;
      { "STOD('21000229')", {|| STOD('21000229') }, "D:        " }, ;
      { "STOD('24000229')", {|| STOD('24000229') }, "D:24000229" }, ;
      { "STOD('2024031')", {|| STOD('2024031') }, "D:        " }, ;
      { "STOD('        ')", {|| STOD('        ') }, "D:        " }, ;
      { "STOD('00051231')", {|| STOD('00051231') }, "D:19051231" }, ;
      { "STOD('20261221') + 10", {|| STOD('20261221') + 10 }, "D:20261231" }, ;
      { "STOD('20261221') + 11", {|| STOD('20261221') + 11 }, "D:20270101" }, ;
      { "STOD('20261221') + 1.9", {|| STOD('20261221') + 1.9 }, "D:20261222" }, ;
      { "STOD('20261221') - 21", {|| STOD('20261221') - 21 }, "D:20261130" }, ;
      { "STOD('20240228') + 1", {|| STOD('20240228') + 1 }, "D:20240229" }, ;
      { "STOD('20230228') + 1", {|| STOD('20230228') + 1 }, "D:20230301" }, ;
      { "STOD('20261221') - STOD('20260101')", ;
        {|| STOD('20261221') - STOD('20260101') }, "N:       354" }, ;
      { "STOD('20000101') - CTOD('')", {|| STOD('20000101') - CTOD('') }, "N:   2451545" }, ;
      { "CTOD('') + 2451545", {|| CTOD('') + 2451545 }, "D:20000101" }, ;
      { "CTOD('') + 1721426", {|| CTOD('') + 1721426 }, "D:00010101" }, ;
      { "DTOS(CTOD('') + 1)", {|| DTOS(CTOD('') + 1) }, "C:        " }, ;
      { "DTOS(CTOD('') + 2000000000)", {|| DTOS(CTOD('') + 2000000000) }, "C:        " }, ;
      { "DTOC(CTOD('') + 1)", {|| DTOC(CTOD('') + 1) }, "C:  /  /  " }, ;
      { "DTOC(CTOD('') - 1)", {|| DTOC(CTOD('') - 1) }, "C:  /  /  " }, ;
      { "STOD('20261221') > STOD('20261220')", ;
        {|| STOD('20261221') > STOD('20261220') }, "L:.T." }, ;
      { "CTOD('') < STOD('20261220')", {|| CTOD('') < STOD('20261220') }, "L:.T." }, ;
      { "YEAR(STOD('20261221'))", {|| YEAR(STOD('20261221')) }, "N: 2026" }, ;
      { "MONTH(STOD('20261221'))", {|| MONTH(STOD('20261221')) }, "N: 12" }, ;
      { "DAY(STOD('20261221'))", {|| DAY(STOD('20261221')) }, "N: 21" }, ;
      { "DOW(STOD('20261221'))", {|| DOW(STOD('20261221')) }, "N: 2" }, ;
      { "DOW(STOD('20000101'))", {|| DOW(STOD('20000101')) }, "N: 7" }, ;
      { "DOW(STOD('20261220'))", {|| DOW(STOD('20261220')) }, "N: 1" }, ;
      { "YEAR(CTOD(''))", {|| YEAR(CTOD('')) }, "N:    0" }, ;
      { "MONTH(CTOD(''))", {|| MONTH(CTOD('')) }, "N:  0" }, ;
      { "DAY(CTOD(''))", {|| DAY(CTOD('')) }, "N:  0" }, ;
      { "DOW(CTOD(''))", {|| DOW(CTOD('')) }, "N: 0" }, ;
      { "YEAR(STOD('01000301'))", {|| YEAR(STOD('01000301')) }, "N:  100" }, ;
      { "CDOW(STOD('20261221'))", {|| CDOW(STOD('20261221')) }, "C:Lunes" }, ;
      { "CMONTH(STOD('20261221'))", {|| CMONTH(STOD('20261221')) }, "C:Diciembre" }, ;
      { "CDOW(CTOD(''))", {|| CDOW(CTOD('')) }, "C:" }, ;
      { "CMONTH(CTOD(''))", {|| CMONTH(CTOD('')) }, "C:" }, ;
      { "VALTYPE(DATE())", {|| VALTYPE(DATE()) }, "C:D" }, ;
      { "EMPTY(DATE())", {|| EMPTY(DATE()) }, "L:.F." }, ;
      { "YEAR(1)", {|| YEAR(1) }, "E:BASE/1112" }, ;
      { "MONTH('a')", {|| MONTH('a') }, "E:BASE/1113" }, ;
      { "DAY(NIL)", {|| DAY(NIL) }, "E:BASE/1114" }, ;
      { "DOW(.T.)", {|| DOW(.T.) }, "E:BASE/1115" }, ;
      { "CMONTH(1)", {|| CMONTH(1) }, "E:BASE/1116" }, ;
      { "CDOW(1)", {|| CDOW(1) }, "E:BASE/1117" }, ;
      { "DTOC('a')", {|| DTOC('a') }, "E:BASE/1118" }, ;
      { "CTOD(1)", {|| CTOD(1) }, "E:BASE/1119" }, ;
      { "DTOS(1)", {|| DTOS(1) }, "E:BASE/1120" } }

   FOR i := 1 TO LEN(aCases)
      nFail += CaseCheck(aCases[i], @nRun)
   NEXT

   // Every day name from a Sunday on, every month name from January on.
   aNames := { "Domingo", "Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado" }
   d := STOD("20261220")
   FOR i := 1 TO 7
      nRun++
      IF !(CDOW(d + i - 1) == aNames[i]) .OR. DOW(d + i - 1) != i
         ? "CDOW day", i, "got", CDOW(d + i - 1), DOW(d + i - 1), "want", aNames[i]
         nFail++
      ENDIF
   NEXT
   aNames := { "Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", ;
               "Septiembre", "Octubre", "Noviembre", "Diciembre" }
   FOR i := 1 TO 12
      d := STOD("2026" + STRZERO2(i) + "15")
      nRun++
      IF !(CMONTH(d) == aNames[i]) .OR. MONTH(d) != i
         ? "CMONTH month", i, "got", CMONTH(d), MONTH(d), "want", aNames[i]
         nFail++
      ENDIF
   NEXT

   // The display forms of dates.
   ? STOD("20261225"), CTOD(""), STOD("20261225") + 7
   ? "accented names:", CDOW(STOD("20261223")), CDOW(STOD("20261226")), LEN(CDOW(STOD("20261223")))
   ? "dates:", LTRIM(STR(nRun)), "checks,", LTRIM(STR(nFail)), "mismatches"
RETURN NIL

STATIC FUNCTION STRZERO2(n)
RETURN IIF(n < 10, "0", "") + LTRIM(STR(n))
