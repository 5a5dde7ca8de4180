// The second module of the two-module program.
STATIC s_count := 0

FUNCTION Shared()
   RETURN Helper()

FUNCTION Counter()
   RETURN ++s_count

STATIC FUNCTION Helper()
   RETURN "util helper"
