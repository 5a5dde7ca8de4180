// Registers the index driver DBFNTX at start-up.

PROCEDURE DbfNtx
   RETURN

INIT PROCEDURE DbfNtxInit
   RDDREGISTER( "DBFNTX", 1 )
   RETURN
