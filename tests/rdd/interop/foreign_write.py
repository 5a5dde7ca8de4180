#!/usr/bin/python3
"""Tables written by python3-dbf for us to open, edit and give back."""
import datetime
import dbf

t = dbf.Table("py", "NOMBRE C(12); EDAD N(6,2); ALTA D; SOCIO L; NOTA M",
              dbf_type="db3", codepage="cp1252")
t.open(dbf.READ_WRITE)
t.append(("Ñandú", -12.5, datetime.date(2024, 2, 29), True, "memo uno"))
t.append(("Pepe", 3, None, False, "x" * 2000))
t.append(("Borrar", 0, datetime.date(1999, 12, 31), False, ""))
t.close()
