// After the workers: the count is exact, no record twice, every order equals a scan,
// and no increment was lost.
PROCEDURE Main( cWorkers, cCount )
   LOCAL nWorkers := VAL( cWorkers ), n := VAL( cCount ), aSeen, i, nBad := 0, k
   USE altas INDEX aclave, anum, amix
   ? "records", RECCOUNT() == nWorkers * n + 1
   aSeen := ARRAY( nWorkers * n )
   AFILL( aSeen, .F. )
   SET ORDER TO 0
   GO 2
   DO WHILE ! EOF()
      k := ( PROCESO - 1 ) * n + NUMERO
      IF k < 1 .OR. k > LEN( aSeen ) .OR. aSeen[ k ] .OR. CLAVE != STRZERO( NUMERO, 6 ) + STRZERO( PROCESO, 6 )
         nBad++
      ELSE
         aSeen[ k ] := .T.
      ENDIF
      SKIP
   ENDDO
   ? "distinct", nBad == 0, ASCAN( aSeen, .F. ) == 0
   FOR i := 1 TO 3
      DBSETORDER( i )
      ? "order", i, Walk( INDEXKEY( 0 ) ), ORDKEYCOUNT() == RECCOUNT()
   NEXT
   GO 1
   SET ORDER TO 0
   GO 1
   ? "counter", CONTADOR
RETURN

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
RETURN lOk .AND. nSeen == RECCOUNT()
