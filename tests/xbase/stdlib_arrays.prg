// The array functions as a table of cases, then their argument errors.

PROCEDURE Main()
   LOCAL a, b, c, n, bOld

   Show("array", ARRAY(2, 3))
   Show("array 0", ARRAY(0))
   a := {1, 2, 3}
   Show("aadd", AADD(a, 4))
   Show("after aadd", a)
   Show("asize up", ASIZE(a, 6))
   Show("asize down", ASIZE(a, 2))
   Show("asize negative", ASIZE({1, 2}, -1))
   Show("ains", AINS({1, 2, 3}, 2))
   Show("ains out of range", AINS({1, 2, 3}, 4))
   Show("adel", ADEL({1, 2, 3}, 1))
   Show("adel out of range", ADEL({1, 2, 3}, 0))
   Show("afill", AFILL(ARRAY(3), 0))
   Show("afill range", AFILL({1, 2, 3, 4}, 9, 2, 2))
   Show("ascan", ASCAN({"x", "ABC", 2}, "AB"))
   Show("ascan exact miss", ASCAN({"x", "AB"}, "ABC"))
   Show("ascan number", ASCAN({1, 2.0, 3}, 2))
   Show("ascan range", ASCAN({1, 2, 3, 2}, 2, 3))
   Show("ascan count", ASCAN({1, 2, 3}, 3, 1, 2))
   Show("ascan block", ASCAN({1, 5, 7}, {|x| x > 4}))
   Show("ascan block index", ASCAN({9, 9, 9}, {|x, i| i == 3}))
   Show("ascan none", ASCAN({}, 1))
   n := 0
   Show("aeval", AEVAL({1, 2, 3}, {|x| n += x}))
   Show("aeval sum", n)
   n := 0
   AEVAL({1, 2, 3, 4}, {|x, i| n += i}, 2, 2)
   Show("aeval range", n)
   b := {0, 0, 0, 0}
   Show("acopy", ACOPY({1, 2, 3}, b))
   Show("acopy range", ACOPY({7, 8, 9}, b, 2, 2, 3))
   a := {1, {2, {3}}}
   c := ACLONE(a)
   c[2][2][1] := 99
   Show("aclone original", a)
   Show("aclone copy", c)
   a := {}
   AADD(a, a)
   c := ACLONE(a)
   Show("aclone cycle", c[1] == c .AND. !(c == a))
   Show("asort", ASORT({3, 1, 2}))
   Show("asort texts", ASORT({"b", "a", "C", "B"}))
   Show("asort range", ASORT({9, 8, 7, 6}, 2, 2))
   Show("asort block", ASORT({1, 3, 2}, , , {|x, y| x > y}))
   Show("asort dates", ASORT({STOD("20240102"), STOD("20240101")}))
   Show("asort mixed", ASORT({"a", 1, .T., NIL, STOD("20240101"), .F.}))
   Show("asort collecting", SortWhileCollecting())
   Show("atail", ATAIL({1, 2, 3}))
   Show("atail empty", ATAIL({}))
   Show("len", LEN({1, 2}))

   bOld := ERRORBLOCK({|e| Describe(e)})
   Show("array('a')", ARRAY("a"))
   Show("array(-1)", ARRAY(-1))
   Show("aadd(1, 2)", AADD(1, 2))
   Show("asize(1, 2)", ASIZE(1, 2))
   Show("ains({})", AINS({}))
   Show("adel(1, 1)", ADEL(1, 1))
   Show("afill(1)", AFILL(1))
   Show("ascan(1, 1)", ASCAN(1, 1))
   Show("aeval({}, 1)", AEVAL({}, 1))
   Show("acopy({}, 1)", ACOPY({}, 1))
   Show("aclone(1)", ACLONE(1))
   Show("asort({}, 'a')", ASORT({}, "a"))
   Show("atail('a')", ATAIL("a"))
   ERRORBLOCK(bOld)
RETURN

// A block that allocates on every comparison makes the collector run mid-sort.
STATIC FUNCTION SortWhileCollecting()
   LOCAL a := ARRAY(600), i, lOrdered := .T.
   FOR i := 1 TO 600
      a[i] := STRZERO((i * 7919) % 600, 4)
   NEXT
   ASORT(a, , , {|x, y| (x + REPLICATE("z", 4000)) > (y + REPLICATE("z", 4000))})
   FOR i := 2 TO 600
      lOrdered := lOrdered .AND. a[i - 1] > a[i]
   NEXT
RETURN lOrdered .AND. a[1] == "0599" .AND. a[600] == "0000"

STATIC FUNCTION Describe(e)
RETURN e:subsystem + "/" + LTRIM(STR(e:gencode)) + "/" + LTRIM(STR(e:subcode)) + " " + e:operation

STATIC PROCEDURE Show(cLabel, x)
   ? cLabel + ": " + AsText(x)
RETURN

STATIC FUNCTION AsText(x)
   LOCAL c, i
   DO CASE
   CASE VALTYPE(x) == "C"
      RETURN "[" + x + "]"
   CASE VALTYPE(x) == "N"
      RETURN LTRIM(STR(x))
   CASE VALTYPE(x) == "L"
      RETURN IIF(x, ".T.", ".F.")
   CASE VALTYPE(x) == "D"
      RETURN "d" + DTOS(x)
   CASE VALTYPE(x) == "A"
      c := "{"
      FOR i := 1 TO LEN(x)
         c += IIF(i > 1, ", ", "") + AsText(x[i])
      NEXT
      RETURN c + "}"
   ENDCASE
RETURN "NIL"
