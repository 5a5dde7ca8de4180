// Objects: per-instance copies of DATA initial values, constructors answering
// Self, PROTECTED members, Super, unknown messages and the messages every value answers.
PROCEDURE Main()
   LOCAL a := TShape():New(), b := TShape():New(), s := TSquare():New(3), e, bOld

   a:aList[1] := "changed"
   ? a:aList[1], b:aList[1], Len(b:aList[2]), a:aList[2] == b:aList[2]
   ? a:Init() == a, s:Area(), s:Describe(), s:ClassName, TShape():ClassName
   ? s:ClassH != a:ClassH, s:Sides, a:Sides

   bOld := ErrorBlock({|x| e := x, "refused" })
   ? s:nSide, e:GenCode, e:SubCode, e:Operation
   e := NIL
   ? s:Side(), e == NIL
   ? a:Missing(1, 2), e:GenCode, Len(e:Args), e:Args[3]
   ? a:Missing := 4, e:GenCode, e:SubCode, e:Operation
   ? {1, 2}:Eval(), e:GenCode, e:Operation
   ? "x":ClassH, (1.5):ClassName, .T.:ClassName, {|| NIL }:ClassName, "abc":ClassName
   ErrorBlock(bOld)
   RETURN

CLASS TShape
   DATA aList INIT {"original", {1, 2, 3}}
   DATA Sides INIT 0
   METHOD New() CONSTRUCTOR
   METHOD Init() CONSTRUCTOR
   METHOD Describe()
ENDCLASS

METHOD New() CLASS TShape
   RETURN Self

METHOD Init() CLASS TShape
   RETURN 5  // a constructor answers the receiver

METHOD Describe() CLASS TShape
   RETURN "shape"

CLASS TSquare FROM TShape
   PROTECTED:
   DATA nSide INIT 0
   EXPORTED:
   METHOD New(n) CONSTRUCTOR
   METHOD Area()
   METHOD Side()
   METHOD Describe()
ENDCLASS

METHOD New(n) CLASS TSquare
   Super:New()
   ::nSide := n
   ::Sides := 4
   RETURN Self

METHOD Area() CLASS TSquare
   RETURN ::nSide * ::nSide

METHOD Side() CLASS TSquare
   RETURN ::nSide

METHOD Describe() CLASS TSquare
   RETURN "square, a " + Super:Describe()
