// An unhandled error: the default handler reports it on the diagnostic output
// and ends the program with ERRORLEVEL 1; nothing after it runs.
PROCEDURE Main()
   ? "before"
   Fails("x")
   ? "not reached"
   RETURN

STATIC FUNCTION Fails(c)
   RETURN c * 2
