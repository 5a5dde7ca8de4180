// Sends repeated from one place in the code: receivers of several classes in turn,
// accessors at different slots, Super, a PROTECTED member asked for through one send
// by objects of two classes, and methods and variables added after the send was made.
PROCEDURE Main()
   LOCAL aObjs := {TSitePoint():New(1, 2), TSitePoint3():New(4, 5, 6), TSiteLabel():New("lbl")}
   LOCAL o, i, e, bOld, v := TSiteVault():New(7), w := TSiteVault():New(8), t := TSiteThief():New(9)

   FOR i := 1 TO 6
      o := aObjs[(i - 1) % 3 + 1]
      ? o:ClassName, o:x, o:Describe()
      o:x := i * 10
   NEXT
   ? aObjs[1]:x, aObjs[2]:x, aObjs[3]:x, aObjs[2]:z

   bOld := ErrorBlock({|x| e := x, "refused" })
   FOR i := 1 TO 3
      e := NIL
      ? v:Peek(w), e == NIL
      e := NIL
      ? t:Peek(w), e:GenCode, e:SubCode, e:Operation
   NEXT

   // a HIDDEN variable answers sends from its own module (here too)
   o := TSiteSafe():New(42)
   FOR i := 1 TO 2
      ? o:Code(), o:Bump(), o:nCode
   NEXT

   // the same sends before and after the class changes
   o := TSitePoint():New(3, 4)
   FOR i := 1 TO 3
      e := NIL
      ? o:Describe(), o:x, o:Extra, iif(e == NIL, "", e:Operation)
      IF i == 1
         __CLASSMET(o:ClassH, 1, 0, "DESCRIBE", {|| Replaced() }, "REPLACED")
         __CLASSMET(o:ClassH, 1, 0, "X", {|| Replaced() }, "REPLACED")
         __CLASSDAT(o:ClassH, 0, 0, {"Extra"}, "new")
      ENDIF
   NEXT
   ? o:Extra := "set", o:Extra, TSitePoint():New(0, 0):Extra
   ErrorBlock(bOld)
   RETURN

FUNCTION Replaced()
   RETURN "replaced " + Self:ClassName

CLASS TSitePoint
   DATA x
   DATA y
   METHOD New(x, y) CONSTRUCTOR
   METHOD Describe()
ENDCLASS

METHOD New(x, y) CLASS TSitePoint
   ::x := x
   ::y := y
   RETURN Self

METHOD Describe() CLASS TSitePoint
   RETURN "point " + LTrim(Str(::x)) + "," + LTrim(Str(::y))

CLASS TSitePoint3 FROM TSitePoint
   DATA z
   METHOD New(x, y, z) CONSTRUCTOR
   METHOD Describe()
ENDCLASS

METHOD New(x, y, z) CLASS TSitePoint3
   Super:New(x, y)
   ::z := z
   RETURN Self

METHOD Describe() CLASS TSitePoint3
   RETURN "3d " + Super:Describe() + "," + LTrim(Str(::z))

CLASS TSiteLabel
   DATA cText
   DATA x INIT 0
   METHOD New(c) CONSTRUCTOR
   METHOD Describe()
ENDCLASS

METHOD New(c) CLASS TSiteLabel
   ::cText := c
   RETURN Self

METHOD Describe() CLASS TSiteLabel
   RETURN "label " + ::cText + " at " + LTrim(Str(::x))

CLASS TSiteVault
   PROTECTED:
   DATA nKey
   EXPORTED:
   METHOD New(n) CONSTRUCTOR
   METHOD Peek(o)
ENDCLASS

METHOD New(n) CLASS TSiteVault
   ::nKey := n
   RETURN Self

METHOD Peek(o) CLASS TSiteVault
   RETURN o:nKey

CLASS TSiteThief FROM TSiteVault
   METHOD New(n) CONSTRUCTOR
ENDCLASS

METHOD New(n) CLASS TSiteThief
   Super:New(n)
   RETURN Self

CLASS TSiteSafe
   HIDDEN:
   DATA nCode
   EXPORTED:
   METHOD New(n) CONSTRUCTOR
   METHOD Code()
   METHOD Bump()
ENDCLASS

METHOD New(n) CLASS TSiteSafe
   ::nCode := n
   RETURN Self

METHOD Code() CLASS TSiteSafe
   RETURN ::nCode

METHOD Bump() CLASS TSiteSafe
   ::nCode += 1
   RETURN ::nCode
