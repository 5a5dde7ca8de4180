// Holds the table for the NETERR probe: open exclusive, or shared under a file lock,
// until the file "release" appears (at most 30 seconds).
PROCEDURE Main( cHow )
   LOCAL nStart := SECONDS()
   IF cHow == "exclusive"
      USE cuentas EXCLUSIVE
   ELSE
      USE cuentas SHARED
      FLOCK()
   ENDIF
   MEMOWRIT( "held", cHow )
   DO WHILE ! FILE( "release" ) .AND. SECONDS() - nStart < 30
   ENDDO
   DBCLOSEALL()
RETURN
