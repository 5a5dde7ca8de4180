* STOCK.PRG - existencias de un almacén, con tablas e índices
#include "dbstruct.ch"
#include "fileio.ch"
#include "common.ch"

PROCEDURE Main()
   LOCAL aEstr, nTotal := 0, nCuantos, nMedia, aCampo, h
   MEMVAR cUnidad
   PUBLIC cUnidad := "uds."

   aEstr := { { "CODIGO", "C", 6, 0 }, { "NOMBRE", "C", 20, 0 }, ;
              { "CANT", "N", 5, 0 }, { "PRECIO", "N", 8, 2 } }
   DBCREATE("almacen", aEstr)
   USE almacen ALIAS alm EXCLUSIVE
   Alta("A001", "Tornillos", 500, 0.05)
   Alta("B010", "Tuercas", 300, 0.04)
   Alta("C100", "Arandelas", 0, 0.01)
   Alta("A002", "Clavos acero", 1200, 0.02)
   LOCATE FOR CODIGO = "B010"
   ? "Encontrado:", Found(), Trim(alm->NOMBRE), alm->CANT, cUnidad
   COUNT TO nCuantos FOR CANT > 0
   SUM CANT * PRECIO TO nTotal
   AVERAGE CANT TO nMedia FOR CANT > 0
   ? "Con existencias:", nCuantos, "Valor:", nTotal, "Media:", nMedia
   REPLACE ALL PRECIO WITH PRECIO * 1.10 FOR Left(CODIGO, 1) == "A"
   GO TOP
   DO WHILE !Eof()
      ? CODIGO, PadR(NOMBRE, 14), Str(CANT, 5), Str(PRECIO, 8, 3)
      SKIP
   ENDDO
   FOR EACH aCampo IN DBStruct()
      ?? "", aCampo[DBS_NAME] + "/" + aCampo[DBS_TYPE]
   NEXT
   CLOSE DATABASES
   h := FCreate("informe.txt")
   IF h != F_ERROR
      FWrite(h, "Informe de almacén" + Chr(13) + Chr(10))
      FClose(h)
   ENDIF
   ? "Informe:", File("informe.txt"), Len(MemoRead("informe.txt"))
   RETURN

STATIC PROCEDURE Alta(cCod, cNom, nCant, nPrecio)
   APPEND BLANK
   REPLACE CODIGO WITH cCod, NOMBRE WITH cNom, CANT WITH nCant, PRECIO WITH nPrecio
   RETURN
