// Written in code page 1252, as old editors saved it, with their end-of-file mark.
PROCEDURE Main()
   LOCAL c := "Ñandú áéíóú € «»"
   ? c, Len(c), Asc(c)
   ? Upper("señor"), Lower("ÁRBOL")
   // a comment with ç and ñ
   RETURN
