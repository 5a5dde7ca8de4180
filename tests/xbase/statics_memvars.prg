// Module and function statics, PUBLIC/PRIVATE memvars, PARAMETERS, macros.
STATIC s_calls := 0
MEMVAR gPub

PROCEDURE Main()
   PUBLIC gPub := "public"
   PRIVATE cName := "gPub"
   ? Tick(), Tick(), Tick(), s_calls
   ? gPub, M->gPub, &cName
   Shadow()
   ? gPub
   Undeclared()
   ? Type("zzNotThere")
   ? Params("a", 2)
   cName := "1 + 2"
   ? &cName, &("3 * 4")
   RETURN

STATIC FUNCTION Tick()
   STATIC n := 100
   s_calls++
   RETURN ++n

STATIC PROCEDURE Shadow()
   PRIVATE gPub := "private"
   ? gPub
   Inner()
   RETURN

STATIC PROCEDURE Inner()
   ? "inner sees", gPub
   RETURN

STATIC PROCEDURE Undeclared()
   zzMade := 5
   ? zzMade
   RETURN

STATIC FUNCTION Params
   PARAMETERS p1, p2
   RETURN p1 + Str(p2, 2) + Str(PCount(), 2)
