// Shared definitions for old_style_memvars.prg
#define GREETING "hola"
#xcommand FOR EACH_ELEMENT <v> IN <a> => FOR _i_ := 1 TO Len(<a>) ; <v> := <a>\[_i_\]
#xcommand NEXT_ELEMENT => NEXT
