// Helpers old programs call: times as texts, packed binary numbers, the
// machine's name, and the calls that have nothing to act on here.
PROCEDURE Main()
   LOCAL aCases, i, nFail := 0
   aCases := { ;
      { "SECS('01:02:03')", {|| SECS('01:02:03') }, 3723 }, ;
      { "SECS('')", {|| SECS('') }, 0 }, ;
      { "TSTRING(3723)", {|| TSTRING(3723) }, "01:02:03" }, ;
      { "TSTRING(90000)", {|| TSTRING(90000) }, "01:00:00" }, ;
      { "ELAPTIME('10:00:00', '11:30:15')", {|| ELAPTIME('10:00:00', '11:30:15') }, "01:30:15" }, ;
      { "ELAPTIME('23:00:00', '01:00:00')", {|| ELAPTIME('23:00:00', '01:00:00') }, "02:00:00" }, ;
      { "DAYS(172801)", {|| DAYS(172801) }, 2 }, ;
      { "AMPM('00:15:00')", {|| AMPM('00:15:00') }, "12:15:00 am" }, ;
      { "AMPM('12:00:00')", {|| AMPM('12:00:00') }, "12:00:00 pm" }, ;
      { "AMPM('23:30:00')", {|| AMPM('23:30:00') }, "11:30:00 pm" }, ;
      { "BIN2I(I2BIN(-2))", {|| BIN2I(I2BIN(-2)) }, -2 }, ;
      { "BIN2W(I2BIN(-2))", {|| BIN2W(I2BIN(-2)) }, 65534 }, ;
      { "BIN2L(L2BIN(-70000))", {|| BIN2L(L2BIN(-70000)) }, -70000 }, ;
      { "BIN2I(CHR(1) + CHR(2))", {|| BIN2I(CHR(1) + CHR(2)) }, 513 }, ;
      { "LEN(L2BIN(1))", {|| LEN(L2BIN(1)) }, 4 }, ;
      { "BIN2L('')", {|| BIN2L('') }, 0 }, ;
      { "LENNUM(-12.5)", {|| LENNUM(-12.5) }, 5 }, ;
      { "LENNUM(7)", {|| LENNUM(7) }, 1 }, ;
      { "ALTD()", {|| ALTD() }, NIL }, ;
      { "TONE(440, 1)", {|| TONE(440, 1) }, NIL }, ;
      { "VALTYPE(NETNAME())", {|| VALTYPE(NETNAME()) }, "C" }, ;
      { "EMPTY(NETNAME())", {|| EMPTY(NETNAME()) }, .F. } }
   FOR i := 1 TO Len(aCases)
      Check(aCases[i][1], Eval(aCases[i][2]), aCases[i][3], @nFail)
      Check(aCases[i][1] + " as macro", &(aCases[i][1]), aCases[i][3], @nFail)
   NEXT
   ? "helper cases failed:", nFail
   RETURN

STATIC PROCEDURE Check(cWhat, xGot, xWant, nFail)
   IF !(ValType(xGot) == ValType(xWant) .AND. xGot == xWant)
      ? cWhat, "gave", xGot, "instead of", xWant
      nFail++
   ENDIF
   RETURN
