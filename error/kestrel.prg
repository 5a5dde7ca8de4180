// The first INIT pass after the statics: GETLIST, then the default error handler.

INIT PROCEDURE KestrelInit
   PUBLIC GetList := {}
   ERRORSYS()
   RETURN
