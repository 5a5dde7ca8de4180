// INIT and EXIT procedures around the main one, file-wide and function statics
STATIC s_aLog := {}

INIT PROCEDURE First()
   AAdd(s_aLog, "init")
   RETURN

PROCEDURE Main()
   AAdd(s_aLog, "main")
   ? Len(s_aLog), s_aLog[1], s_aLog[2]
   Counter()
   Counter()
   ? Counter()
   RETURN

EXIT PROCEDURE Last()
   ? "exit after", Len(s_aLog)
   RETURN

STATIC FUNCTION Counter()
   STATIC nCalls := 0, aSeen := {}
   nCalls++
   AAdd(aSeen, nCalls)
   RETURN Len(aSeen) * 100 + nCalls
