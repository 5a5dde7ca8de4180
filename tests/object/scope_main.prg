// A HIDDEN method or variable answers sends from its own module only.
PROCEDURE Main()
   LOCAL v := TVault():New(), e
   ErrorBlock({|x| e := x, "refused" })
   ? v:Open()
   ? v:Secret(), e:GenCode, e:SubCode, e:Operation
   ? v:cPin, e:GenCode, e:SubCode, e:Operation
   RETURN
