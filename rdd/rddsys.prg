// Makes DBFNTX the default driver at start-up.

PROCEDURE RddSys
   RETURN

INIT PROCEDURE RddInit
   RDDSETDEFAULT( "DBFNTX" )
   RETURN
