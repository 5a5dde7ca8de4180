#!/usr/bin/python3
"""Reads back what we edited in the table python3-dbf wrote."""
import datetime, sys
import dbf, dbfread

t = dbfread.DBF("py.dbf", encoding="cp1252", char_decode_errors="strict")
live = list(t)
dele = list(t.deleted)
ok = (len(live) == 3 and len(dele) == 1 and live[0]["NOMBRE"].rstrip() == "Ñu editado"
      and live[0]["EDAD"] == -0.75 and live[0]["NOTA"] == "memo uno"
      and live[1]["NOTA"] == "z" * 3000 + "ñ" and dele[0]["NOMBRE"].rstrip() == "Borrar"
      and live[2]["NOMBRE"].rstrip() == "Nuevo" and live[2]["EDAD"] == 42
      and live[2]["ALTA"] == datetime.date(2026, 12, 24) and live[2]["SOCIO"] is True
      and live[2]["NOTA"] == "nota nueva")
d = dbf.Table("py.dbf", codepage="cp1252")
d.open(dbf.READ_ONLY)
ok = ok and len(d) == 4 and d[3].nota == "nota nueva" and dbf.is_deleted(d[2])
d.close()
print("ok" if ok else "FAIL %r %r" % (live, dele))
sys.exit(0 if ok else 1)
