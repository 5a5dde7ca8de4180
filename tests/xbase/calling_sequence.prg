// The calling sequence as programs see it: parameters padded with NIL or cut,
// PCOUNT, PRIVATEs released at return (also from a frame whose locals a block
// captured), blocks outliving their frame, PROCNAME and PROCLINE across calls,
// TYPE() around a call that fails, and a BEGIN SEQUENCE unwinding frames.
MEMVAR pShared

PROCEDURE Main()
   LOCAL b, a, i

   ? "padding:", Three(), Three(1), Three(1, 2, 3), Three(1, 2, 3, 4, 5)
   ? "counts:", Counted(), Counted(1), Counted(1, 2, 3)
   ? "line:", ProcLine(), Where()
   ? "line after call:", ProcLine()

   PRIVATE pShared := "main"
   Shadowing()
   ? "after shadowing:", pShared
   b := CaptureAndShadow(10)
   ? "after capture:", pShared, Eval(b, 1), Eval(b, 1)
   ? "undeclared after return:", Type("pMade")
   Declares()
   ? "undeclared after return:", Type("pMade")

   a := {}
   FOR i := 1 TO 3
      AAdd(a, Counter(i * 100))
   NEXT
   ? "counters:", Eval(a[1]), Eval(a[2]), Eval(a[1]), Eval(a[3]), Eval(a[2])
   b := Nested(7)
   ? "nested:", Eval(Eval(b, 1)), Eval(Eval(b, 2))

   ? "live home:", LiveHome(4)
   ? "type:", Type("Fails()"), Type("Three(1)"), ProcLine()
   ? "sequence:", Unwinds(), ProcLine()
   ? "depth:", Depth(1, 50)
   RETURN

STATIC FUNCTION Three(x, y, z)
   RETURN Show(x) + "/" + Show(y) + "/" + Show(z) + "(" + LTrim(Str(PCount())) + ")"

STATIC FUNCTION Show(v)
   RETURN iif(v == NIL, "nil", LTrim(Str(v)))

STATIC FUNCTION Counted(p1, p2)
   LOCAL n := PCount()
   RETURN LTrim(Str(n)) + iif(p2 == NIL, "-", "+")

STATIC FUNCTION Where()
   RETURN ProcName(1) + " at " + LTrim(Str(ProcLine(1))) + ", " + ProcName() + " at " + ;
          LTrim(Str(ProcLine()))

STATIC PROCEDURE Shadowing()
   PRIVATE pShared := "shadow"
   ? "shadowing:", pShared, Peek()
   RETURN

STATIC FUNCTION Peek()
   RETURN pShared

STATIC FUNCTION CaptureAndShadow(n)
   LOCAL total := n
   PRIVATE pShared := "captured"
   RETURN {|k| total += k, LTrim(Str(total)) + " " + pShared}

STATIC PROCEDURE Declares()
   PRIVATE pMade := 1
   ? "declared:", Type("pMade")
   RETURN

STATIC FUNCTION Counter(start)
   LOCAL n := start
   RETURN {|| ++n}

STATIC FUNCTION Nested(base)
   LOCAL m := base
   RETURN {|k| m += k, {|| m += 1}}

// Blocks evaluated while their home frame runs read and write its locals.
STATIC FUNCTION LiveHome(n)
   LOCAL total := 0, add := {|k| total += k * n}, i
   FOR i := 1 TO 3
      Eval(add, i)
   NEXT
   RETURN LTrim(Str(total)) + " " + LTrim(Str(Eval({|| Eval(add, 10) + n})))

STATIC FUNCTION Fails()
   LOCAL x := "a"
   RETURN x + 1

STATIC FUNCTION Unwinds()
   LOCAL r := "none"
   BEGIN SEQUENCE
      Deeper(3)
   RECOVER USING r
   END SEQUENCE
   RETURN r + " from line " + LTrim(Str(ProcLine()))

STATIC PROCEDURE Deeper(n)
   PRIVATE pShared := "deep"
   IF n == 0
      BREAK "broken at " + ProcName(1)
   ENDIF
   Deeper(n - 1)
   RETURN

STATIC FUNCTION Depth(n, limit)
   IF n >= limit
      RETURN n
   ENDIF
   RETURN Depth(n + 1, limit)
