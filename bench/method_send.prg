// Message sends to a compiled class: a method that reads and assigns an instance variable.
PROCEDURE Main()
  LOCAL o := Counter():New(), r, i

  FOR r := 1 TO 2000
    FOR i := 1 TO 1000
      o:Add(i)
    NEXT
  NEXT
  ? LTrim(Str(o:total, 20, 0))
RETURN

CLASS Counter
  DATA total
  METHOD New() CONSTRUCTOR
  METHOD Add(k)
ENDCLASS

METHOD New() CLASS Counter
  ::total := 0
RETURN Self

METHOD Add(k) CLASS Counter
  ::total += k
  IF ::total >= 65521
    ::total -= 65521
  ENDIF
RETURN Self
