// Codeblocks written in methods use the method's Self (::), also after the method returned
PROCEDURE Main()
   LOCAL o := TBag():New(), b
   o:Add(3):Add(4)
   ? o:Total(), o:Sum2()
   b := o:Getter()
   o:nBase := 100
   ? Eval(b), Eval(o:Adder(), 5)
   RETURN

CLASS TBag
   DATA aItems INIT {}
   DATA nBase INIT 0
   METHOD New() CONSTRUCTOR
   METHOD Add(n)
   METHOD Total()
   METHOD Sum2()
   METHOD Getter() INLINE {|| ::nBase + Len(::aItems) }
   METHOD Adder()
ENDCLASS

METHOD New() CLASS TBag
   RETURN Self

METHOD Add(n) CLASS TBag
   AAdd(::aItems, n)
   RETURN Self

METHOD Total() CLASS TBag
   LOCAL n := 0
   AEval(::aItems, {|x| n += x + ::nBase })
   RETURN n

METHOD Sum2() CLASS TBag
   LOCAL n := 0
   AEval(::aItems, {|x| n += x * 2 }, 1, Len(Self:aItems))
   RETURN n

METHOD Adder() CLASS TBag
   RETURN {|x| x + ::nBase }
