// Two modules: the first module's first procedure is the program; each
// module's static functions stay its own, public names are shared.
PROCEDURE Main()
   ? Helper(), Shared(), Counter(), Counter()
   ? ModuleName()
   RETURN

STATIC FUNCTION Helper()
   RETURN "main helper"

FUNCTION ModuleName()
   RETURN "main"
