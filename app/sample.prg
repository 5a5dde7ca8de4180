// Console sample run by ./tarn.sh demo until the GUI demonstration exists.
PROCEDURE Main()
   LOCAL aWords := { "Tarn", "runs", "xBase" }, i
   FOR i := 1 TO Len( aWords )
      ? aWords[ i ]
   NEXT
   RETURN
