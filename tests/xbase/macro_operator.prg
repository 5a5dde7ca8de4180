// The macro operator: values, assignments through blocks, TYPE(), sends inside blocks
PROCEDURE Main()
   PRIVATE aP := {10, 20, 30}, cN := "aP", nI := 2, oX
   ? &("aP[2]"), &cN[3], &("Len(aP)")
   &("aP[1]") := 99
   ? aP[1]
   ? Eval(&("{|a, b| a * b + nI}"), 3, 4)
   ? &("IIf(nI > 1, 'y', 'n')"), &("{1, 'a', .T.}")[2], &("-nI"), nI
   ? Type("aP[1]"), Type("aP"), Type("&cN"), Type("Eval({|| 1})"), Type("{|| 1}")
   ? &("'abc' $ 'xabcx'"), &("Upper('q') + Chr(65)"), &("10 % 3"), &("2 ** 3")
   ? Eval(&("{|| nI := 7}")), nI, Eval(&("{|| nI += 1}")), nI
   oX := TPt():New()
   ? Eval(&("{|| oX:nX}")), Eval(&("{|o| o:Twice(4)}"), oX)
   Eval(&("{|v| oX:nX := v}"), 5)
   ? oX:nX
   ? Type("oX"), Type("oX:nX")
   ? &("Str(123.456, 8, 1)"), &("PadL('z', 3, '.')")
   ? &("M->nI"), &("(1, 2, 3)")
   RETURN

CLASS TPt
   DATA nX INIT 1
   METHOD New() CONSTRUCTOR
   METHOD Twice(n) INLINE n * 2
ENDCLASS

METHOD New() CLASS TPt
   RETURN Self
