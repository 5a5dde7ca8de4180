// Old-style code: PUBLIC/PRIVATE/PARAMETERS, DO ... WITH, #command, arrays
#include "old_style_memvars.ch"
#define TAX_RATE 0.16
#define Square(x) ((x) * (x))
#xtranslate Twice(<v>) => (<v> + <v>)
#command INCREMENT <v> [BY <n>] => <v> := <v> + IIf(<.n.>, <n>, 1)

PROCEDURE Main()
   PUBLIC gnCount := 0, gcLog := ""
   PRIVATE pnBase := 5
   LOCAL aGrid, i, j, aCopy, n := 0, aRow
   DO Bump WITH 3
   DO Bump WITH 4
   ? "count:", gnCount, "log:", gcLog
   DO ShowPrivate
   ? "base after:", pnBase
   SayTwice("hi")
   ? "Square:", Square(2 + 1), "Twice:", Twice(21), "tax:", Str(100 * TAX_RATE, 6, 2)
   INCREMENT n
   INCREMENT n BY 10
   ? "incremented:", n, GREETING
   // multidimensional arrays
   aGrid := Array(3, 4)
   FOR i := 1 TO 3
      FOR j := 4 TO 1 STEP -1
         aGrid[i, j] := i * 10 + j
      NEXT
   NEXT
   ? "grid:", aGrid[2, 3], aGrid[3][4], Len(aGrid), Len(aGrid[1])
   aCopy := AClone(aGrid)
   aCopy[1, 1] := "x"
   ? "clone independent:", aGrid[1, 1], aCopy[1, 1]
   n := 0
   AEval(aGrid, {|r| AEval(r, {|v| n += v }) })
   ? "sum:", n
   FOR i := 10 TO 1 STEP -3
      ?? Str(i, 3)
   NEXT
   ? "i after loop:", i
   i := 0
   DO WHILE .T.
      i++
      IF i % 2 == 0
         LOOP
      ENDIF
      IF i > 7
         EXIT
      ENDIF
      ?? " odd" + Str(i, 1)
   ENDDO
   FOR i := 1 TO 5
      DO CASE
      CASE i == 1
         ?? " one"
      CASE i < 4
         ?? " few"
      OTHERWISE
         ?? " many"
      ENDCASE
   NEXT
   aRow := { 1, { 2, { 3, { 4 } } } }
   ? "nested:", aRow[2][2][2][1], Depth(aRow)
   ? "AIns/ADel:", Join(AIns(ADel({1, 2, 3, 4}, 1), 2))
   ? "AFill/ASize:", Join(ASize(AFill(Array(3), 7), 5))
   ? "ASort desc:", Join(ASort({3, 1, 2},,, {|a, b| a > b })), Join(ASort({"b", "A", "c"}))
   ? "Mixed:", ValType(&("gnCount")), Type("pnBase"), Type("aGrid")
   ClearInCallee()
   ? "after CLEAR MEMORY:", Type("gnCount"), Type("pnBase"), Type("pnInner")
   PUBLIC gnCount := 7
   pnBase := "again"
   ? "declared again:", gnCount, pnBase
   CLEAR ALL
   ? "after CLEAR ALL:", Type("gnCount"), Type("pnBase")
   RETURN

// The PRIVATE hiding the caller's pnBase is released with everything else: its
// frame's return finds nothing to restore.
PROCEDURE ClearInCallee
   PRIVATE pnBase := "inner", pnInner := 1
   CLEAR MEMORY
   ? "in callee:", Type("gnCount"), Type("pnBase"), Type("pnInner")
   RETURN

PROCEDURE Bump
   PARAMETERS nBy
   gnCount += nBy
   gcLog += LTrim(Str(nBy)) + ";"
   RETURN

PROCEDURE ShowPrivate
   PRIVATE pnBase := 99
   ? "private in callee:", pnBase, Peek()
   RETURN

STATIC FUNCTION Peek()
   RETURN pnBase

PROCEDURE SayTwice(c)
   ? c + c, PCount()
   RETURN

STATIC FUNCTION Depth(a)
   LOCAL n := 1, x, _i_
   FOR EACH_ELEMENT x IN a
      IF ValType(x) == "A"
         n := Max(n, 1 + Depth(x))
      ENDIF
   NEXT_ELEMENT
   RETURN n

FUNCTION Join(a)
   LOCAL c := "", i
   FOR i := 1 TO Len(a)
      c += IIf(i > 1, ",", "") + IIf(a[i] == NIL, "NIL", IIf(ValType(a[i]) == "N", LTrim(Str(a[i])), a[i]))
   NEXT
   RETURN c
