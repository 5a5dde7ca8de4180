// Orders: building, seeking, walking both ways, several orders kept in step with
// changes, FOR conditions, unique and descending orders, rebuilds, and the ORD functions.

PROCEDURE Main
   LOCAL i, n, aSeen

   DBCREATE( "gente", { {"NOMBRE","C",12,0}, {"EDAD","N",6,2}, {"ALTA","D",8,0}, {"SOCIO","L",1,0} } )
   FOR i := 1 TO 300
      APPEND BLANK
      REPLACE NOMBRE WITH "N" + STRZERO( ( i * 37 ) % 300, 4 ), EDAD WITH ( i % 41 ) - 20.5
      REPLACE ALTA WITH IIF( i % 50 == 0, CTOD( "" ), STOD( "20240101" ) + i ), SOCIO WITH i % 3 == 0
   NEXT
   INDEX ON NOMBRE TO gnom
   ? "built", ORDKEY(), ORDNAME(), ORDKEYCOUNT(), INDEXORD(), ORDBAGEXT(), ORDFOR()
   GO TOP
   ? "top", RECNO(), NOMBRE, BOF()
   GO BOTTOM
   ? "bottom", RECNO(), NOMBRE
   ? "seek", DBSEEK( "N0100" ), RECNO(), NOMBRE, FOUND()
   ? "prefix", DBSEEK( "N01" ), NOMBRE
   ? "last", DBSEEK( "N01", .F., .T. ), NOMBRE
   ? "miss", DBSEEK( "ZZ" ), RECNO(), EOF(), FOUND()
   ? "soft", DBSEEK( "N00995", .T. ), NOMBRE, FOUND()
   ? "soft past", DBSEEK( "Z", .T. ), EOF()
   ? "walk", Walk( "NOMBRE", .F. ), "back", WalkBack()

   INDEX ON EDAD TO gedad
   ? "numeric", Walk( "EDAD", .F. ), DBSEEK( -3.5 ), EDAD, DBSEEK( 0.5 ), EDAD
   GO TOP
   ? "lowest", EDAD
   INDEX ON ALTA TO galta
   GO TOP
   ? "empty date first", EMPTY( ALTA ), Walk( "DTOS(ALTA)", .F. )
   INDEX ON ALTA TO galtad DESCENDING
   GO TOP
   ? "descending", DTOS( ALTA ), Walk( "DTOS(ALTA)", .T. ), ORDKEYCOUNT()
   INDEX ON NOMBRE TO gsocio FOR SOCIO
   ? "for", ORDFOR(), ORDKEYCOUNT(), Walk( "NOMBRE", .F. )
   INDEX ON LEFT( NOMBRE, 3 ) TO guniq UNIQUE
   ? "unique", ORDKEYCOUNT(), ORDKEY()
   GO TOP
   ? "unique first", RECNO(), NOMBRE

   // three orders open together, kept in step through changes and appends
   SET INDEX TO gnom, gedad, galta
   ? "open", ORDNAME( 1 ), ORDNAME( 2 ), ORDNAME( 3 ), INDEXORD(), ORDNUMBER( "GEDAD" )
   FOR i := 1 TO 300 STEP 7
      GO i
      REPLACE NOMBRE WITH "M" + STRZERO( i, 4 ), EDAD WITH EDAD * -1
   NEXT
   FOR i := 1 TO 120
      APPEND BLANK
      REPLACE NOMBRE WITH "A" + STRZERO( 1000 - i, 4 ), EDAD WITH i / 4, ALTA WITH STOD( "20230101" ) - i
   NEXT
   GO 10
   DELETE
   ? "after changes", RECCOUNT(), Orders()
   SET ORDER TO 2
   GO BOTTOM
   ? "focus 2", EDAD, ORDSETFOCUS( "GALTA" ), ORDSETFOCUS(), ORDSETFOCUS( "NADA" )
   SET ORDER TO 0
   GO TOP
   ? "natural", RECNO(), INDEXORD()
   SET ORDER TO 1
   GO 5
   ? "key no", ORDKEYNO(), NOMBRE
   CLOSE

   // reopen: the same orders, then rebuild and pack
   USE gente INDEX gnom, gedad, galta
   ? "reopened", INDEXORD(), ORDKEYCOUNT(), Orders()
   REINDEX
   ? "reindexed", Orders()
   PACK
   ? "packed", RECCOUNT(), Orders(), ORDKEYCOUNT()
   ? "no focus", Try( {|| DBSETORDER( 0 ), DBSEEK( "X" ) } )
   CLOSE
   BulkAsInserted()
RETURN

// An order built at once lists the records as one kept in step through appends does:
// keys that differ only past their eighth character, accented vowels that collate as
// their plain vowel, repeated keys (in record order), negative numbers, descending and
// unique orders.
PROCEDURE BulkAsInserted()
   LOCAL i, aKeys := { "CLAVE", "CLAVE", "CLAVE", "IMPORTE", "IMPORTE" }
   LOCAL aHow := { "", "D", "U", "", "D" }, aBuilt := {}, lSame := .T.
   DBCREATE( "claves", { {"CLAVE","C",14,0}, {"IMPORTE","N",7,2} } )
   FOR i := 1 TO 400
      APPEND BLANK
      REPLACE CLAVE WITH "PREFIJOCOMUN" + SUBSTR( "ae" + CHR( 225 ) + CHR( 233 ) + "AE", i % 6 + 1, 1 ) + STR( i % 7, 1 ), ;
         IMPORTE WITH ( i * 37 ) % 501 / 4 - 60
   NEXT
   FOR i := 1 TO LEN( aKeys )
      Build( aKeys[i], "b" + STR( i, 1 ), aHow[i] )
      AADD( aBuilt, Recnos() )
   NEXT
   COPY STRUCTURE TO vacia
   USE vacia
   FOR i := 1 TO LEN( aKeys )
      Build( aKeys[i], "v" + STR( i, 1 ), aHow[i] )
   NEXT
   SET INDEX TO v1, v2, v3, v4, v5
   APPEND FROM claves
   FOR i := 1 TO LEN( aKeys )
      DBSETORDER( i )
      lSame := lSame .AND. Recnos() == aBuilt[i]
   NEXT
   DBSETORDER( 3 )
   ? "bulk as inserted", lSame, ORDKEYCOUNT(), LEN( aBuilt[1] ) > LEN( aBuilt[3] )
   CLOSE
RETURN

PROCEDURE Build( cKey, cFile, cHow )
   IF cHow == "D"
      ORDCONDSET( , , , , , , , , , , .T. )
   ENDIF
   ORDCREATE( cFile, , cKey, &( "{|| " + cKey + " }" ), cHow == "U" )
RETURN

FUNCTION Recnos()
   LOCAL c := ""
   GO TOP
   DO WHILE ! EOF()
      c += LTRIM( STR( RECNO() ) ) + " "
      SKIP
   ENDDO
RETURN c

// Walks the order in focus: .T. when each key follows the one before and every
// record of the table (or of the order's condition) was seen.
FUNCTION Walk( cExpr, lDown )
   LOCAL x, xPrev, n := 0, lOk := .T.
   GO TOP
   DO WHILE ! EOF()
      x := &cExpr
      IF n > 0 .AND. IIF( lDown, x > xPrev, x < xPrev )
         lOk := .F.
      ENDIF
      xPrev := x
      n++
      SKIP
   ENDDO
RETURN lOk .AND. n == ORDKEYCOUNT()

FUNCTION WalkBack()
   LOCAL n := 0
   GO BOTTOM
   DO WHILE ! BOF()
      n++
      SKIP -1
   ENDDO
RETURN n == ORDKEYCOUNT()

// Every open order walks in key order over all the table's records.
FUNCTION Orders()
   LOCAL i, lOk := .T., nFocus := INDEXORD()
   FOR i := 1 TO 3
      DBSETORDER( i )
      lOk := lOk .AND. Walk( INDEXKEY( 0 ), .F. ) .AND. ORDKEYCOUNT() == RECCOUNT()
   NEXT
   DBSETORDER( nFocus )
RETURN lOk

FUNCTION Try( b )
   LOCAL old := ERRORBLOCK( {| e | BREAK( e ) } ), r := "ok", x
   BEGIN SEQUENCE
      EVAL( b )
   RECOVER USING x
      r := x:SUBSYSTEM + "/" + LTRIM( STR( x:GENCODE ) ) + "/" + LTRIM( STR( x:SUBCODE ) )
   END SEQUENCE
   ERRORBLOCK( old )
RETURN r
