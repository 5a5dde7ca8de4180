// A compile error: nothing runs, the diagnostic goes to stderr.
PROCEDURE Main()
   ? "never"
   x := (1 +
   RETURN
