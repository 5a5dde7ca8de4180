// Written in code page 850 (DOS): its accented letters become 1252 ones.
PROCEDURE Main()
   LOCAL c := "¥" + "and£  ‚¡¢£ ®¯"
   ? c, Len(c), Asc(c)
   ? Upper("se¤or"), Lower("µRBOL")
   // ÚÄÄ¿ a comment may hold box drawing
   RETURN
