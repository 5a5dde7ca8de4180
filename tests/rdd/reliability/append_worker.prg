// Appends nCount records under locks, with the three orders open.
PROCEDURE Main( cId, cCount )
   LOCAL nId := VAL( cId ), n := VAL( cCount ), i
   USE altas SHARED INDEX aclave, anum, amix
   FOR i := 1 TO n
      DO WHILE .T.
         APPEND BLANK
         IF ! NETERR()
            EXIT
         ENDIF
      ENDDO
      REPLACE PROCESO WITH nId, NUMERO WITH i, CLAVE WITH STRZERO( i, 6 ) + STRZERO( nId, 6 )
      DBUNLOCK()
   NEXT
   DBCLOSEALL()
RETURN
