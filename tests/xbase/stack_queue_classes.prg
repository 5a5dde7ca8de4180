// Stack and queue classes driven from codeblocks
PROCEDURE Main()
   LOCAL oStack := TStack():New(), oQueue := TQueue():New()
   LOCAL bPush := {|x| oStack:Push(x) }, bTake, aOps, i, cOut := ""
   AEval({ 3, 1, 4, 1, 5 }, bPush)
   ? "Size:", oStack:Size(), "Top:", oStack:Top()
   DO WHILE !oStack:IsEmpty()
      cOut += Str(oStack:Pop(), 1)
   ENDDO
   ? "Popped:", cOut, oStack:Pop() == NIL
   FOR i := 10 TO 50 STEP 10
      oQueue:Put(i)
   NEXT
   bTake := {|| oQueue:Get() }
   ? Eval(bTake), Eval(bTake), oQueue:Size()
   // a postfix evaluator over the stack
   ? "RPN:", Rpn("3 4 + 2 *"), Rpn("10 2 8 * + 3 -"), Rpn("2 3 4 * +")
   aOps := { {"+", {|a, b| a + b }}, {"-", {|a, b| a - b }}, {"max", {|a, b| Max(a, b) }} }
   oStack:Push(7)
   oStack:Push(9)
   FOR i := 1 TO Len(aOps)
      ? aOps[i][1], Eval(aOps[i][2], oStack:Peek(2), oStack:Top())
   NEXT
   ? "Peek out of range:", oStack:Peek(5)
   oStack:Clear()
   ? "Cleared:", oStack:Size(), oStack:IsEmpty()
   ? "Queue drains:", Drain(oQueue)
   RETURN

STATIC FUNCTION Drain(oQ)
   LOCAL a := {}
   DO WHILE oQ:Size() > 0
      AAdd(a, oQ:Get())
   ENDDO
   RETURN Join(a, ",")

STATIC FUNCTION Join(a, cSep)
   LOCAL c := "", i
   FOR i := 1 TO Len(a)
      c += IIf(i > 1, cSep, "") + LTrim(Str(a[i]))
   NEXT
   RETURN c

STATIC FUNCTION Rpn(cExpr)
   LOCAL oS := TStack():New(), cTok, nPos, a, b
   cExpr := AllTrim(cExpr) + " "
   DO WHILE !Empty(cExpr)
      nPos := At(" ", cExpr)
      cTok := Left(cExpr, nPos - 1)
      cExpr := LTrim(SubStr(cExpr, nPos + 1))
      IF IsDigit(cTok)
         oS:Push(Val(cTok))
         LOOP
      ENDIF
      b := oS:Pop()
      a := oS:Pop()
      DO CASE
      CASE cTok == "+"
         oS:Push(a + b)
      CASE cTok == "-"
         oS:Push(a - b)
      CASE cTok == "*"
         oS:Push(a * b)
      OTHERWISE
         oS:Push(0)
      ENDCASE
   ENDDO
   RETURN oS:Pop()

CLASS TStack
   DATA aItems INIT {}
   METHOD New() CONSTRUCTOR
   METHOD Push(x)
   METHOD Pop()
   METHOD Top() INLINE IIf(Empty(::aItems), NIL, ATail(::aItems))
   METHOD Peek(n)
   METHOD Size() INLINE Len(::aItems)
   METHOD IsEmpty() INLINE Len(::aItems) == 0
   METHOD Clear() INLINE ASize(::aItems, 0), Self
ENDCLASS

METHOD New() CLASS TStack
   RETURN Self

METHOD Push(x) CLASS TStack
   AAdd(::aItems, x)
   RETURN Self

METHOD Pop() CLASS TStack
   LOCAL x
   IF Len(::aItems) > 0
      x := ATail(::aItems)
      ASize(::aItems, Len(::aItems) - 1)
   ENDIF
   RETURN x

METHOD Peek(n) CLASS TStack
   IF n < 1 .OR. n > Len(::aItems)
      RETURN NIL
   ENDIF
   RETURN ::aItems[Len(::aItems) - n + 1]

CLASS TQueue FROM TStack
   METHOD Put(x) INLINE ::Push(x)
   METHOD Get()
ENDCLASS

METHOD Get() CLASS TQueue
   LOCAL x
   IF ::Size() > 0
      x := ::aItems[1]
      ADel(::aItems, 1)
      ASize(::aItems, Len(::aItems) - 1)
   ENDIF
   RETURN x
