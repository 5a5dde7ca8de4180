// second module: a file-wide STATIC and a STATIC function of the same name as in main
STATIC s_nCalls := 0

FUNCTION UtilCount()
   s_nCalls++
   RETURN Peek()

STATIC FUNCTION Peek()
   RETURN s_nCalls * 100

FUNCTION Visible()
   RETURN "util:" + GREETING2()

STATIC FUNCTION GREETING2()
   RETURN "ok"
