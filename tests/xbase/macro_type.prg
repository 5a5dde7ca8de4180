// Macro expressions, macro assignment, text substitution and TYPE().
PROCEDURE Main()
   LOCAL aCases, i, b
   PUBLIC nTen := 10, cName := "nTen", cPart := "TE", cText := "abc"
   PUBLIC cExpr := "nTen * 2"

   aCases := { ;
      { "macro('1 + 2 * 3')", &("1 + 2 * 3") }, ;
      { "macro cName", &cName }, ;
      { "macro(cExpr) + 1", &(cExpr) + 1 }, ;
      { "macro('n&cPart.n')", &("n&cPart.n") }, ;
      { "literal with cPart", "n&cPart.n" }, ;
      { "macro('{1, 2, }[3]')", &("{1, 2, }[3]") }, ;
      { "macro('IIF(nTen > 5, [big], [small])')", &("IIF(nTen > 5, [big], [small])") }, ;
      { "macro('M->nTen')", &("M->nTen") }, ;
      { "macro('SUBS(cText, 2)')", &("SUBS(cText, 2)") }, ;
      { "macro('.NOT. .F. .AND. .F.')", &(".NOT. .F. .AND. .F.") }, ;
      { "macro('2 ^ 3 ^ 2')", &("2 ^ 3 ^ 2") }, ;
      { "TYPE('nTen')", Type("nTen") }, ;
      { "TYPE('cText')", Type("cText") }, ;
      { "TYPE('nTen + 1')", Type("nTen + 1") }, ;
      { "TYPE('{1}')", Type("{1}") }, ;
      { "TYPE('{|| 1}')", Type("{|| 1}") }, ;
      { "TYPE('DATE()')", Type("DATE()") }, ;
      { "TYPE('undeclared')", Type("undeclared") }, ;
      { "TYPE('{undeclared}')", Type("{undeclared}") }, ;
      { "TYPE('undeclared + 1')", Type("undeclared + 1") }, ;
      { "TYPE('NoSuchFunction()')", Type("NoSuchFunction()") }, ;
      { "TYPE('1 +')", Type("1 +") }, ;
      { "TYPE('SUBS(cText)')", Type("SUBS(cText)") } }

   FOR i := 1 TO Len(aCases)
      ? aCases[i, 1] + " [" + Shown(aCases[i, 2]) + "]"
   NEXT

   &cName := 11
   ? "assigned through cName ->", nTen
   b := &("{|n| nTen := nTen + n}")
   Eval(b, 4)
   ? "block from text ->", nTen
RETURN

STATIC FUNCTION Shown(x)
   DO CASE
   CASE ValType(x) == "N"
      RETURN Str(x)
   CASE ValType(x) == "L"
      RETURN IIF(x, ".T.", ".F.")
   CASE ValType(x) == "U"
      RETURN "NIL"
   ENDCASE
RETURN x
