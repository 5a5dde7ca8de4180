PROCEDURE Main()
   DateCases()
   InlineCases()
RETURN
