// Increments the counter of record 1 n times: lock, read, write, unlock.
PROCEDURE Main( cCount )
   LOCAL n := VAL( cCount ), i
   USE altas SHARED
   FOR i := 1 TO n
      GO 1
      DO WHILE ! RLOCK()
      ENDDO
      REPLACE CONTADOR WITH CONTADOR + 1
      DBUNLOCK()
   NEXT
   DBCLOSEALL()
RETURN
