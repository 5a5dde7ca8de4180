// A shared table with three orders for the concurrent workers.
PROCEDURE Main
   DBCREATE( "altas", { {"PROCESO","N",3,0}, {"NUMERO","N",6,0}, {"CLAVE","C",12,0}, {"CONTADOR","N",10,0} } )
   APPEND BLANK
   REPLACE CONTADOR WITH 0
   INDEX ON CLAVE TO aclave
   INDEX ON PROCESO * 1000000 + NUMERO TO anum
   INDEX ON STR( NUMERO, 6 ) + STR( PROCESO, 3 ) TO amix
   DBCLOSEALL()
RETURN
