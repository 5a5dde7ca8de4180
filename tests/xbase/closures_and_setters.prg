// Codeblocks and closures, three-level class chains, scopes and property setters
PROCEDURE Main()
   LOCAL aCounters := {}, i, bAdd, o, aBlocks, e, bOld, nX := 1
   FOR i := 1 TO 3
      AAdd(aCounters, MakeCounter(i * 10))
   NEXT
   Eval(aCounters[1])
   Eval(aCounters[1])
   Eval(aCounters[3])
   ? "counters:", Eval(aCounters[1]), Eval(aCounters[2]), Eval(aCounters[3])
   bAdd := Adder(5)
   ? "adder:", Eval(bAdd, 1), Eval(bAdd, 10), Compose({|x| x * 2 }, bAdd, 3)
   aBlocks := {}
   FOR i := 1 TO 3
      AAdd(aBlocks, {|| i })
   NEXT
   ? "shared loop var:", Eval(aBlocks[1]), Eval(aBlocks[3])
   ? "by ref:", Twice(@nX), nX
   Eval({|n| n := 100 }, nX)
   ? "block param is a copy:", nX
   o := TC():New()
   ? "chain:", o:Who(), o:Level(), o:Name
   o:Name := "renamed"
   ? "setter:", o:Name, o:cTag
   WITH OBJECT o
      :cTag := "outer"
      WITH OBJECT TA():New()
         :Name := "inner"
         ? "nested with:", :Name, :Who()
      END WITH
      ? "back:", :cTag, :Name
   END WITH
   bOld := ErrorBlock({|x| Break(x) })
   BEGIN SEQUENCE
      ? "same module sees hidden:", o:cSecret
   RECOVER USING e
      ? "hidden:", e:GenCode, e:SubCode, e:Operation
   END SEQUENCE
   BEGIN SEQUENCE
      o:nRO := 5
   RECOVER USING e
      ? "protected set:", e:GenCode, e:Operation
   END SEQUENCE
   ErrorBlock(bOld)
   ? "secret via method:", o:Secret()
   ? "eval args:", Eval({|a, b, c| PCount() }, 1, 2), Eval({|a, b| ValType(b) }, 1)
   ? "aeval index:", Sum(AEval({5, 6, 7}, {|v, n| nX += v * n }))
   ? "nX:", nX
   RETURN

STATIC FUNCTION Sum(a)
   LOCAL n := 0
   AEval(a, {|v| n += v })
   RETURN n

STATIC FUNCTION MakeCounter(nStart)
   LOCAL n := nStart
   RETURN {|| ++n }

STATIC FUNCTION Adder(nBy)
   RETURN {|x| x + nBy }

STATIC FUNCTION Compose(bF, bG, x)
   RETURN Eval(bF, Eval(bG, x))

STATIC FUNCTION Twice(n)
   n *= 2
   RETURN n

CLASS TA
   DATA Name INIT "a"
   DATA cTag INIT "none"
   HIDDEN:
   DATA cSecret INIT "s3cr3t"
   PROTECTED:
   DATA nRO INIT 7
   EXPORTED:
   METHOD New() CONSTRUCTOR
   METHOD Who() INLINE "A"
   METHOD Level() INLINE 1
   METHOD Secret() INLINE ::cSecret + "/" + LTrim(Str(::nRO))
ENDCLASS

METHOD New() CLASS TA
   RETURN Self

CLASS TB FROM TA
   METHOD Who() INLINE "B>" + Super:Who()
   METHOD Level() INLINE Super:Level() + 1
ENDCLASS

CLASS TC FROM TB
   METHOD New() CONSTRUCTOR
   METHOD Who()
   METHOD Level() INLINE Super:Level() + 1
ENDCLASS

METHOD New() CLASS TC
   Super:New()
   ::Name := "c"
   RETURN Self

METHOD Who() CLASS TC
   RETURN "C>" + Super:Who()
