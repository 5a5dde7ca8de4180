// After a crash: the table opens and reads whole, every committed step is there, and
// the orders are intact or become so by REINDEX.
PROCEDURE Main
   LOCAL cLog := MEMOREAD( "crash.log" ), aLines, i, nApp := 0, aMemo := {}, lPacking, lPacked
   LOCAL aCount := ARRAY( 120 ), lOk := .T., n
   aLines := Lines( cLog )
   FOR i := 1 TO LEN( aLines )
      IF LEFT( aLines[i], 2 ) == "A "
         nApp := VAL( SUBSTR( aLines[i], 3 ) )
      ELSEIF LEFT( aLines[i], 2 ) == "M "
         AADD( aMemo, VAL( SUBSTR( aLines[i], 3 ) ) )
      ENDIF
   NEXT
   lPacked := ASCAN( aLines, "P" ) > 0
   lPacking := ASCAN( aLines, "p" ) > 0
   AFILL( aCount, 0 )
   USE datos
   GO TOP
   DO WHILE ! EOF()
      IF ID >= 1 .AND. ID <= 120
         aCount[ ID ]++
         IF ASCAN( aMemo, ID ) > 0
            lOk := lOk .AND. NOTA == Memo( ID, 2 ) .AND. TRIM( NOMBRE ) == Nombre( ID + 1000 )
         ELSEIF ID <= nApp .AND. ! ( NOTA == Memo( ID, 1 ) .OR. NOTA == Memo( ID, 2 ) )
            lOk := .F.
         ENDIF
      ENDIF
      SKIP
   ENDDO
   FOR i := 1 TO nApp
      IF lPacked .AND. i % 5 == 0
         lOk := lOk .AND. aCount[i] == 0
      ELSEIF lPacked
         lOk := lOk .AND. aCount[i] == 1
      ELSEIF ! lPacking
         lOk := lOk .AND. aCount[i] == 1
      ELSEIF i % 5 != 0
         lOk := lOk .AND. aCount[i] >= 1
      ENDIF
   NEXT
   ? "records", lOk
   IF ! Orders()
      // a damaged header cannot be reindexed: the order is made again
      IF ! Opens()
         DBCLEARINDEX()
         INDEX ON ID TO dnum
         INDEX ON NOMBRE TO dnom
      ENDIF
      SET INDEX TO dnum, dnom
      REINDEX
      ? "reindexed", Orders()
   ELSE
      ? "reindexed", .T.
   ENDIF
   DBCLOSEALL()
RETURN

FUNCTION Opens()
   LOCAL old := ERRORBLOCK( {| e | BREAK( e ) } ), lOk := .T.
   BEGIN SEQUENCE
      SET INDEX TO dnum, dnom
   RECOVER
      lOk := .F.
   END SEQUENCE
   ERRORBLOCK( old )
RETURN lOk .AND. INDEXORD() == 1 .AND. ORDNAME( 2 ) == "DNOM"

FUNCTION Orders()
   LOCAL lOk := .T., i
   IF ! Opens()
      RETURN .F.
   ENDIF
   FOR i := 1 TO 2
      DBSETORDER( i )
      lOk := lOk .AND. Walk( INDEXKEY( 0 ) )
   NEXT
RETURN lOk

FUNCTION Walk( cKey )
   LOCAL x, xPrev, nSeen := 0, lOk := .T.
   GO TOP
   DO WHILE ! EOF()
      x := &cKey
      IF nSeen > 0 .AND. x < xPrev
         lOk := .F.
      ENDIF
      xPrev := x
      nSeen++
      SKIP
   ENDDO
RETURN lOk .AND. nSeen == RECCOUNT() .AND. ORDKEYCOUNT() == RECCOUNT()

FUNCTION Lines( c )
   LOCAL a := {}, n
   DO WHILE ( n := AT( CHR( 10 ), c ) ) > 0
      AADD( a, LEFT( c, n - 1 ) )
      c := SUBSTR( c, n + 1 )
   ENDDO
RETURN a

FUNCTION Nombre( i )
RETURN "N" + STRZERO( ( i * 7919 ) % 100000, 6 )

FUNCTION Memo( i, v )
RETURN REPLICATE( CHR( 65 + i % 26 ) + LTRIM( STR( v ) ), ( i * 13 ) % 700 + v * 37 )
