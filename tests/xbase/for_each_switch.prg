// FOR EACH (with __enumIndex, DESCEND, LOOP and EXIT) and SWITCH (with EXIT,
// fall-through and OTHERWISE), alone and nested.
PROCEDURE Main()
   LOCAL a := {"x", "y", "z"}, v, w, n, s := ""
   FOR EACH v IN a
      ?? v, v:__enumIndex(), ""
      IF v == "y"
         LOOP
      ENDIF
      ?? "| "
   NEXT
   ? "descending:"
   FOR EACH v IN a DESCEND
      ?? "", v
      IF v:__enumIndex() == 2
         EXIT
      ENDIF
   NEXT
   FOR EACH v IN {}
      ? "an empty array is never entered"
   NEXT
   ? "nested:"
   FOR EACH v IN {1, 2}
      FOR EACH w IN {"a", "b"}
         ?? "", Str(v, 1) + w + Str(w:__enumIndex() * 10 + v:__enumIndex(), 2)
      NEXT
   ENDFOR
   a := {1}
   FOR EACH v IN a
      IF Len(a) < 3
         AAdd(a, v + 1)
      ENDIF
      ?? "", v
   NEXT
   ? "after the loop:", v
   // the variable stands for the element: what it is given goes into the array
   a := {1, 2, 3}
   FOR EACH v IN a
      v := v * 10
      IF v:__enumIndex() == 2
         v += 5
      ENDIF
   NEXT
   ? "written back:", a[1], a[2], a[3]
   a := {{1, 2}, {3}}
   FOR EACH v IN a
      FOR EACH w IN v DESCEND
         w++
      NEXT
   NEXT
   ? "nested written back:", a[1][1], a[1][2], a[2][1]
   a := {1, 2}
   FOR EACH v IN a
      Eval({|| v := 99 })
   NEXT
   ? "a block assigns only the variable:", a[1], a[2]
   // a string is walked character by character and left as it is
   s := "Año"
   FOR EACH v IN s
      ?? "", v + Str(v:__enumIndex(), 1)
      v := "x"
   NEXT
   ? "string after:", s
   FOR EACH v IN "ab" DESCEND
      ?? "", v
   NEXT
   s := ""
   FOR n := 1 TO 5
      SWITCH n
      CASE 1
         s += "one "
         EXIT
      CASE 2
      CASE 3
         s += "two-three "
         EXIT
      CASE 4
         s += "four "
      OTHERWISE
         s += "other "
      ENDSWITCH
   NEXT
   ? s
   FOR EACH v IN {"b", "q"}
      SWITCH v
      CASE "a"; ? "a"; EXIT
      CASE "b"; ? "b"; EXIT
      OTHERWISE; ? "neither:", v
      END
   NEXT
   DO WHILE .T.
      SWITCH 1
      CASE 1
         EXIT
      END SWITCH
      ? "EXIT in a SWITCH leaves only the SWITCH"
      EXIT
   ENDDO
   RETURN
