CLASS TVault
   EXPORTED:
   METHOD New() CONSTRUCTOR
   METHOD Open()
   HIDDEN:
   DATA cPin INIT "1234"
   METHOD Secret()
ENDCLASS

METHOD New() CLASS TVault
   RETURN Self

METHOD Open() CLASS TVault
   RETURN ::Secret() + " " + ::cPin

METHOD Secret() CLASS TVault
   RETURN "secret"
