// A BREAK out of a WITH OBJECT inside BEGIN SEQUENCE leaves the outer WITH OBJECT current.
PROCEDURE Main()
   LOCAL a := TName():New("outer"), b := TName():New("inner"), x
   WITH OBJECT a
      BEGIN SEQUENCE
         WITH OBJECT b
            ? :cName
            BREAK "out"
         END WITH
      RECOVER USING x
         ? x
      END SEQUENCE
      ? :cName
   END WITH
   BEGIN SEQUENCE
      WITH OBJECT a
         Fails()
      END WITH
   RECOVER
      ? "recovered from a call"
   END SEQUENCE
   WITH OBJECT b
      ? :cName
   END WITH
   RETURN

STATIC PROCEDURE Fails()
   WITH OBJECT TName():New("deep")
      BREAK
   END WITH
   RETURN

CLASS TName
   DATA cName
   METHOD New(c) CONSTRUCTOR
ENDCLASS

METHOD New(c) CLASS TName
   ::cName := c
   RETURN Self
