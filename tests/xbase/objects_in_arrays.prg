// Objects in arrays: ASORT/AEVAL/ASCAN with message sends, shared by ACLONE
PROCEDURE Main()
   LOCAL aInv := {}, o, bByValue, nPos
   AAdd(aInv, TItem():New("Martillo", 12, 8.5))
   AAdd(aInv, TItem():New("Clavos", 500, 0.02))
   AAdd(aInv, TItem():New("Sierra", 3, 22.75))
   bByValue := {|a, b| a:Value() > b:Value() }
   ASort(aInv,,, bByValue)
   AEval(aInv, {|x, i| QOut(Str(i, 2) + ". " + x:ToString()) })
   nPos := AScan(aInv, {|x| x:cName == "Clavos" })
   ? "Clavos at", nPos
   o := aInv[nPos]
   o:nQty -= 100
   ? o:ToString(), aInv[nPos]:nQty
   ? "clone keeps objects shared:", AClone(aInv)[1] == aInv[1]
   ? "total:", Str(Total(aInv), 10, 2)
   RETURN

STATIC FUNCTION Total(a)
   LOCAL n := 0
   AEval(a, {|x| n += x:Value() })
   RETURN n

CLASS TItem
   DATA cName, nQty, nPrice
   METHOD New(cName, nQty, nPrice) CONSTRUCTOR
   METHOD Value() INLINE ::nQty * ::nPrice
   METHOD ToString()
ENDCLASS

METHOD New(cName, nQty, nPrice) CLASS TItem
   ::cName := cName
   ::nQty := nQty
   ::nPrice := nPrice
   RETURN Self

METHOD ToString() CLASS TItem
   RETURN PadR(::cName, 10) + Str(::nQty, 5) + " x " + Str(::nPrice, 6, 2) + " = " + Str(::Value(), 8, 2)
