// Operators, precedence, literals and in-line functions.
PROCEDURE Main()
   LOCAL a := 7, b := 2, s := "ab  ", x, arr
   ? a + b, a - b, a * b, a % b
   ? 2 ^ 3 ^ 2, -2 ^ 2, 2 + 3 * 4, (2 + 3) * 4
   ? s - "cd", "[" + s + "]", "x" + "y" + "z"
   ? a > b, a < b, a == 7, a != 7, a # 8, "b" $ "abc"
   ? .NOT. .F. .AND. .F., .T. .OR. .F. .AND. .F.
   ? !(a == 7)
   x := 0
   IF .F. .AND. Bump(@x)
   ENDIF
   IF .T. .OR. Bump(@x)
   ENDIF
   ? "short-circuit calls:", x
   a += 3
   ? a
   a -= 1
   a *= 2
   a /= 4
   ? a
   b++
   ++b
   ? b, b--, b, --b
   arr := { 1, { 2, 3 }, "four" }
   ? Len(arr), arr[2][1], arr[2, 2], arr[3]
   arr[2][1] := 20
   arr[1] += 10
   ? arr[1], arr[2, 1]
   ? Upper("mixed"), Lower("MiXeD"), Len("hello"), SubStr("hello", -3, 2), SubStr("hello", 2)
   ? Left("hello", 2), Trim("hi   ") + "|", LTrim("   hi"), Str(42), Str(3.14159, 5, 2)
   ? Chr(65), Asc("a"), At("l", "hello"), Replicate("ab", 3), Space(2) + "|"
   ? Max(3, 9), Min(3, 9), Abs(-4), Int(7.9), Round(2.456, 2)
   ? ValType(1), ValType("s"), ValType({}), ValType(NIL), ValType({|| 1 }), ValType(.T.)
   ? Empty(""), Empty(0), Empty("x"), Empty(NIL)
   ? IIF(a > 1, "big", "small"), IF(a > 100, "big", "small")
   ? Val("12") + 1
   RETURN

STATIC FUNCTION Bump(n)
   n++
   RETURN .T.
