// DO ... WITH passes variables by reference; DO &name and DO (expr) name the procedure at run time
PROCEDURE Main()
   LOCAL n := 1, cP := "ADDTEN"
   PRIVATE m := 5
   DO AddTen WITH n
   ? n
   DO AddTen WITH @n
   ? n
   DO &cP WITH @n
   ? n
   DO (cP) WITH @n
   ? n
   DO AddTen WITH m
   ? m
   DO AddTen WITH @m
   ? m
   ? Do("ADDTEN", 1), Do({|x| x * 3}, 4)
   RETURN

PROCEDURE AddTen(x)
   x += 10
   RETURN x
