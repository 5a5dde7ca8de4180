// Aliases given as text find the predefined names "A" ... "K" of areas 1 ... 11,
// in compiled code and in macros; other letters name no area.
PROCEDURE Main()
   LOCAL aCases, i, nFail := 0, cAlias := "K"

   aCases := { ;
      { "SELECT('K')", {|| SELECT('K') }, 11 }, ;
      { "SELECT('k')", {|| SELECT('k') }, 11 }, ;
      { "SELECT(' b ')", {|| SELECT(' b ') }, 2 }, ;
      { "SELECT('A')", {|| SELECT('A') }, 1 }, ;
      { "SELECT('L')", {|| SELECT('L') }, 0 }, ;
      { "SELECT('KK')", {|| SELECT('KK') }, 0 }, ;
      { "SELECT('')", {|| SELECT('') }, 0 }, ;
      { "('K')->(SELECT())", {|| ('K')->(SELECT()) }, 11 }, ;
      { "(' c ')->(SELECT())", {|| (' c ')->(SELECT()) }, 3 } }
   FOR i := 1 TO Len(aCases)
      Check(aCases[i][1], Eval(aCases[i][2]), aCases[i][3], @nFail)
      Check(aCases[i][1] + " as macro", &(aCases[i][1]), aCases[i][3], @nFail)
   NEXT
   Check("area after ('K')->", SELECT(), 1, @nFail)
   Check("(cAlias)->(SELECT())", (cAlias)->(SELECT()), 11, @nFail)
   ? "alias cases failed:", nFail
   RETURN

STATIC PROCEDURE Check(cWhat, xGot, xWant, nFail)
   IF !(xGot == xWant)
      ? cWhat, "gave", xGot, "instead of", xWant
      nFail++
   ENDIF
   RETURN
