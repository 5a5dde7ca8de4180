// Sends repeated from one place in the code: receivers of several classes in turn,
// accessors at different slots, Super, a PROTECTED member asked for through one send
// by objects of two classes, and methods and variables added after the send was made.
PROCEDURE Main()
   LOCAL aObjs := {TPoint():New(1, 2), TPoint3():New(4, 5, 6), TLabel():New("lbl")}
   LOCAL o, i, e, bOld, v := TVault():New(7), w := TVault():New(8), t := TThief():New(9)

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

   // the same sends before and after the class changes
   o := TPoint():New(3, 4)
   FOR i := 1 TO 3
      e := NIL
      ? o:Describe(), o:x, o:Extra, iif(e == NIL, "", e:Operation)
      IF i == 1
         __CLASSMET(o:ClassH, 1, 0, "DESCRIBE", {|| Replaced() }, "REPLACED")
         __CLASSMET(o:ClassH, 1, 0, "X", {|| Replaced() }, "REPLACED")
         __CLASSDAT(o:ClassH, 0, 0, {"Extra"}, "new")
      ENDIF
   NEXT
   ? o:Extra := "set", o:Extra, TPoint():New(0, 0):Extra
   ErrorBlock(bOld)
   RETURN

FUNCTION Replaced()
   RETURN "replaced " + Self:ClassName

CLASS TPoint
   DATA x
   DATA y
   METHOD New(x, y) CONSTRUCTOR
   METHOD Describe()
ENDCLASS

METHOD New(x, y) CLASS TPoint
   ::x := x
   ::y := y
   RETURN Self

METHOD Describe() CLASS TPoint
   RETURN "point " + LTrim(Str(::x)) + "," + LTrim(Str(::y))

CLASS TPoint3 FROM TPoint
   DATA z
   METHOD New(x, y, z) CONSTRUCTOR
   METHOD Describe()
ENDCLASS

METHOD New(x, y, z) CLASS TPoint3
   Super:New(x, y)
   ::z := z
   RETURN Self

METHOD Describe() CLASS TPoint3
   RETURN "3d " + Super:Describe() + "," + LTrim(Str(::z))

CLASS TLabel
   DATA cText
   DATA x INIT 0
   METHOD New(c) CONSTRUCTOR
   METHOD Describe()
ENDCLASS

METHOD New(c) CLASS TLabel
   ::cText := c
   RETURN Self

METHOD Describe() CLASS TLabel
   RETURN "label " + ::cText + " at " + LTrim(Str(::x))

CLASS TVault
   PROTECTED:
   DATA nKey
   EXPORTED:
   METHOD New(n) CONSTRUCTOR
   METHOD Peek(o)
ENDCLASS

METHOD New(n) CLASS TVault
   ::nKey := n
   RETURN Self

METHOD Peek(o) CLASS TVault
   RETURN o:nKey

CLASS TThief FROM TVault
   METHOD New(n) CONSTRUCTOR
ENDCLASS

METHOD New(n) CLASS TThief
   Super:New(n)
   RETURN Self
