// Damaged tables, memos and indexes give clear errors, never a crash or a hang, and
// their bytes stay as they were; reading an intact table changes none of its bytes.

PROCEDURE Main
   LOCAL c, i

   DBCREATE( "base", { {"NOMBRE","C",8,0}, {"ALTA","D",8,0}, {"NOTA","M",10,0} } )
   FOR i := 1 TO 60
      APPEND BLANK
      REPLACE NOMBRE WITH "R" + STRZERO( i, 4 ), ALTA WITH STOD( "20240101" ) + i
   NEXT
   GO 1
   REPLACE NOTA WITH "una nota"
   INDEX ON NOMBRE TO bnom
   DBCLOSEALL()

   // reading changes nothing
   c := Bytes( "base.dbf" ) + Bytes( "base.dbt" ) + Bytes( "bnom.ntx" )
   USE base INDEX bnom
   DBSEEK( "R0030" )
   GO TOP
   DO WHILE ! EOF()
      SKIP
   ENDDO
   GO BOTTOM
   DBCLOSEALL()
   ? "untouched", c == Bytes( "base.dbf" ) + Bytes( "base.dbt" ) + Bytes( "bnom.ntx" )

   ? "version", Damaged( "base", 0, CHR( 48 ) )
   ? "header length", Damaged( "base", 8, I2( 60000 ) )
   ? "short header length", Damaged( "base", 8, I2( 20 ) )
   ? "date length", Damaged( "base", 32 + 32 + 16, CHR( 5 ) )
   ? "type letter", Damaged( "base", 32 + 11, "X" )
   ? "record length", Damaged( "base", 10, I2( 99 ) )
   ? "no fields", Damaged( "base", 32, CHR( 13 ) )
   ? "empty name", Damaged( "base", 32, REPLICATE( CHR( 0 ), 11 ) )
   ? "count past the end", Damaged( "base", 4, I4( 500 ), {|| DBGOTO( 200 ), FIELD->NOMBRE } )
   ? "memo past the end", Damaged( "base", 130 + 1 + 16, "    999999", {|| "[" + FIELD->NOTA + "]" } )
   ? "memo file missing", MissingMemo()
   ? "index flags", Damaged( "bnom", 0, I2( 0 ), , .T. )
   ? "index key length", Damaged( "bnom", 14, I2( 0 ), , .T. )
   ? "index root", Damaged( "bnom", 4, I4( 1000 ), , .T. )
   ? "index key", Damaged( "bnom", 22, "((" + CHR( 0 ), , .T. )
   ? "page count", Damaged( "bnom", Root() , I2( 999 ), {|| DBGOTOP() }, .T. )
   ? "page slot", Damaged( "bnom", Root() + 2, I2( 1020 ), {|| DBGOTOP() }, .T. )
   ? "page child", Damaged( "bnom", 0, I4( 12345 ), {|| DBSEEK( "R0001" ) }, .T., .T. )
   ? "page cycle", Damaged( "bnom", 0, I4( Root() ), {|| DBSEEK( "R0001" ) }, .T., .T. )
   ? "cycle walk", Damaged( "bnom", FirstChildSlot(), I4( Root() ), {|| ORDKEYCOUNT() }, .T. )
RETURN

// Damages a copy of the file at nOffset with cBytes, opens it and runs bAfter; answers
// the error (or the block's value) and whether the copy's bytes stayed as they were.
FUNCTION Damaged( cFile, nOffset, cBytes, bAfter, lIndex, lChild )
   LOCAL cExt := IIF( lIndex == .T., ".ntx", ".dbf" ), cCopy, cBefore, r, h, x
   LOCAL old := ERRORBLOCK( {| e | BREAK( e ) } )
   Copy( "base.dbf", "copia.dbf" )
   Copy( "base.dbt", "copia.dbt" )
   Copy( "bnom.ntx", "copia.ntx" )
   cCopy := "copia" + cExt
   IF lChild == .T.
      nOffset := ChildOffset()
   ENDIF
   h := FOPEN( cCopy, 2 )
   FSEEK( h, nOffset )
   FWRITE( h, cBytes )
   FCLOSE( h )
   cBefore := Bytes( "copia.dbf" ) + Bytes( "copia.dbt" ) + Bytes( "copia.ntx" )
   r := "ok"
   BEGIN SEQUENCE
      USE copia
      IF lIndex == .T.
         SET INDEX TO copia
      ENDIF
      IF bAfter != NIL
         r := EVAL( bAfter )
         IF VALTYPE( r ) != "C"
            r := "value " + LTRIM( TRANSFORM( r, "" ) )
         ENDIF
      ENDIF
   RECOVER USING x
      r := x:SUBSYSTEM + "/" + LTRIM( STR( x:GENCODE ) ) + "/" + LTRIM( STR( x:SUBCODE ) )
   END SEQUENCE
   ERRORBLOCK( old )
   DBCLOSEALL()
RETURN r + IIF( cBefore == Bytes( "copia.dbf" ) + Bytes( "copia.dbt" ) + Bytes( "copia.ntx" ), "", " CHANGED" )

FUNCTION MissingMemo()
   LOCAL h, r := "ok", x, old := ERRORBLOCK( {| e | BREAK( e ) } )
   Copy( "base.dbf", "sinmemo.dbf" )
   h := FOPEN( "sinmemo.dbf", 2 )
   FWRITE( h, CHR( 3 ) )
   FCLOSE( h )
   BEGIN SEQUENCE
      USE sinmemo
   RECOVER USING x
      r := x:SUBSYSTEM + "/" + LTRIM( STR( x:GENCODE ) ) + "/" + LTRIM( STR( x:SUBCODE ) )
   END SEQUENCE
   ERRORBLOCK( old )
   DBCLOSEALL()
RETURN r

// The root page's offset and the offset of the child field of its first item.
FUNCTION Root()
   LOCAL c := Bytes( "bnom.ntx" )
RETURN Num( SUBSTR( c, 5, 4 ) )

FUNCTION ChildOffset()
   LOCAL c := Bytes( "copia.ntx" ), nRoot := Num( SUBSTR( c, 5, 4 ) )
RETURN nRoot + Num( SUBSTR( c, nRoot + 3, 2 ) )

FUNCTION FirstChildSlot()
   LOCAL c := Bytes( "bnom.ntx" ), nRoot := Num( SUBSTR( c, 5, 4 ) )
   LOCAL nChild := Num( SUBSTR( c, nRoot + Num( SUBSTR( c, nRoot + 3, 2 ) ) + 1, 4 ) )
RETURN nChild + Num( SUBSTR( c, nChild + 3, 2 ) )

FUNCTION Num( c )
   LOCAL n := 0, i
   FOR i := LEN( c ) TO 1 STEP -1
      n := n * 256 + ASC( SUBSTR( c, i, 1 ) )
   NEXT
RETURN n

FUNCTION I2( n )
RETURN CHR( n % 256 ) + CHR( INT( n / 256 ) % 256 )

FUNCTION I4( n )
RETURN I2( n % 65536 ) + I2( INT( n / 65536 ) )

FUNCTION Copy( cFrom, cTo )
   LOCAL h := FCREATE( cTo )
   FWRITE( h, Bytes( cFrom ) )
   FCLOSE( h )
RETURN NIL

FUNCTION Bytes( cFile )
   LOCAL h := FOPEN( cFile ), n, c
   IF h < 0
      RETURN ""
   ENDIF
   n := FSEEK( h, 0, 2 )
   FSEEK( h, 0 )
   c := SPACE( n )
   FREAD( h, @c, n )
   FCLOSE( h )
RETURN c
