CLASS TVault
   EXPORTED:
   METHOD New() CONSTRUCTOR
   METHOD Open()
   HIDDEN:
   METHOD Secret()
ENDCLASS

METHOD New() CLASS TVault
   RETURN Self

METHOD Open() CLASS TVault
   RETURN ::Secret()

METHOD Secret() CLASS TVault
   RETURN "secret"
