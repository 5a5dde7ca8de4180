// Registers the table driver DBF at start-up.

PROCEDURE DbfOnly
   RETURN

INIT PROCEDURE DbfInit
   RDDREGISTER( "DBF", 1 )
   RETURN
