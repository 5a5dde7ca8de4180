// Codeblocks: parameters, outer locals kept after their function returns, EVAL.
PROCEDURE Main()
   LOCAL b, counter, pair, total := 0
   b := {|x, y| x * 10 + y }
   ? Eval(b, 4, 2), b:Eval(1, 1)
   counter := MakeCounter()
   Eval(counter)
   Eval(counter)
   ? Eval(counter)
   pair := MakePair()
   Eval(pair[1], 5)
   ? Eval(pair[2])
   AEvalSum({ 1, 2, 3 }, {|v| total += v })
   ? total
   ? Eval({|| "no params" }), Eval({|a| a }), Eval({|| 1, 2, 3 })
   ? ValType(Eval({|| {|| 7 } })), Eval(Eval({|| {|| 7 } }))
   RETURN

STATIC FUNCTION MakeCounter()
   LOCAL n := 0
   RETURN {|| ++n }

STATIC FUNCTION MakePair()
   LOCAL shared := 1
   RETURN { {|v| shared := v }, {|| shared * 2 } }

STATIC PROCEDURE AEvalSum(a, blk)
   LOCAL i
   FOR i := 1 TO Len(a)
      Eval(blk, a[i])
   NEXT
   RETURN
