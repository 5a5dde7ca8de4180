// Meets the table another process holds: a shared USE of a table held exclusive, and an
// APPEND BLANK under the other process's file lock, both answered by NETERR().
PROCEDURE Main( cHow )
   LOCAL i
   IF cHow == "setup"
      DBCREATE( "cuentas", { {"SALDO","N",10,2} } )
      FOR i := 1 TO 5
         APPEND BLANK
         REPLACE SALDO WITH i
      NEXT
   ELSEIF cHow == "exclusive"
      USE cuentas SHARED
      ? "use", NETERR(), USED()
   ELSE
      USE cuentas SHARED
      APPEND BLANK
      ? "append", NETERR(), RECCOUNT()
   ENDIF
   DBCLOSEALL()
RETURN
