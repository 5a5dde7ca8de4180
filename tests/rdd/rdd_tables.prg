// Tables: creating, writing every field type, reading back, moving, the phantom
// record, deleting, PACK and ZAP, and the header's bytes.

PROCEDURE Main
   LOCAL a, h, i, cBuf

   ? "default", RDDSETDEFAULT(), ASCAN( RDDLIST(), "DBF" ) > 0, ASCAN( RDDLIST(), "DBFNTX" ) > 0
   DBCREATE( "clientes", { {"NOMBRE","C",10,0}, {"SALDO","N",8,2}, {"ALTA","D",8,0}, ;
                           {"ACTIVO","L",1,0}, {"NOTAS","M",10,0} } )
   ? "created", ALIAS(), RDDNAME(), RECCOUNT(), HEADER(), RECSIZE(), FCOUNT(), USED()
   a := DBSTRUCT()
   FOR i := 1 TO LEN( a )
      ?? " " + a[i][1] + a[i][2] + LTRIM( STR( a[i][3] ) ) + "." + LTRIM( STR( a[i][4] ) )
   NEXT
   APPEND BLANK
   REPLACE NOMBRE WITH "Ñandú", SALDO WITH 12345.678, ALTA WITH STOD( "20240229" ), ACTIVO WITH .T.
   REPLACE NOTAS WITH "hola memo"
   APPEND BLANK
   REPLACE NOMBRE WITH "Pepe ha crecido mucho", SALDO WITH -12.5
   APPEND BLANK
   REPLACE NOMBRE WITH "Tercero", SALDO WITH 0
   ? "try wide", Try( {|| FIELD->SALDO := 1234567 } ), SALDO
   ? "try type", Try( {|| FIELD->ALTA := "x" } )
   CLOSE

   DBUSEAREA( .F., , ".\CLIENTES.DBF" )
   ? "backslash and case", ALIAS(), RECCOUNT()
   USE Clientes
   ? "opened", ALIAS(), RECCOUNT(), RECNO(), BOF(), EOF()
   DO WHILE ! EOF()
      ? RECNO(), "[" + NOMBRE + "]", SALDO, DTOS( ALTA ), ACTIVO, "[" + NOTAS + "]", DELETED()
      SKIP
   ENDDO
   ? "at end", RECNO(), EOF(), BOF(), "[" + NOMBRE + "]", SALDO
   SKIP -1
   ? "back", RECNO(), EOF()
   GO TOP
   SKIP -1
   ? "before top", RECNO(), BOF(), EOF()
   GO 0
   ? "go 0", RECNO(), BOF(), EOF()
   GO 99
   ? "go 99", RECNO(), BOF(), EOF()
   GO BOTTOM
   ? "bottom", RECNO(), FIELDGET( 1 ), FIELDPOS( "saldo" ), FIELDNAME( 2 ), FIELDPUT( 2, 7 ), SALDO
   GO 2
   DELETE
   ? "deleted", DELETED(), RECNO()
   RECALL
   ? "recalled", DELETED()
   DELETE
   PACK
   ? "packed", RECCOUNT(), RECNO(), NOMBRE
   GO 2
   ? "second", NOMBRE, SALDO
   CLOSE

   // header bytes: version, language driver, header length, the terminator, the end mark
   h := FOPEN( "clientes.dbf" )
   cBuf := SPACE( 300 )
   i := FREAD( h, @cBuf, 300 )
   FCLOSE( h )
   ? "bytes", i, ASC( cBuf ), ASC( SUBSTR( cBuf, 30 ) ), ASC( SUBSTR( cBuf, 9 ) ) + 256 * ASC( SUBSTR( cBuf, 10 ) ), ;
      ASC( SUBSTR( cBuf, 193 ) ), ASC( SUBSTR( cBuf, 194 ) ), ASC( SUBSTR( cBuf, i ) ), i == 194 + 2 * 38 + 1

   USE clientes
   ZAP
   ? "zapped", RECCOUNT(), EOF(), BOF()
   CLOSE
   h := FOPEN( "clientes.dbt" )
   ? "memo size", FSEEK( h, 0, 2 )
   FCLOSE( h )

   // two tables with a field of the same name; aliases; predefined letters
   DBCREATE( "uno", { {"NOMBRE","C",5,0} } )
   APPEND BLANK
   REPLACE NOMBRE WITH "uno"
   DBCREATE( "dos", { {"NOMBRE","C",5,0} }, , .T. )
   APPEND BLANK
   REPLACE NOMBRE WITH "dos"
   ? "areas", SELECT(), NOMBRE, uno->NOMBRE, dos->NOMBRE, SELECT( "UNO" ), SELECT( "dos" ), SELECT( "K" ), SELECT( " b " )
   SELECT uno
   ? "select", SELECT(), NOMBRE, ALIAS(), ALIAS( 2 )
   DBCREATE( "tres", { {"NOMBRE","C",5,0} }, , .T. )
   CLOSE
   ? "free", SELECT(), USED()
   ? "exclusive", Try( {|| DBUSEAREA( .F., , "dos", "OTRO" ) } ), USED()
   ? "alias taken", Try( {|| DBUSEAREA( .F., , "tres", "dos" ) } ), USED()
   ? "bad alias", Try( {|| DBUSEAREA( .F., , "tres", "9x" ) } ), USED()
   ? "letter", Try( {|| DBUSEAREA( .F., , "tres", "K" ) } ), USED()
   ? "retry ok", Try( {|| DBUSEAREA( .F., , "TRES" ) } ), USED(), ALIAS()
   SELECT 0
   ? "no table", Try( {|| DBGOTOP() } ), Try( {|| DBAPPEND() } )
   ? "missing", Try( {|| DBUSEAREA( .F., , "nohay" ) } ), USED()
   DBCLOSEALL()
   ? "closed", SELECT(), USED()

   // DBCREATE without lNew opens the new table in the current area, closing the one
   // there as USE does: its changes are kept; the other areas are not touched
   USE dos NEW
   USE uno NEW
   APPEND BLANK
   REPLACE NOMBRE WITH "otro"
   DBCREATE( "cinco", { {"CODIGO","N",3,0} } )
   ? "created here", SELECT(), ALIAS(), LASTREC(), SELECT( "uno" ), dos->NOMBRE
   USE uno
   GO BOTTOM
   ? "kept", LASTREC(), NOMBRE
   DBCLOSEALL()
RETURN

FUNCTION Try( b )
   LOCAL old := ERRORBLOCK( {| e | BREAK( e ) } ), r := "ok", x
   BEGIN SEQUENCE
      EVAL( b )
   RECOVER USING x
      r := x:SUBSYSTEM + "/" + LTRIM( STR( x:GENCODE ) ) + "/" + LTRIM( STR( x:SUBCODE ) )
      IF x:OSCODE != 0
         r += " os " + LTRIM( STR( x:OSCODE ) )
      ENDIF
   END SEQUENCE
   ERRORBLOCK( old )
RETURN r
