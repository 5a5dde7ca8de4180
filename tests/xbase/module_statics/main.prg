// Two modules: each has its own STATIC function Peek and its own file-wide statics
STATIC s_cWho := "main"

PROCEDURE Main()
   ? "util:", UtilCount(), UtilCount(), Visible()
   ? "main peek:", Peek(), s_cWho
   RETURN

STATIC FUNCTION Peek()
   RETURN "main's peek"
