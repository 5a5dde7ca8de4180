// Settings the runtime only keeps: each SET command stores its value, SET()
// answers it back, and a value of the wrong kind changes nothing.
PROCEDURE Main()
   SET WRAP ON
   SET COLOR TO W+/B, N/W
   SET TYPEAHEAD TO 20
   SET DEFAULT TO (".." + "/data")
   SET SCOREBOARD OFF
   SET TALK OFF
   ? SET(35), SET(15), SET(14), SET(7), SET(32)
   ? SET(35, .F.), SET(35), SET(35, 7), SET(35)
   ? SET(15, 3), SET(15, "N/W")
   ? SET(0), SET(39), SET(-1)
   SET COLOR TO
   ? "[" + SET(15) + "]"
   RETURN
