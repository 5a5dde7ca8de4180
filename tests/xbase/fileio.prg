// The file functions: handles, transfers, names, directories, memo files,
// sharing, and argument errors.

PROCEDURE Main()
   LOCAL h, h2, c, a, bOld

   FERASE("fio_a.txt")
   FERASE("fio_b.txt")
   FERASE("fio_m.txt")

   // handles and transfers
   h := FCREATE("fio_a.txt")
   ShowL("fcreate", h >= 0)
   ShowN("fwrite", FWRITE(h, "hola mundo"))
   ShowN("fwrite part", FWRITE(h, "!!!", 1))
   ShowN("fseek end", FSEEK(h, 0, 2))
   ShowN("fseek start", FSEEK(h, 0))
   c := SPACE(4)
   ShowN("fread", FREAD(h, @c, 4))
   ShowC("buffer", c)
   ShowN("fread capped", FREAD(h, @c, 100))
   ShowC("buffer", c)
   ShowN("fseek back", FSEEK(h, -4, 1))
   ShowC("freadstr", FREADSTR(h, 20))
   ShowN("fseek before start", FSEEK(h, -1, 0))
   ShowN("ferror", FERROR())
   FSEEK(h, 4)
   ShowN("fwrite cut", FWRITE(h, "", 0))
   ShowN("size after cut", FSEEK(h, 0, 2))
   FWRITE(h, "A" + CHR(0) + "B")
   FSEEK(h, 0)
   ShowC("freadstr nul", FREADSTR(h, 10))
   ShowL("fclose", FCLOSE(h))
   ShowL("fclose again", FCLOSE(h))
   ShowN("ferror", FERROR())

   // opening: missing files, modes, sharing
   ShowN("fopen missing", FOPEN("fio_none.txt"))
   ShowN("ferror", FERROR())
   h := FOPEN("fio_a.txt")
   ShowN("fwrite read-only", FWRITE(h, "x"))
   ShowN("ferror", FERROR())
   FCLOSE(h)
   h := FOPEN("fio_a.txt", 2 + 16)
   ShowL("fopen exclusive", h >= 0)
   ShowN("fopen again", FOPEN("fio_a.txt"))
   ShowN("ferror", FERROR())
   ShowN("fcreate over it", FCREATE("fio_a.txt"))
   ShowN("ferror", FERROR())
   ShowN("ferase in use", FERASE("fio_a.txt"))
   FCLOSE(h)
   h := FOPEN("fio_a.txt", 64)
   h2 := FOPEN("fio_a.txt", 64)
   ShowL("two shared", h >= 0 .AND. h2 >= 0)
   FCLOSE(h)
   FCLOSE(h2)

   // names
   ShowL("file", FILE("fio_a.txt"))
   ShowL("file mask", FILE("fio_?.TXT"))
   ShowL("file missing", FILE("fio_none.txt"))
   ShowN("frename", FRENAME("fio_a.txt", "fio_b.txt"))
   ShowL("old name", FILE("fio_a.txt"))
   ShowL("new name", FILE("fio_b.txt"))
   ShowN("frename missing", FRENAME("fio_a.txt", "fio_c.txt"))
   ShowN("ferror", FERROR())

   // memo files
   ShowL("memowrit", MEMOWRIT("fio_m.txt", "line 1" + CHR(13) + CHR(10) + "line 2"))
   ShowN("memoread len", LEN(MEMOREAD("fio_m.txt")))
   ShowC("memoread missing", MEMOREAD("fio_none.txt"))
   ShowN("ferror", FERROR())

   // directories
   a := DIRECTORY("fio_*.txt")
   ShowN("directory", LEN(a))
   ShowC("first", a[1][1])
   ShowN("first size", a[1][2])
   ShowL("first date", a[1][3] >= DATE() - 1)
   ShowN("time length", LEN(a[1][4]))
   ShowN("directory none", LEN(DIRECTORY("fio_none*.txt")))
   ShowL("curdir", LEN(CURDIR()) > 0)

   ShowN("ferase", FERASE("fio_b.txt"))
   ShowN("ferase again", FERASE("fio_b.txt"))
   FERASE("fio_m.txt")

   // argument errors: the error block's value becomes the result
   bOld := ERRORBLOCK({|e| Describe(e)})
   ShowC("fopen(123)", FOPEN(123))
   ShowC("fcreate(.t.)", FCREATE(.T.))
   ShowC("fread()", FREAD())
   ShowC("freadstr(1)", FREADSTR(1))
   ShowC("fwrite(1, 2)", FWRITE(1, 2))
   ShowC("fseek('a', 0)", FSEEK("a", 0))
   ShowC("fclose('a')", FCLOSE("a"))
   ShowC("ferase(1)", FERASE(1))
   ShowC("frename('a')", FRENAME("a"))
   ShowC("file()", FILE())
   ShowC("memoread(1)", MEMOREAD(1))
   ShowC("memowrit('a')", MEMOWRIT("a"))
   ShowC("directory(1)", DIRECTORY(1))
   ShowC("curdir(1)", CURDIR(1))
   ERRORBLOCK(bOld)
RETURN

STATIC FUNCTION Describe(e)
RETURN e:subsystem + "/" + LTRIM(STR(e:gencode)) + "/" + LTRIM(STR(e:subcode)) + " " + e:operation

STATIC PROCEDURE ShowN(cLabel, n)
   ? cLabel + ": " + LTRIM(STR(n))
RETURN

STATIC PROCEDURE ShowL(cLabel, l)
   ? cLabel + ":", l
RETURN

STATIC PROCEDURE ShowC(cLabel, c)
   ? cLabel + ": [" + c + "]"
RETURN
