// Locks between areas of one process (they exclude each other as two processes do),
// NETERR on a table in use and on an append under another area's file lock.

PROCEDURE Main
   LOCAL i

   DBCREATE( "cuentas", { {"SALDO","N",10,2} } )
   FOR i := 1 TO 5
      APPEND BLANK
      REPLACE SALDO WITH i
   NEXT
   ? "exclusive rlock", RLOCK(), ArrText( DBRLOCKLIST() )
   CLOSE

   USE cuentas SHARED ALIAS uno
   USE cuentas SHARED ALIAS dos NEW
   USE cuentas SHARED ALIAS tres NEW
   SELECT uno
   GO 1
   ? "uno locks 1", RLOCK(), LEN( DBRLOCKLIST() ), RLOCK()
   ? "change without lock", Try( {|| dos->( DBGOTO( 2 ) ), dos->SALDO := 9 } ), dos->SALDO
   SELECT dos
   GO 1
   ? "dos locks 1", RLOCK(), "dos locks 2", DBRLOCK( 2 ), "and 3", DBRLOCK( 3 ), ArrText( DBRLOCKLIST() )
   GO 3
   REPLACE SALDO WITH 33
   ? "replaced", SALDO, "again", RLOCK(), ArrText( DBRLOCKLIST() )
   GO 5
   ? "rlock 5 drops others", RLOCK(), ArrText( DBRLOCKLIST() )
   ? "beyond count", DBRLOCK( 99 )
   SELECT uno
   DBCLOSEAREA()
   SELECT tres
   GO 4
   ? "after uno closed: tres on 4", RLOCK(), "on 1", DBRLOCK( 1 )
   ? "file lock held by dos' record", FLOCK()
   SELECT dos
   DBUNLOCK()
   SELECT tres
   ? "now", FLOCK(), ArrText( DBRLOCKLIST() ), "record inside", RLOCK()
   SELECT dos
   APPEND BLANK
   ? "append under file lock", NETERR(), RECCOUNT(), "unlock"
   SELECT tres
   DBUNLOCK()
   SELECT dos
   APPEND BLANK
   ? "append", NETERR(), RECCOUNT(), RECNO(), ArrText( DBRLOCKLIST() )
   REPLACE SALDO WITH 6
   DBCOMMIT()
   ? "seen by tres", tres->( RECCOUNT() ), tres->( DBGOTO( 6 ) ), tres->SALDO
   ? "pack shared", Try( {|| DBPACK() } )
   DBCLOSEALL()

   USE cuentas EXCLUSIVE
   SELECT 0
   USE cuentas SHARED
   ? "in use", NETERR(), USED()
   DBCLOSEALL()
   USE cuentas READONLY SHARED
   ? "read only", Try( {|| FIELD->SALDO := 1 } ), Try( {|| DBAPPEND() } ), RECCOUNT()
   DBCLOSEALL()
RETURN

FUNCTION ArrText( a )
   LOCAL c := "{", i
   FOR i := 1 TO LEN( a )
      c += IIF( i > 1, ",", "" ) + LTRIM( STR( a[i] ) )
   NEXT
RETURN c + "}"

FUNCTION Try( b )
   LOCAL old := ERRORBLOCK( {| e | BREAK( e ) } ), r := "ok", x
   BEGIN SEQUENCE
      EVAL( b )
   RECOVER USING x
      r := x:SUBSYSTEM + "/" + LTRIM( STR( x:GENCODE ) ) + "/" + LTRIM( STR( x:SUBCODE ) )
   END SEQUENCE
   ERRORBLOCK( old )
RETURN r
