#!/usr/bin/python3
"""Reads our table, memos and orders with dbfread, dbf and a page walker of its own."""
import datetime, struct, sys
import dbf, dbfread

NAMES = ["Ñandú", "Pingüino", "Águila", "zorro", "Búho", "ñu", "Cóndor", "árbol", "Ébano",
         "oso", "Zorzal", "Íbice"]
LENGTHS = [0, 1, 2, 509, 510, 511, 512, 1000, 5000, 65535, 65536, 70000]


def memo(i):
    if i == 5:
        return "corta"
    n = 3000 if i == 6 else LENGTHS[i - 1]
    return (("ñ" + chr(65 + i)) * n)[:n]


def expected(i):
    alta = None if i % 4 == 0 else datetime.date(2020, 1, 1) + datetime.timedelta(days=i * 40)
    return {"NOMBRE": NAMES[i - 1], "SALDO": round((i - 6) * 123.45, 2), "CANT": i * i - 50,
            "ALTA": alta, "SOCIO": i % 2 == 0, "NOTA": memo(i)}


def fail(msg):
    print("FAIL:", msg)
    sys.exit(1)


def check_dbfread():
    t = dbfread.DBF("ours.dbf", encoding="cp1252", char_decode_errors="strict")
    live = list(t)
    deleted = list(t.deleted)
    if len(live) != 10 or len(deleted) != 2:
        fail("dbfread counts %d live %d deleted" % (len(live), len(deleted)))
    rows = {}
    for r in live + deleted:
        rows[r["CANT"]] = r
    for i in range(1, 13):
        want = expected(i)
        got = rows.get(i * i - 50)
        if got is None:
            fail("dbfread: record %d missing" % i)
        for k, v in want.items():
            g = got[k]
            if k == "NOTA" and g is None:
                g = ""
            if k == "NOMBRE":
                g = g.rstrip()
            if k == "SALDO":
                g = round(g, 2)
            if g != v:
                fail("dbfread: record %d field %s: %r != %r" % (i, k, g, v))
    if [r["CANT"] for r in deleted] != [3 * 3 - 50, 8 * 8 - 50]:
        fail("dbfread: deleted records")


def check_dbf():
    t = dbf.Table("ours.dbf", codepage="cp1252")
    t.open(dbf.READ_ONLY)
    if len(t) != 12:
        fail("dbf: %d records" % len(t))
    for i, r in enumerate(t, start=1):
        want = expected(i)
        if r.nombre.rstrip() != want["NOMBRE"] or round(r.saldo, 2) != want["SALDO"]:
            fail("dbf: record %d: %r %r" % (i, r.nombre, r.saldo))
        if r.cant != want["CANT"] or r.socio != want["SOCIO"] or r.nota != want["NOTA"]:
            fail("dbf: record %d memo or numbers" % i)
        alta = r.alta if r.alta else None
        if alta != want["ALTA"]:
            fail("dbf: record %d date %r" % (i, r.alta))
        if dbf.is_deleted(r) != (i in (3, 8)):
            fail("dbf: record %d deleted flag" % i)
    t.close()


def walk_ntx(path):
    """Keys and record numbers of an NTX file in tree order."""
    data = open(path, "rb").read()
    flags, version, root, free, item, keylen, dec, maxkeys, half = struct.unpack_from("<HHIIHHHHH", data, 0)
    keyexpr = data[22:278].split(b"\0")[0]
    unique, desc = data[278], data[280]
    forexpr = data[282:538].split(b"\0")[0]
    out = []

    def page(off, depth):
        if depth > 64:
            fail("%s: too deep" % path)
        n = struct.unpack_from("<H", data, off)[0]
        slots = struct.unpack_from("<%dH" % (maxkeys + 1), data, off + 2)
        if n == 0 and off != root:
            fail("%s: an empty page below the root" % path)
        for i in range(n + 1):
            child, rec = struct.unpack_from("<II", data, off + slots[i])
            if child:
                page(child, depth + 1)
            if i < n:
                out.append((data[off + slots[i] + 8: off + slots[i] + 8 + keylen], rec))
    page(root, 0)
    return {"flags": flags, "key": keyexpr, "for": forexpr, "desc": desc, "keys": out,
            "keylen": keylen}


def check_orders():
    live = {i: expected(i) for i in range(1, 13)}
    nom = walk_ntx("ours_nom.ntx")
    names = [k.decode("cp1252").rstrip() for k, _ in nom["keys"]]
    if len(names) != 12 or sorted(r for _, r in nom["keys"]) != list(range(1, 13)):
        fail("ours_nom: %r" % names)
    for (k, rec) in nom["keys"]:
        if k.decode("cp1252").rstrip() != live[rec]["NOMBRE"]:
            fail("ours_nom: key of record %d" % rec)
    cant = walk_ntx("ours_cant.ntx")
    values = [live[rec]["CANT"] for _, rec in cant["keys"]]
    if values != sorted(values) or len(values) != 12:
        fail("ours_cant order %r" % values)
    fo = walk_ntx("ours_for.ntx")
    if fo["for"] != b"SOCIO" or not fo["flags"] & 1:
        fail("ours_for header %r %r" % (fo["for"], fo["flags"]))
    recs = sorted(r for _, r in fo["keys"])
    if recs != [i for i in range(1, 13) if i % 2 == 0]:
        fail("ours_for records %r" % recs)
    de = walk_ntx("ours_desc.ntx")
    saldos = [live[rec]["SALDO"] for _, rec in de["keys"]]
    if not de["desc"] or saldos != sorted(saldos, reverse=True) or len(saldos) != 12:
        fail("ours_desc %r" % saldos)


check_dbfread()
check_dbf()
check_orders()
print("ok")
