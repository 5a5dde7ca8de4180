// A stock and invoice program the way a user writes one: two tables with memos, a compound
// index, a relation, seeks and locates, replaces, a pack, a report, errors caught with BREAK.
PROCEDURE Main()
   LOCAL nTotal := 0, oErr, bOld, nLines := 0, cKey
   SET DATE BRITISH
   SET CENTURY ON
   SET DELETED ON
   DBCREATE("articulo", {{"CODIGO", "C", 6, 0}, {"NOMBRE", "C", 20, 0}, {"PRECIO", "N", 9, 2}, ;
                         {"STOCK", "N", 5, 0}, {"NOTAS", "M", 10, 0}})
   DBCREATE("factura", {{"NUMERO", "N", 6, 0}, {"FECHA", "D", 8, 0}, {"CODIGO", "C", 6, 0}, ;
                        {"CANT", "N", 4, 0}, {"PAGADA", "L", 1, 0}})
   CLOSE ALL
   USE articulo NEW EXCLUSIVE
   APPEND BLANK
   REPLACE CODIGO WITH "A001", NOMBRE WITH "Tornillo 3mm", PRECIO WITH 0.15, STOCK WITH 500
   REPLACE NOTAS WITH "Caja de 100" + CHR(13) + CHR(10) + "Proveedor: Ferrosur"
   APPEND BLANK
   REPLACE CODIGO WITH "B010", NOMBRE WITH "Martillo", PRECIO WITH 12.5, STOCK WITH 8
   APPEND BLANK
   REPLACE CODIGO WITH "A002", NOMBRE WITH "Tuerca 3mm", PRECIO WITH 0.08, STOCK WITH 1200
   INDEX ON CODIGO TO articulo
   SET ORDER TO 1
   USE factura NEW EXCLUSIVE
   AddLine(1001, STOD("20240105"), "B010", 2, .T.)
   AddLine(1001, STOD("20240105"), "A001", 100, .T.)
   AddLine(1002, STOD("20240212"), "A002", 250, .F.)
   AddLine(1002, STOD("20240212"), "X999", 1, .F.)
   AddLine(1003, STOD("20240301"), "A001", 50, .F.)
   INDEX ON STR(NUMERO, 6) + CODIGO TO factura
   SET RELATION TO CODIGO INTO articulo

   ? "Facturas"
   ? REPLICATE("-", 60)
   GO TOP
   DO WHILE !EOF()
      IF articulo->(FOUND())
         ? STR(NUMERO, 6), DTOC(FECHA), PADR(articulo->NOMBRE, 20), ;
           TRANSFORM(CANT, "9,999"), TRANSFORM(CANT * articulo->PRECIO, "@E 99,999.99")
         nTotal += CANT * articulo->PRECIO
      ELSE
         ? STR(NUMERO, 6), DTOC(FECHA), PADR("(" + TRIM(CODIGO) + " no existe)", 20)
      ENDIF
      nLines++
      SKIP
   ENDDO
   ? REPLICATE("-", 60)
   ? "Total:", TRANSFORM(nTotal, "@E 999,999.99"), "en", LTRIM(STR(nLines)), "lineas"

   // the stock goes down for the paid invoices
   SELECT articulo
   SELECT factura
   GO TOP
   DO WHILE !EOF()
      IF PAGADA .AND. articulo->(FOUND())
         articulo->STOCK := articulo->STOCK - CANT
      ENDIF
      SKIP
   ENDDO
   SELECT articulo
   SEEK "B010"
   ? "Martillos:", LTRIM(STR(STOCK)), "Tornillos:", LTRIM(STR(articulo->(DBSEEK("A001"), STOCK)))
   ? "Notas:", MEMOLINE(NOTAS, 30, 2), "(" + LTRIM(STR(MLCOUNT(NOTAS, 30))) + " lineas)"

   // the unknown article's line goes, and the file shrinks
   SELECT factura
   LOCATE FOR CODIGO = "X999"
   ? "Encontrada:", FOUND(), RECNO()
   DELETE
   SET DELETED OFF
   COUNT TO nLines
   PACK
   COUNT TO cKey
   GO BOTTOM
   ? "Lineas:", LTRIM(STR(nLines)), "->", LTRIM(STR(cKey)), "ultima fecha", DTOC(FECHA + 30)
   SEEK STR(1002, 6) + "A002"
   ? "Busqueda:", FOUND(), NUMERO, TRIM(CODIGO), articulo->NOMBRE

   // errors: a wrong field, a division by zero, and a retry through the error block
   bOld := ERRORBLOCK({|e| BREAK(e) })
   BEGIN SEQUENCE
      REPLACE factura->NOEXISTE WITH 1
   RECOVER USING oErr
      ? "Error:", oErr:SubSystem, LTRIM(STR(oErr:SubCode)), oErr:Description, oErr:Operation
   END SEQUENCE
   BEGIN SEQUENCE
      ? 10 / (nLines - nLines)
   RECOVER USING oErr
      ? "Error:", oErr:SubSystem, LTRIM(STR(oErr:SubCode)), oErr:Description
   END SEQUENCE
   ERRORBLOCK(bOld)
   CLOSE ALL
   ? "Fin", FILE("factura.dbf"), FILE("articulo.dbt")
   RETURN

STATIC PROCEDURE AddLine(nNum, dFecha, cCod, nCant, lPag)
   APPEND BLANK
   REPLACE NUMERO WITH nNum, FECHA WITH dFecha, CODIGO WITH cCod, CANT WITH nCant, PAGADA WITH lPag
   RETURN
