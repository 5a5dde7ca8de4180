// "=" and the ordering operators follow SET EXACT; "==" never does.
PROCEDURE Main()
   ? "abc" = "ab", "ab " = "ab", "ab" = "abc", "a" < "B", "abc" == "ab"
   SET EXACT ON
   ? "abc" = "ab", "ab " = "ab", "ab" = "abc", "abc" > "ab", "ab " == "ab"
   SET EXACT OFF
   ? "abc" = "ab"
RETURN
