* NOTAS.PRG - notas de un curso; fuente en la p gina de c¢digos 850
* ÚÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ¿  (los marcos s¢lo en comentarios: 1252 no los tiene)
* ³ Curso y alumnos  ³
* ÀÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÙ
#include "box.ch"
#include "directry.ch"
#include "error.ch"
#include "common.ch"
#define APROBADO 5

PROCEDURE Main()
   LOCAL aAlumnos, a, nMedia, aNotas, n, c, cIniciales := ""
   LOCAL bMedia := {|x| ;
                     ( x[2] + ;
                       x[3] ) / 2 }
   PUBLIC cCurso := "Matem ticas"
   PRIVATE nAprobados := 0

   aAlumnos := { { "N£¤ez", 7, 8 }, { "G¢mez", 4, 3 }, { "P‚rez", 9, 10 } }
   FOR EACH a IN aAlumnos
      nMedia := Eval(bMedia, a)
      ? PadR(a[1], 8), Str(nMedia, 5, 1), IIF(nMedia >= APROBADO, "aprobado", "suspenso")
      IF nMedia >= APROBADO
         nAprobados++
      ENDIF
   NEXT
   aNotas := { 4, 5, 10 }
   FOR EACH n IN aNotas
      n := Min(n + 1, 10)
   NEXT
   ? "Notas subidas:", aNotas[1], aNotas[2], aNotas[3]
   FOR EACH c IN "A¤o Acad‚mico"
      IF IsUpper(c)
         cIniciales += c
      ENDIF
   NEXT
   ? "Iniciales:", cIniciales, "Marco:", Len(B_SINGLE)
   ? cCurso + ":", nAprobados, "de", Len(aAlumnos)
   MemoWrit("curso.txt", cCurso)
   a := Directory("curso.txt")
   ? "Fichero:", a[1][F_NAME], a[1][F_SIZE]
   ? "Tiempo:", ElapTime("10:00:00", "11:30:15")
   ? "Error:", Dividir(1, 0)
   CLEAR MEMORY
   ? "Tras CLEAR MEMORY:", Type("cCurso"), Type("nAprobados")
   RETURN

FUNCTION Dividir(a, b)
   LOCAL bViejo := ErrorBlock({|e| Break(e) }), x, e
   BEGIN SEQUENCE
      x := a / b
   RECOVER USING e
      x := "divisi¢n por cero" + IIF(e:GenCode == EG_ZERODIV, " (EG_ZERODIV)", "")
   END SEQUENCE
   ErrorBlock(bViejo)
   RETURN x
