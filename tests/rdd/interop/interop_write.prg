// Writes the table the independent readers check: every field type, negative numbers,
// empty dates, memos of many lengths, code page 1252 text, deleted records, four orders.
PROCEDURE Main
   LOCAL i, aNames := { "Ñandú", "Pingüino", "Águila", "zorro", "Búho", "ñu", "Cóndor", ;
                        "árbol", "Ébano", "oso", "Zorzal", "Íbice" }
   LOCAL aLen := { 0, 1, 2, 509, 510, 511, 512, 1000, 5000, 65535, 65536, 70000 }
   DBCREATE( "ours", { {"NOMBRE","C",15,0}, {"SALDO","N",10,2}, {"CANT","N",5,0}, ;
                       {"ALTA","D",8,0}, {"SOCIO","L",1,0}, {"NOTA","M",10,0} } )
   FOR i := 1 TO 12
      APPEND BLANK
      REPLACE NOMBRE WITH aNames[i], SALDO WITH ( i - 6 ) * 123.45, CANT WITH i * i - 50
      REPLACE ALTA WITH IIF( i % 4 == 0, CTOD( "" ), STOD( "20200101" ) + i * 40 ), SOCIO WITH i % 2 == 0
      REPLACE NOTA WITH LEFT( REPLICATE( "ñ" + CHR( 65 + i ), aLen[i] ), aLen[i] )
      IF i == 3 .OR. i == 8
         DELETE
      ENDIF
   NEXT
   GO 5
   REPLACE NOTA WITH "corta"      // a rewrite in place
   GO 6
   REPLACE NOTA WITH LEFT( REPLICATE( "ñ" + CHR( 65 + 6 ), 3000 ), 3000 )  // a longer one, appended
   INDEX ON NOMBRE TO ours_nom
   INDEX ON CANT TO ours_cant
   INDEX ON NOMBRE TO ours_for FOR SOCIO
   INDEX ON SALDO TO ours_desc DESCENDING
   DBCLOSEALL()
RETURN
