// The error road: substitute, retry, default and break, the ERROR object, TYPE().
PROCEDURE Main()
   LOCAL bOld, e, n, a := {}, r, nTries := 0

   // The default chain: a division by zero gives 0.
   ? 10 / 0

   bOld := ErrorBlock({|x| e := x, 7 })
   ? 1 / 0, e:GenCode, e:SubCode, e:Operation, e:SubSystem
   ? e:Description == "Divisi" + Chr(243) + "n por cero"
   ? Len(e:Args), e:Args[1], e:Args[2], e:CanSubstitute, e:CanRetry, e:CanDefault
   ? 1 + "a", e:SubCode, ValType(e:Args[2])
   ? NoSuchFunction(1, 2), e:GenCode, e:SubCode, e:Operation, e:Args[2]
   ? e:ClassName, e:ClassH > 0

   // Retry: the handler grows the array, and the assignment runs again.
   ErrorBlock({|x| e := x, nTries++, AAdd(a, 0), .T. })
   a[2] := 5
   ? nTries, Len(a), a[2], e:SubCode, e:CanRetry

   // Break: the error object reaches the recover part.
   ErrorBlock({|x| Break(x) })
   BEGIN SEQUENCE
      n := {}[1]
   RECOVER USING r
      ? "recovered", r:GenCode, r:SubCode, r:Operation
   END SEQUENCE

   // Setters.
   ErrorBlock({|x| e := x, -1 })
   r := ErrorNew()
   r:GenCode := 21
   ? r:Description
   ? (r:SubCode := -3), e:SubSystem, e:GenCode, e:SubCode, e:Operation
   r:Cargo := "c"
   r:Cargo := NIL
   ? r:Cargo, r:CanRetry := 5, r:CanRetry
   r:CanDefault := .T.
   ? r:CanDefault

   // Messages no one answers.
   ErrorBlock({|x| e := x, "subst" })
   ? r:Bogus, e:GenCode, e:SubCode, e:Operation, Len(e:Args)
   ? r:Bogus := 3, e:GenCode, e:SubCode, e:Operation, e:Args[2]
   ? {|| 1 }:Eval(), (5):ClassName, Date():ClassName, {}:ClassName, NIL:ClassName

   // An unknown variable: retried once the handler has created it.
   ErrorBlock({|x| e := x, DefineZ() })
   ? zUndefined, e:GenCode, e:SubCode, e:Operation, e:Tries, e:CanRetry, e:CanSubstitute

   // TYPE() raises nothing (a raise here would end the program).
   ErrorBlock({|x| e := x, .F. })
   e := NIL
   ? Type("NoSuchFunction()"), Type("1 + 'a'"), Type("zNever + 1"), Type("Len(3)"), e == NIL

   ErrorBlock(bOld)
   ? 3 / 0
   RETURN

STATIC FUNCTION DefineZ()
   PUBLIC zUndefined := "now defined"
   RETURN .T.

// An empty ERROR object, built the way the runtime builds one.
STATIC FUNCTION ErrorNew()
   LOCAL e, b := ErrorBlock({|x| Break(x) })
   BEGIN SEQUENCE
      e := 1 / 0
   RECOVER USING e
   END SEQUENCE
   ErrorBlock(b)
   RETURN e
