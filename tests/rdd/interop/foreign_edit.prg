// Opens tables the other tools wrote, reads them, edits them and leaves them for the
// tools to read back.
PROCEDURE Main
   Edit( "py" )
   Edit( "pl" )
RETURN

STATIC PROCEDURE Edit( cName )
   USE ( cName )
   ? cName, RECCOUNT(), FCOUNT(), HEADER(), RECSIZE()
   DO WHILE ! EOF()
      ? RECNO(), "[" + TRIM( NOMBRE ) + "]", EDAD, DTOS( ALTA ), SOCIO, LEN( NOTA ), LEFT( NOTA, 9 )
      SKIP
   ENDDO
   GO 1
   REPLACE NOMBRE WITH "Ñu editado", EDAD WITH -0.75
   GO 2
   REPLACE NOTA WITH REPLICATE( "z", 3000 ) + "ñ"
   GO 3
   DELETE
   APPEND BLANK
   REPLACE NOMBRE WITH "Nuevo", EDAD WITH 42, ALTA WITH STOD( "20261224" ), SOCIO WITH .T., NOTA WITH "nota nueva"
   CLOSE
RETURN
