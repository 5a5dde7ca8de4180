// The standard headers are found without -I, in any case, and give the usual values.
#include "INKEY.CH"
#include "fileio.ch"
#include "common.ch"
#include "box.ch"
#include "set.ch"
#include "error.ch"
#include "dbstruct.ch"
#include "directry.ch"
#include "hbclass.ch"

PROCEDURE Main()
   LOCAL aCases, i, nFail := 0, oErr, a, b, c

   aCases := { ;
      { "K_ESC", K_ESC, 27 }, { "K_ENTER", K_ENTER, 13 }, { "K_UP", K_UP, 5 }, ;
      { "K_PGDN", K_PGDN, 3 }, { "K_F1", K_F1, 28 }, { "K_F2", K_F2, -1 }, ;
      { "K_F10", K_F10, -9 }, { "K_F12", K_F12, -41 }, { "K_SH_F1", K_SH_F1, -10 }, ;
      { "K_ALT_F10", K_ALT_F10, -39 }, { "K_ALT_A", K_ALT_A, 286 }, ;
      { "K_ALT_X", K_ALT_X, 301 }, { "K_CTRL_Z", K_CTRL_Z, 26 }, ;
      { "K_SH_TAB", K_SH_TAB, 271 }, { "K_ALT_0", K_ALT_0, 385 }, ;
      { "FO_READWRITE + FO_DENYNONE", FO_READWRITE + FO_DENYNONE, 66 }, ;
      { "FS_END", FS_END, 2 }, { "F_ERROR", F_ERROR, -1 }, { "FC_HIDDEN", FC_HIDDEN, 2 }, ;
      { "Len(B_SINGLE)", Len(B_SINGLE), 8 }, { "Asc(B_DOUBLE)", Asc(B_DOUBLE), 201 }, ;
      { "_SET_EXACT", _SET_EXACT, 1 }, { "_SET_WRAP", _SET_WRAP, 35 }, ;
      { "_SET_COUNT", _SET_COUNT, 38 }, { "EG_ZERODIV", EG_ZERODIV, 5 }, ;
      { "EG_CORRUPTION", EG_CORRUPTION, 32 }, { "ES_ERROR", ES_ERROR, 2 }, ;
      { "DBS_DEC", DBS_DEC, 4 }, { "F_ATTR", F_ATTR, 5 }, { "F_LEN", F_LEN, 5 }, ;
      { "ISNIL(NIL)", ISNIL(NIL), .T. }, { "ISCHARACTER(1)", ISCHARACTER(1), .F. }, ;
      { "ISARRAY({})", ISARRAY({}), .T. }, { "ISBLOCK({|| 1})", ISBLOCK({|| 1}), .T. }, ;
      { "TRUE", TRUE, .T. } }
   FOR i := 1 TO Len(aCases)
      IF !(aCases[i][2] == aCases[i][3])
         ? aCases[i][1], "is", aCases[i][2], "instead of", aCases[i][3]
         nFail++
      ENDIF
   NEXT

   b := "kept"
   DEFAULT a TO 1, b TO 2, c TO "three"
   ? a, b, c
   UPDATE a IF a == 1 TO 10
   ? a

   SET WRAP ON
   ? SET(_SET_WRAP)
   oErr := ErrorBlock({|e| Break(e)})
   BEGIN SEQUENCE
      i := 1 / 0
   RECOVER USING oErr
      ? "1/0 is EG_ZERODIV:", oErr:genCode == EG_ZERODIV
   END SEQUENCE
   ? "header cases failed:", nFail
   RETURN
