// Appends with memos and two orders, memo rewrites, PACK and INDEX ON, committing
// each step and noting it in crash.log once it is committed.
PROCEDURE Main
   LOCAL i, h := FCREATE( "crash.log" )
   DBCREATE( "datos", { {"ID","N",6,0}, {"NOMBRE","C",20,0}, {"NOTA","M",10,0} } )
   INDEX ON ID TO dnum
   INDEX ON NOMBRE TO dnom
   CLOSE
   USE datos INDEX dnum, dnom
   FOR i := 1 TO 120
      APPEND BLANK
      REPLACE ID WITH i, NOMBRE WITH Nombre( i ), NOTA WITH Memo( i, 1 )
      DBCOMMIT()
      FWRITE( h, "A " + LTRIM( STR( i ) ) + CHR( 10 ) )
   NEXT
   FOR i := 3 TO 120 STEP 7
      SET ORDER TO 1
      DBSEEK( i )
      REPLACE NOTA WITH Memo( i, 2 ), NOMBRE WITH Nombre( i + 1000 )
      DBCOMMIT()
      FWRITE( h, "M " + LTRIM( STR( i ) ) + CHR( 10 ) )
   NEXT
   SET ORDER TO 0
   FOR i := 5 TO 120 STEP 5
      GO i
      DELETE
   NEXT
   DBCOMMIT()
   FWRITE( h, "p" + CHR( 10 ) )
   PACK
   FWRITE( h, "P" + CHR( 10 ) )
   INDEX ON STR( ID, 6 ) + NOMBRE TO dmix
   FWRITE( h, "I" + CHR( 10 ) )
   DBCLOSEALL()
   FCLOSE( h )
RETURN

FUNCTION Nombre( i )
RETURN "N" + STRZERO( ( i * 7919 ) % 100000, 6 )

FUNCTION Memo( i, v )
RETURN REPLICATE( CHR( 65 + i % 26 ) + LTRIM( STR( v ) ), ( i * 13 ) % 700 + v * 37 )
