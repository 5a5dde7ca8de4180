// The database commands as a program writes them, each checked against what the
// table holds afterwards.

PROCEDURE Main
   LOCAL n, s, m, i

   // a table made under an upper-case name, opened under a mixed-case one
   DBCREATE( "CLIENTES", { {"CODIGO","N",4,0}, {"NOMBRE","C",10,0}, {"SALDO","N",8,2}, {"ZONA","C",1,0} } )
   CLOSE
   USE Clientes ALIAS cli NEW EXCLUSIVE
   ? "use", ALIAS(), USED(), LASTREC()
   USE CLIENTES.DBF ALIAS otra NEW SHARED
   ? "held exclusive", NETERR(), USED(), SELECT( "otra" )
   SELECT cli
   FOR i := 1 TO 8
      APPEND BLANK
      REPLACE CODIGO WITH 9 - i, NOMBRE WITH { "pedro", "Ana", "luis", "Marta", "ana", "Jose", "eva", "Luis" }[i], ;
         SALDO WITH i * 10, ZONA WITH IIF( i % 2 == 0, "N", "S" )
   NEXT
   ? "append", LASTREC(), Show( "CODIGO" ), Show( "SALDO" ), Show( "ZONA" )

   // scoped REPLACE
   REPLACE ALL SALDO WITH SALDO + 1
   ? "all", Show( "SALDO" )
   REPLACE SALDO WITH 0 FOR ZONA == "N"
   ? "for", Show( "SALDO" )
   GO 3
   REPLACE NEXT 2 ZONA WITH "X"
   ? "next", RECNO(), Show( "ZONA" )
   GO 6
   REPLACE REST ZONA WITH "R", SALDO WITH SALDO + 100
   ? "rest", EOF(), Show( "ZONA" ), Show( "SALDO" )
   GO TOP
   REPLACE CODIGO WITH CODIGO * 10 WHILE ZONA != "X"
   ? "while", RECNO(), Show( "CODIGO" )
   GO 1
   REPLACE CODIGO WITH 8, cli->NOMBRE WITH "Pedro"
   ? "aliased", CODIGO, NOMBRE

   // COUNT, SUM, AVERAGE
   COUNT TO n FOR SALDO > 0
   SUM SALDO, CODIGO TO s, m FOR ZONA == "R"
   ? "count sum", n, s, m
   AVERAGE SALDO TO s FOR ZONA == "S"
   ? "average", s
   AVERAGE SALDO TO s FOR .F.
   ? "average of none", s
   GO 2
   COUNT TO n WHILE RECNO() < 100 NEXT 3
   ? "count next", n

   // DELETE and RECALL
   DELETE FOR ZONA == "R"
   ? "delete for", Show( "*" )
   GO 2
   DELETE NEXT 2
   GO 7
   RECALL
   ? "next, recall one", Show( "*" )
   RECALL ALL FOR CODIGO == 6
   ? "recall for", Show( "*" )
   SET DELETED ON
   COUNT TO n
   ? "counted", n
   GO TOP
   i := RECNO()
   GO BOTTOM
   ? "hidden", i, RECNO(), Show( "CODIGO" )
   GO 6
   ? "go to a deleted one", RECNO(), DELETED()
   SKIP
   i := RECNO()
   SKIP -1
   ? "skip past", i, RECNO()
   SET DELETED OFF
   ? "shown", Show( "CODIGO" )
   PACK
   ? "pack", LASTREC(), Show( "CODIGO" ), Show( "NOMBRE" )

   // indexes
   INDEX ON UPPER( NOMBRE ) TO clinom
   ? "index", ORDKEY(), Show( "NOMBRE" )
   INDEX ON ZONA TO clizona UNIQUE
   ? "unique", Show( "ZONA" )
   SET UNIQUE ON
   INDEX ON ZONA TO clizona2
   ? "set unique", Show( "ZONA" )
   SET UNIQUE OFF
   INDEX ON SALDO TO clisaldo DESCENDING
   ? "descending", Show( "SALDO" )
   INDEX ON CODIGO TO clicod FOR SALDO > 0
   ? "for", ORDFOR(), Show( "CODIGO" )
   INDEX ON CODIGO TO clicodg
   SET INDEX TO clinom, clisaldo, clicodg
   ? "set index", INDEXORD(), ORDKEY( 1 ), ORDKEY( 2 ), ORDKEY( 3 )
   SEEK "LUIS"
   ? "seek", FOUND(), RECNO(), NOMBRE
   SEEK "MAR"
   ? "partial", FOUND(), NOMBRE
   SEEK "B"
   ? "missing", FOUND(), EOF()
   SET SOFTSEEK ON
   SEEK "B"
   ? "softseek", FOUND(), NOMBRE, DBSEEK( "B", .F. ), EOF()
   SET SOFTSEEK OFF
   SEEK "B" SOFTSEEK
   ? "softseek clause", FOUND(), NOMBRE
   SEEK "LUIS"
   DELETE
   SET DELETED ON
   SEEK "LUIS"
   ? "seek deleted", FOUND(), EOF(), DBSEEK( "L", .T. ), NOMBRE
   SKIP -1
   ? "skip back past it", NOMBRE
   SET DELETED OFF
   SEEK "LUIS"
   RECALL
   SET ORDER TO 2
   ? "order 2", INDEXORD(), Show( "SALDO" )
   SEEK 0
   ? "seek number", FOUND(), CODIGO
   SET ORDER TO 0
   ? "natural", INDEXORD(), Show( "CODIGO" )
   SET ORDER TO 1
   GO TOP
   APPEND BLANK
   REPLACE CODIGO WITH 9, NOMBRE WITH "Bea", SALDO WITH 5
   ? "kept in step", Show( "NOMBRE" )
   SET ORDER TO 3
   ? "third", Show( "CODIGO" )
   SET INDEX TO clizona ADDITIVE
   ? "additive", INDEXORD(), ORDKEY( 4 ), ORDKEY( 5 ) == ""

   // filters
   SET FILTER TO SALDO > 4 .AND. SALDO < 100
   ? "filter", DBFILTER(), Show( "CODIGO" )
   SET FILTER TO
   ? "cleared", DBFILTER() == "", Show( "CODIGO" )

   // LOCATE and CONTINUE, in the current order
   LOCATE FOR SALDO < 20
   ? "locate", FOUND(), CODIGO
   CONTINUE
   ? "continue", FOUND(), CODIGO
   CONTINUE
   ? "continue", FOUND(), CODIGO
   CONTINUE
   ? "past the last", FOUND(), EOF()

   // relations
   DBCREATE( "pedidos", { {"CLIENTE","N",4,0}, {"IMPORTE","N",7,2} }, , .T. )
   USE
   DBCREATE( "notas", { {"TEXTO","C",8,0} }, , .T. )
   FOR i := 1 TO 3
      APPEND BLANK
      REPLACE TEXTO WITH "nota " + STR( i, 1 )
   NEXT
   USE
   SET EXCLUSIVE OFF
   USE pedidos NEW
   USE pedidos ALIAS ped2 NEW
   ? "set exclusive off", NETERR(), USED()
   USE
   SET EXCLUSIVE ON
   SELECT pedidos
   FOR i := 1 TO 5
      APPEND BLANK
      REPLACE CLIENTE WITH { 2, 9, 4, 7, 8 }[i], IMPORTE WITH i * 1.5
   NEXT
   USE NOTAS ALIAS cli2 NEW SHARED
   SELECT pedidos
   SET RELATION TO CLIENTE INTO cli
   SET RELATION TO RECNO() INTO cli2 ADDITIVE
   ? "relations", DBRELATION( 1 ), DBRELATION( 2 )
   GO TOP
   ? "follows", CLIENTE, cli->CODIGO, cli->NOMBRE, cli2->TEXTO
   cli->( DBDELETE() )
   cli2->( RLOCK(), DBDELETE(), DBUNLOCK() )
   SET DELETED ON
   GO TOP
   ? "deleted children", CLIENTE, cli->( EOF() ), cli2->( EOF() )
   SET DELETED OFF
   GO TOP
   ? "shown again", cli->CODIGO, cli2->TEXTO
   cli->( DBRECALL() )
   cli2->( RLOCK(), DBRECALL(), DBUNLOCK() )
   SKIP 3
   ? "no match", CLIENTE, cli->( EOF() ), cli2->( EOF() )
   SET RELATION TO CLIENTE INTO cli
   ? "replaced", DBRELATION( 1 ), DBRELATION( 2 ) == ""
   SET RELATION TO
   ? "none", DBRELATION( 1 ) == ""
   SELECT cli2
   USE
   SELECT pedidos
   USE

   // copies
   SELECT cli
   SET ORDER TO 0
   COPY STRUCTURE TO vacia
   COPY TO parte FIELDS NOMBRE, CODIGO FOR SALDO > 0
   USE vacia NEW
   ? "structure", LASTREC(), FCOUNT(), FIELDNAME( 4 )
   APPEND FROM parte FOR CODIGO != 8
   ? "append from", LASTREC(), Show( "CODIGO" ), Show( "NOMBRE" ), Show( "SALDO" )
   USE parte
   ? "copy", LASTREC(), FCOUNT(), FIELDNAME( 1 ), FIELDNAME( 2 ), Show( "CODIGO" )
   USE

   // SORT
   SELECT cli
   SORT TO orden ON ZONA /D, NOMBRE /C
   USE orden NEW
   ? "sort", LASTREC(), Show( "ZONA" ), Show( "NOMBRE" )
   USE
   SELECT cli
   SORT TO orden2 ON SALDO FOR SALDO > 0
   USE orden2 NEW
   ? "sort for", Show( "SALDO" )
   USE

   // CREATE FROM a structure table
   SELECT cli
   COPY STRUCTURE EXTENDED TO estruct
   CREATE nueva FROM estruct NEW
   ? "create from", ALIAS(), LASTREC(), FCOUNT(), FIELDNAME( 1 ), FIELDNAME( 3 )
   USE

   // ZAP
   SELECT cli
   ZAP
   ? "zap", LASTREC(), Show( "CODIGO" ) == ""
   SET ORDER TO 1
   APPEND BLANK
   REPLACE NOMBRE WITH "Zoe"
   SEEK "ZOE"
   ? "after zap", LASTREC(), FOUND()
   CLOSE ALL
   ? "closed", USED()
RETURN

// A field (or "*" for the deleted mark) of every record in the current order.
FUNCTION Show( f )
   LOCAL c := "", r := RECNO()
   GO TOP
   DO WHILE ! EOF()
      IF f == "*"
         c += IIF( DELETED(), "*", "." )
      ELSE
         c += ALLTRIM( TRANSFORM( FIELDGET( FIELDPOS( f ) ), "" ) ) + " "
      ENDIF
      SKIP
   ENDDO
   GO r
RETURN TRIM( c )
