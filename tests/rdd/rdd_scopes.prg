// Filters, relations, LOCATE and CONTINUE, DBEVAL over scopes, COPY TO, APPEND FROM,
// SORT, COPY STRUCTURE and CREATE FROM, through the functions the commands call.

PROCEDURE Main
   LOCAL n, a, i

   DBCREATE( "pedidos", { {"CLIENTE","N",4,0}, {"IMPORTE","N",9,2}, {"NOTA","M",10,0}, {"FECHA","D",8,0} } )
   FOR i := 1 TO 12
      APPEND BLANK
      REPLACE CLIENTE WITH ( i % 4 ) + 1, IMPORTE WITH i * 10.5 - 50, FECHA WITH STOD( "20240301" ) + i
      IF i % 3 == 0
         REPLACE NOTA WITH REPLICATE( "nota " + LTRIM( STR( i ) ) + " ", i * 20 )
      ENDIF
   NEXT
   GO 5
   DELETE
   DBCREATE( "clientes", { {"CODIGO","N",4,0}, {"NOMBRE","C",20,0} }, , .T. )
   FOR i := 1 TO 4
      APPEND BLANK
      REPLACE CODIGO WITH i, NOMBRE WITH "Cliente " + CHR( 64 + i )
   NEXT
   INDEX ON CODIGO TO clicod
   SELECT pedidos

   // filters
   DBSETFILTER( {|| IMPORTE > 0 }, "IMPORTE > 0" )
   ? "filter", DBFILTER(), Count(), Recnos()
   GO BOTTOM
   ? "filtered bottom", RECNO()
   SKIP -1
   ? "skip back", RECNO()
   DBSETFILTER( {|| .F. } )
   GO TOP
   ? "empty view", BOF(), EOF(), Count()
   DBSETFILTER( {|| "x" } )
   ? "non-logical accepts", Count()
   DBCLEARFILTER()
   ? "cleared", DBFILTER() == "", Count()

   // relations: by record number and by the child's order
   DBSETRELATION( "clientes", {|| CLIENTE }, "CLIENTE" )
   ? "relation", DBRELATION(), DBRSELECT(), DBRELATION( 2 ) == "", DBRSELECT( 2 )
   GO 3
   ? "child", CLIENTE, clientes->CODIGO, clientes->NOMBRE
   SKIP
   ? "follows", CLIENTE, clientes->CODIGO, clientes->NOMBRE
   ? "self", Try( {|| DBSETRELATION( "pedidos", {|| 1 } ) } ), "bad", Try( {|| DBSETRELATION( 9, {|| 1 } ) } )
   DBCLEARRELATION()
   ? "cleared", DBRELATION() == "", DBRSELECT()

   // LOCATE and CONTINUE
   __DBLOCATE( {|| CLIENTE == 2 } )
   ? "locate", FOUND(), RECNO()
   __DBCONTINUE()
   ? "continue", FOUND(), RECNO()
   __DBCONTINUE()
   __DBCONTINUE()
   ? "to the end", FOUND(), EOF()
   GO 2
   __DBLOCATE( {|| CLIENTE == 3 }, {|| RECNO() < 5 }, , , .T. )
   ? "while", FOUND(), RECNO()

   // DBEVAL scopes
   n := 0
   DBEVAL( {|| n += IMPORTE } )
   ? "sum", n
   n := 0
   DBEVAL( {|| n++ }, {|| CLIENTE == 1 } )
   ? "for", n
   n := 0
   GO 4
   DBEVAL( {|| n++ }, , , 3 )
   ? "next 3", n, RECNO()
   n := 0
   DBEVAL( {|| n++ }, , , 0 )
   ? "next 0", n
   n := 0
   DBEVAL( {|| n := RECNO() }, , , , 7 )
   ? "record 7", n
   n := 0
   GO 10
   DBEVAL( {|| n++ }, , , , , .T. )
   ? "rest", n
   n := 0
   GO TOP
   DBEVAL( {|| n++ }, , {|| RECNO() <= 4 } )
   ? "while", n
   ? "no block", Try( {|| DBEVAL() } )

   // COPY TO and APPEND FROM
   __DBCOPY( "copia", , {|| CLIENTE != 4 } )
   GO TOP
   __DBCOPY( "parte", { "importe", "cliente" }, , , 5 )
   USE copia NEW
   ? "copy", RECCOUNT(), FCOUNT(), Deleted5(), LEN( NOTA )
   GO 5
   ? "memo copied", LEN( NOTA ), LEFT( NOTA, 7 ), RIGHT( NOTA, 7 )
   USE parte
   ? "fields", FCOUNT(), FIELDNAME( 1 ), FIELDNAME( 2 ), RECCOUNT()
   ? "source in use", Try( {|| __DBAPP( "pedidos" ) } ), NETERR()
   DBCLOSEALL()
   DBCREATE( "destino", { {"CLIENTE","C",6,0}, {"IMPORTE","N",5,0}, {"NOTA","C",5,0}, {"OTRO","L",1,0} } )
   __DBAPP( "pedidos", , {|| CLIENTE == 1 .OR. CLIENTE == 2 } )
   GO TOP
   ? "append", RECCOUNT(), "[" + CLIENTE + "]", IMPORTE, "[" + NOTA + "]"
   GO BOTTOM
   ? "append last", "[" + CLIENTE + "]", IMPORTE, DELETED()
   USE destino
   __DBAPP( "copia" )
   ? "append again", RECCOUNT()

   // SORT
   USE pedidos
   GO 8
   REPLACE IMPORTE WITH 1000
   __DBSORT( "orden", { "CLIENTE/D", "IMPORTE" } )
   USE orden
   a := {}
   DO WHILE ! EOF()
      AADD( a, LTRIM( STR( CLIENTE ) ) + ":" + LTRIM( STR( IMPORTE ) ) )
      SKIP
   ENDDO
   ? "sorted", RECCOUNT()
   FOR i := 1 TO LEN( a )
      ?? " " + a[i]
   NEXT
   DBCREATE( "nombres", { {"NOM","C",6,0} } )
   FOR i := 1 TO 5
      APPEND BLANK
      REPLACE NOM WITH { "beta", "Alfa", "alfa", "Beta", "gamma" }[i]
   NEXT
   __DBSORT( "nomord", { "NOM/C" } )
   USE nomord
   ? "caseless"
   DO WHILE ! EOF()
      ?? " " + TRIM( NOM ) + LTRIM( STR( RECNO() ) )
      SKIP
   ENDDO

   // structures
   USE pedidos
   __DBCOPYSTRUCT( "vacio", { "FECHA", "CLIENTE" } )
   __DBCOPYXSTRUCT( "extendido" )
   USE vacio
   ? "struct", RECCOUNT(), FCOUNT(), FIELDNAME( 1 ), FIELDNAME( 2 )
   USE extendido
   ? "extended", RECCOUNT(), FIELD_NAME, FIELD_TYPE, FIELD_LEN, FIELD_DEC
   USE
   __DBCREATE( "nuevo", "extendido" )
   ? "create from", ALIAS(), FCOUNT(), RECCOUNT()
   a := DBSTRUCT()
   FOR i := 1 TO LEN( a )
      ?? " " + a[i][1] + a[i][2] + LTRIM( STR( a[i][3] ) )
   NEXT
   ? "bad create", Try( {|| DBCREATE( "mal", { {"NOMBREDEMASIADOLARGO","C",5,0} } ) } ), ;
      Try( {|| DBCREATE( "mal", { {"X","Q",5,0} } ) } ), Try( {|| DBCREATE( "mal", { {"X","N",300,0} } ) } ), ;
      Try( {|| DBCREATE( "mal", { {"X","C",5,0}, {"x","C",2,0} } ) } ), FILE( "mal.dbf" )
   USE pedidos
   ? "close inside", Try( {|| DBSETFILTER( {|| DBCLOSEAREA(), .T. } ), DBGOTOP() } ), USED(), ALIAS()
   DBCLEARFILTER()
   DBCLOSEALL()
RETURN

FUNCTION Count()
   LOCAL n := 0
   GO TOP
   DO WHILE ! EOF()
      n++
      SKIP
   ENDDO
RETURN n

FUNCTION Recnos()
   LOCAL c := ""
   GO TOP
   DO WHILE ! EOF()
      c += LTRIM( STR( RECNO() ) ) + " "
      SKIP
   ENDDO
RETURN TRIM( c )

FUNCTION Deleted5()
   GO 4
RETURN DELETED()

FUNCTION Try( b )
   LOCAL old := ERRORBLOCK( {| e | BREAK( e ) } ), r := "ok", x
   BEGIN SEQUENCE
      EVAL( b )
   RECOVER USING x
      r := x:SUBSYSTEM + "/" + LTRIM( STR( x:GENCODE ) ) + "/" + LTRIM( STR( x:SUBCODE ) )
   END SEQUENCE
   ERRORBLOCK( old )
RETURN r
