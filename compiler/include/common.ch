// Common translations: value-type tests, DEFAULT ... TO, logical names.
#ifndef _COMMON_CH
#define _COMMON_CH

#define TRUE             .T.
#define FALSE            .F.
#define YES              .T.
#define NO               .F.

#translate ISNIL( <v> )        => ( <v> == NIL )
#translate ISARRAY( <v> )      => ( ValType( <v> ) == "A" )
#translate ISBLOCK( <v> )      => ( ValType( <v> ) == "B" )
#translate ISCHARACTER( <v> )  => ( ValType( <v> ) == "C" )
#translate ISDATE( <v> )       => ( ValType( <v> ) == "D" )
#translate ISLOGICAL( <v> )    => ( ValType( <v> ) == "L" )
#translate ISMEMO( <v> )       => ( ValType( <v> ) == "M" )
#translate ISNUMBER( <v> )     => ( ValType( <v> ) == "N" )
#translate ISOBJECT( <v> )     => ( ValType( <v> ) == "O" )

// DEFAULT x TO 1, y TO "a": gives each variable that is NIL its default
#xcommand DEFAULT <v1> TO <x1> [, <vn> TO <xn> ] => ;
          IF <v1> == NIL ; <v1> := <x1> ; END [; IF <vn> == NIL ; <vn> := <xn> ; END ]

// UPDATE v IF cond TO x: v := x when cond holds
#command UPDATE <v> IF <cond> TO <x> => IF <cond> ; <v> := <x> ; END

#endif
