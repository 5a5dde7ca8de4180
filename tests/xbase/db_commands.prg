// The database commands end to end: COUNT, SUM, AVERAGE, scoped REPLACE, DELETE and
// RECALL, SET FILTER, SORT, COPY TO with FIELDS and FOR, COPY STRUCTURE [EXTENDED],
// CREATE FROM, and the predefined aliases as text.
PROCEDURE Main()
   LOCAL n, nSum, nAvg, aStruct
   DBCREATE("people", {{"NAME", "C", 10, 0}, {"AGE", "N", 3, 0}})
   USE people EXCLUSIVE
   APPEND BLANK; REPLACE name WITH "Ana", age WITH 30
   APPEND BLANK; REPLACE name WITH "luis", age WITH 20
   APPEND BLANK; REPLACE name WITH "Bea", age WITH 40
   COUNT TO n FOR age > 25
   SUM age TO nSum
   AVERAGE age TO nAvg FOR age < 35
   ? n, nSum, nAvg
   REPLACE ALL age WITH age + 1 FOR age < 35
   GO TOP
   ? name, age
   SET FILTER TO age > 30
   GO TOP
   ? "filtered:", name, age
   SET FILTER TO
   SORT TO sorted ON name /C
   COPY TO older FIELDS name FOR age > 25
   COPY STRUCTURE TO empty
   COPY STRUCTURE EXTENDED TO struct
   DELETE FOR age > 35
   COUNT TO n FOR Deleted()
   ? "deleted:", n
   RECALL ALL
   USE sorted
   ? "sorted:"
   DO WHILE !Eof()
      ?? "", Trim(name)
      SKIP
   ENDDO
   USE older
   ? "older:", FCount(), LastRec()
   USE empty
   ? "empty:", FCount(), LastRec()
   CREATE copy2 FROM struct NEW ALIAS c2
   ? "created:", Alias(), FCount()
   CLOSE ALL
   ? SELECT("K"), SELECT(" b ")
   // a bare file name runs to the next blank, "\" and "." included
   USE .\older.dbf ALIAS again
   ? "bare path:", Alias(), LastRec()
   CLOSE ALL
   RETURN
