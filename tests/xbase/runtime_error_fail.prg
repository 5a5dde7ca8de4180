// An undefined function ends the program through the default error handler.
PROCEDURE Main()
   ? "start"
   NoSuchFunction()
   ? "not reached"
   RETURN
