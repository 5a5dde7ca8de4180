// CLASS declarations: DATA with INIT, constructors, inheritance, Super, ::, scopes.
PROCEDURE Main()
   LOCAL p := TPoint():New(3, 4), c, c2
   ? p:x, p:y, p:Sum(), p:ClassName
   p:x := 10
   ? p:x, p:Sum()
   c := TCounter():New()
   ? c:n, c:x, c:Sum()
   c:Bump():Bump()
   ? c:n, c:Describe()
   c2 := TCounter():New()
   ? c2:n, c:Twice()
   WITH OBJECT c
      :n := 100
      ? :n, :Sum()
   END WITH
   ? TCounter():Total, TCounter():ClassH == c:ClassH
   RETURN

CLASS TPoint
   DATA x, y
   METHOD New(x, y) CONSTRUCTOR
   METHOD Sum()
   METHOD Describe()
ENDCLASS

METHOD New(x, y) CLASS TPoint
   ::x := x
   ::y := y
   RETURN 99  // a constructor answers Self whatever it returns

METHOD Sum() CLASS TPoint
   RETURN ::x + ::y

METHOD Describe() CLASS TPoint
   RETURN "point"

CLASS TCounter FROM TPoint
   EXPORTED:
   DATA n INIT 0
   CLASSDATA Total INIT "shared"
   METHOD New() CONSTRUCTOR
   METHOD Bump()
   METHOD Describe()
   METHOD Twice()
   HIDDEN:
   METHOD Secret()
ENDCLASS

METHOD New() CLASS TCounter
   Super:New(1, 2)
   RETURN Self

METHOD Bump() CLASS TCounter
   ::n++
   RETURN Self

METHOD Describe() CLASS TCounter
   RETURN "counter of " + Super:Describe()

METHOD Twice() CLASS TCounter
   RETURN ::Secret() * 2

METHOD Secret() CLASS TCounter
   RETURN ::n
